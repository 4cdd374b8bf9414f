#include "techniques/bound_curves.h"

#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

double chebyshevCurve(double mean, double variance, double depth) {
    if (depth <= mean) return 1.0;
    const double distance = depth - mean;
    return variance / (variance + distance * distance);
}

double warpedDepth(double depth) {
    return std::clamp((depth * kLightFarPlane - kWarpNear) / (kWarpFar - kWarpNear), 0.0, 1.0);
}

double markovCurve(double warped, double warpPowers, double depth) {
    return std::min(warped * std::exp2(warpPowers * (1.0 - warpedDepth(depth))), 1.0);
}

// The Hankel matrix [1 b1 b2; b1 b2 b3; b2 b3 b4] as L D L^T, solved for the polynomial whose
// roots are the other two points of the three-point distribution with a point at z; the weight
// in front of z is the shadow (Peters and Klein 2015, as MsmLookup.glsl writes it).
double msmCurve(const std::array<double, 4>& b, double z) {
    const double d2 = b[1] - b[0] * b[0];
    const double l32 = (b[2] - b[0] * b[1]) / d2;
    const double d3 = (b[3] - b[1] * b[1]) - l32 * l32 * d2;
    const double y2 = (z - b[0]) / d2;
    const double y3 = ((z * z - b[1]) - l32 * (z - b[0])) / d3;
    const double c3 = y3;
    const double c2 = y2 - l32 * c3;
    const double c1 = 1.0 - b[0] * c2 - b[1] * c3;
    const double root = std::sqrt(std::max(c2 * c2 - 4.0 * c1 * c3, 0.0));
    double z2 = (-c2 - root) / (2.0 * c3);
    double z3 = (-c2 + root) / (2.0 * c3);
    if (z2 > z3) std::swap(z2, z3);
    double inFront = 0.0;
    if (z <= z2) {
        inFront = 0.0;
    } else if (z <= z3) {
        inFront = (z * z3 - b[0] * (z + z3) + b[1]) / ((z3 - z2) * (z - z2));
    } else {
        inFront = 1.0 - (z2 * z3 - b[0] * (z2 + z3) + b[1]) / ((z - z2) * (z - z3));
    }
    return 1.0 - std::clamp(inFront, 0.0, 1.0);
}

std::array<double, 4> msmBiasedMoments(const std::array<float, 4>& mapMoments, double momentBias) {
    const std::array<double, 4> even = {1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 5.0};
    std::array<double, 4> biased{};
    for (size_t i = 0; i < 4; ++i) {
        biased[i] = mapMoments[i] + (even[i] - mapMoments[i]) * momentBias;
    }
    return biased;
}

double msmReceiver(double depth, double depthSlope) {
    const double slopeRise = 1.5 * depthSlope * kLightFarPlane / (kWarpFar - kWarpNear);
    return warpedDepth(depth) - slopeRise - 1.0e-4;
}

BoundAxis boundPlotAxis(double depth, double mean, double variance) {
    const double sigma = std::sqrt(std::max(variance, 0.0));
    const double reach = std::max({4.0 * sigma, 1.25 * std::abs(depth - mean), 1.0e-6});
    return {mean - reach, mean + reach};
}
