#pragma once

#include <cstdint>

// Frames per second averaged over about half a second of the program's clock.
struct FrameRate {
    std::int64_t periodStart = -1;  // the clock at the period's first frame; -1 before any
    int frames = 0;                 // frames finished since then
    double framesPerSecond = 0.0;   // the last whole period's average; 0 until there is one
};

constexpr std::int64_t kFrameRatePeriodMilliseconds = 500;

// Counts a frame finished at the clock reading now; true when it ends a period and
// framesPerSecond has a new figure.
bool countFrame(FrameRate* rate, std::int64_t now);
