#pragma once

// The weights the demo's blur gives the map's texels at a lookup: the half-size level's box of
// two, the first pass's three taps along x at half size, the second's along y as it magnifies,
// each tap bilinear, then the lookup's own bilinear fetch. The blur is linear and separable, so
// a blurred texel is a weighted sum of the light pass's texels, each axis on its own; pcf and
// the filtered truth weigh their comparisons by it.

#include <array>

enum class KernelAxis { x, y };

// Offsets from -kKernelReach to kKernelReach texels.
inline constexpr int kKernelReach = 16;
inline constexpr int kKernelEntries = 2 * kKernelReach + 1;

// For each axis and each parity of a map texel i (even, odd along that axis), the weight the
// blurred value at i gives the light pass's texel i + offset, at [offset + kKernelReach].
struct FootprintKernel {
    int reach = 0;  // the largest offset with a weight
    std::array<std::array<double, kKernelEntries>, 4> weights{};
};

inline int kernelRow(KernelAxis axis, int parity) {
    return 2 * (axis == KernelAxis::y ? 1 : 0) + parity;
}

// The kernel at a blur reach, as a multiple of the demo's tap spacing; 0 is no blur, the
// identity.
FootprintKernel footprintKernel(double blurReach);

// The whole footprint's side in texels along one axis at a lookup: the kernel's span and the
// lookup's bilinear neighbour.
int footprintSide(const FootprintKernel& kernel);

// The weight a lookup at map point position (in texels, a texel's centre at i + 0.5) gives texel
// k along that axis.
double footprintWeight(const FootprintKernel& kernel, KernelAxis axis, double position, int k);
