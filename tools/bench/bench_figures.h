#pragma once

// What the bench times: the figures, each a piece of work timed on its own, the ratios and the
// swap costs taken between them, and the records of a round and of a repetition.

#include "bench/bench_median.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Figure {
    const char* name;
    const char* counter;  // the column in Google Benchmark's table: the median round, in ms
    // Draws with the light at lightMilliseconds; a pass alone leaves the light where it stands.
    void (*work)(std::int64_t lightMilliseconds);
};

enum FigureIndex {
    kFullFrame,
    kFloorFrame,
    kBareFrame,
    kLightPass,
    kBlur,
    kCameraPass,
    kFullFrameSwap,
    kFloorFrameSwap,
    kBareFrameSwap,
    kMomentsView,
    kBlurredView,
    kVarianceView,
    kFigureCount
};

extern const Figure kFigures[kFigureCount];

// Ratios of two frames measured side by side.
struct Ratio {
    const char* name;
    FigureIndex over;
    FigureIndex under;
};

constexpr size_t kRatioCount = 7;
extern const Ratio kRatios[kRatioCount];

// Each frame without and with the swap; the difference is what the swap adds.
struct SwapPair {
    const char* name;
    FigureIndex frame;
    FigureIndex withSwap;
};

constexpr size_t kSwapPairCount = 3;
extern const SwapPair kSwapPairs[kSwapPairCount];

// Seconds of every figure in one round.
using Round = std::array<double, kFigureCount>;

// One repetition, each value the median over its rounds: a short burst of load moves a few
// rounds, not the median. Ratios and swap costs are taken round by round, from figures
// measured moments apart, before the median.
struct Repetition {
    std::array<double, kFigureCount> seconds{};
    std::array<double, kRatioCount> ratios{};
    std::array<double, kSwapPairCount> swapSeconds{};
};

// The median over rounds of what take gives of each.
template <typename Figures, typename Take>
double medianOverRounds(const std::vector<Figures>& rounds, Take take) {
    std::vector<double> values;
    for (const Figures& round : rounds) values.push_back(take(round));
    return medianOf(values);
}

// A repetition's figures from its rounds.
Repetition summariseRounds(const std::vector<Round>& rounds);
