#include "techniques/footprint_kernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Texels simulated around the blurred texel, far enough that no tap reaches the ends.
constexpr int kTexels = 96;
constexpr int kMiddle = kTexels / 2;
// The side taps at the demo's reach, in texels of the half-size level.
constexpr double kSideTap = 1.5;

// Linear interpolation between texels whose centres lie at whole indices.
double interpolate(const std::vector<double>& texels, double index) {
    const double below = std::floor(index);
    const double fraction = index - below;
    const int last = static_cast<int>(texels.size()) - 1;
    const int i0 = std::clamp(static_cast<int>(below), 0, last);
    const int i1 = std::clamp(static_cast<int>(below) + 1, 0, last);
    return texels[i0] * (1 - fraction) + texels[i1] * fraction;
}

double taps(const std::vector<double>& source, double index, double side) {
    return (interpolate(source, index) + interpolate(source, index - side) +
            interpolate(source, index + side)) /
           3;
}

// The blurred value at map texel i of a light pass that holds 1 at texel k and 0 elsewhere.
double blurredImpulse(KernelAxis axis, double reach, int i, int k) {
    if (reach == 0) return i == k ? 1.0 : 0.0;
    std::vector<double> half(kTexels / 2, 0.0);
    half[k / 2] = 0.5;
    const double side = reach * kSideTap;
    // A map texel's centre in texels of the half-size level.
    const double halfIndex = (i + 0.5) / 2 - 0.5;
    if (axis == KernelAxis::x) {
        std::vector<double> firstPass(kTexels / 2);
        for (int j = 0; j < kTexels / 2; ++j) firstPass[j] = taps(half, j, side);
        return interpolate(firstPass, halfIndex);
    }
    return taps(half, halfIndex, side);
}

}  // namespace

FootprintKernel footprintKernel(double blurReach) {
    FootprintKernel kernel;
    for (KernelAxis axis : {KernelAxis::x, KernelAxis::y}) {
        for (int parity = 0; parity < 2; ++parity) {
            const int i = kMiddle + parity;
            for (int offset = -kKernelReach; offset <= kKernelReach; ++offset) {
                const double weight = blurredImpulse(axis, blurReach, i, i + offset);
                kernel.weights[kernelRow(axis, parity)][offset + kKernelReach] = weight;
                if (weight > 0) kernel.reach = std::max(kernel.reach, std::abs(offset));
            }
        }
    }
    return kernel;
}

int footprintSide(const FootprintKernel& kernel) { return 2 * kernel.reach + 2; }

double footprintWeight(const FootprintKernel& kernel, KernelAxis axis, double position, int k) {
    const double p = position - 0.5;
    const int i0 = static_cast<int>(std::floor(p));
    const double f = p - i0;
    auto blurred = [&](int i) {
        const int offset = k - i;
        if (std::abs(offset) > kKernelReach) return 0.0;
        const int parity = ((i % 2) + 2) % 2;
        return kernel.weights[kernelRow(axis, parity)][offset + kKernelReach];
    };
    return (1 - f) * blurred(i0) + f * blurred(i0 + 1);
}
