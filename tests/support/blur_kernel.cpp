#include "blur_kernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Map texels simulated, with the edge in the middle, far from both ends.
constexpr int kTexels = 128;
// The blur's side taps at the demo's reach, 3 map texels out, in texels of the half-size level.
constexpr double kSideTap = 1.5;

// Linear interpolation between texels whose centres lie at whole indices, clamped at the ends
// as clamp-to-edge lookups are.
double interpolate(const std::vector<double>& texels, double index) {
    const double below = std::floor(index);
    const double fraction = index - below;
    const int last = static_cast<int>(texels.size()) - 1;
    const int i0 = std::clamp(static_cast<int>(below), 0, last);
    const int i1 = std::clamp(static_cast<int>(below) + 1, 0, last);
    return texels[i0] * (1 - fraction) + texels[i1] * fraction;
}

double blurTaps(const std::vector<double>& source, double index, double side) {
    return (interpolate(source, index) + interpolate(source, index - side) +
            interpolate(source, index + side)) /
           3;
}

// The occluder's share of each map texel after the blur, with the edge at map coordinate edge
// and the occluder below it.
std::vector<double> blurredOcclusion(MapAxis axis, double edge, double reach) {
    // The light pass samples each texel at its centre; the half-size level averages pairs.
    std::vector<double> level0(kTexels);
    for (int t = 0; t < kTexels; ++t) level0[t] = t + 0.5 < edge ? 1 : 0;
    if (reach == 0) return level0;
    const double side = reach * kSideTap;
    std::vector<double> half(kTexels / 2);
    for (int j = 0; j < kTexels / 2; ++j) half[j] = (level0[2 * j] + level0[2 * j + 1]) / 2;

    // A map texel's centre in texels of the half-size level, whose centres sit two map
    // texels apart.
    auto halfIndex = [](int i) { return (i + 0.5) / 2 - 0.5; };
    std::vector<double> blurred(kTexels);
    if (axis == MapAxis::x) {
        // The first pass blurs along x at half size, the second magnifies that to full size.
        std::vector<double> firstPass(kTexels / 2);
        for (int j = 0; j < kTexels / 2; ++j) firstPass[j] = blurTaps(half, j, side);
        for (int i = 0; i < kTexels; ++i) blurred[i] = interpolate(firstPass, halfIndex(i));
    } else {
        // The first pass keeps the half-size rows, the second blurs along y as it magnifies.
        for (int i = 0; i < kTexels; ++i) blurred[i] = blurTaps(half, halfIndex(i), side);
    }
    return blurred;
}

}  // namespace

double filteredEdgeRise(MapAxis axis, double cutoff, double reach) {
    constexpr int kPhases = 16;
    constexpr double kReach = 20, kStep = 0.05;
    const int steps = static_cast<int>(2 * kReach / kStep) + 1;
    std::vector<double> light(steps, 0.0);
    for (int phase = 0; phase < kPhases; ++phase) {
        const double edge = kTexels / 2 + static_cast<double>(phase) / kPhases;
        const std::vector<double> occlusion = blurredOcclusion(axis, edge, reach);
        for (int s = 0; s < steps; ++s) {
            // The lighting pass's bilinear lookup, at a point distance texels on the lit side.
            const double distance = -kReach + s * kStep;
            const double share = 1 - interpolate(occlusion, edge + distance - 0.5);
            light[s] += std::clamp((share - cutoff) / (1 - cutoff), 0.0, 1.0) / kPhases;
        }
    }
    auto crossing = [&](double level) {
        for (int s = 1; s < steps; ++s) {
            if (light[s] < level) continue;
            const double fraction = (level - light[s - 1]) / (light[s] - light[s - 1]);
            return -kReach + (s - 1 + fraction) * kStep;
        }
        return kReach;
    };
    return crossing(0.9) - crossing(0.1);
}
