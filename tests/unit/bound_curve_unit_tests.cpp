// The bounds the probe's plot draws over the receiver's depth, without a window: each at the
// points its maths fixes.

#include "techniques/bound_curves.h"

#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Chebyshev's bound is 1 up to the mean and σ² / (σ² + (t − μ)²) beyond it: a half one standard
// deviation behind the mean, a tenth three behind.
TEST(BoundCurves, ChebyshevIsLitInFrontOfTheMeanAndFallsBehindIt) {
    const double mean = 0.13;
    const double sigma = 0.02;
    const double variance = sigma * sigma;
    EXPECT_EQ(chebyshevCurve(mean, variance, mean - sigma), 1.0);
    EXPECT_EQ(chebyshevCurve(mean, variance, mean), 1.0);
    EXPECT_NEAR(chebyshevCurve(mean, variance, mean + sigma), 0.5, 1e-12);
    EXPECT_NEAR(chebyshevCurve(mean, variance, mean + 3.0 * sigma), 0.1, 1e-12);
}

// Markov's bound on the channel of one depth z, E[w] = 2^(k (u(z) − 1)), is 1 at z and in front
// of it, and halves for every 1 / k of the warp's range behind it; past the range it stays.
TEST(BoundCurves, MarkovHalvesForEachPowerBehindTheCaster) {
    const double k = kWarpPowers;
    const double range = (kWarpFar - kWarpNear) / kLightFarPlane;
    const double caster = (kWarpNear + 40.0) / kLightFarPlane;
    const double warped = std::exp2(k * (warpedDepth(caster) - 1.0));
    EXPECT_EQ(markovCurve(warped, k, caster - 0.01), 1.0);
    EXPECT_NEAR(markovCurve(warped, k, caster), 1.0, 1e-9);
    EXPECT_NEAR(markovCurve(warped, k, caster + range / k), 0.5, 1e-6);
    EXPECT_NEAR(markovCurve(warped, k, caster + 3.0 * range / k), 0.125, 1e-6);
    EXPECT_EQ(markovCurve(warped, k, 1.2 * kWarpFar / kLightFarPlane),
              markovCurve(warped, k, 2.0 * kWarpFar / kLightFarPlane));
    EXPECT_NEAR(warpedDepth(kWarpNear / kLightFarPlane), 0.0, 1e-6);
    EXPECT_NEAR(warpedDepth(kWarpFar / kLightFarPlane), 1.0, 1e-6);
}

// Four moments of two depths, a share p at z1 in front of the rest at z2, determine the
// distribution: the bound reads the light 1 in front of both, 1 − p between them and none
// behind both, within what the moment bias moves.
TEST(BoundCurves, MsmReadsTwoDepthsExactly) {
    const double p = 0.3;
    const double z1 = 0.2;
    const double z2 = 0.6;
    std::array<float, 4> stored{};
    for (int power = 1; power <= 4; ++power) {
        stored[power - 1] =
            static_cast<float>(p * std::pow(z1, power) + (1.0 - p) * std::pow(z2, power));
    }
    const std::array<double, 4> moments = msmBiasedMoments(stored, 1.0e-4);
    EXPECT_NEAR(msmCurve(moments, 0.1), 1.0, 1e-6);
    EXPECT_NEAR(msmCurve(moments, 0.4), 1.0 - p, 0.01);
    EXPECT_NEAR(msmCurve(moments, 0.5), 1.0 - p, 0.01);
    EXPECT_NEAR(msmCurve(moments, 0.8), 0.0, 0.01);
    // A flat receiver is not moved; one that rises is moved towards the light.
    EXPECT_NEAR(msmReceiver(0.2, 0.0), warpedDepth(0.2) - 1.0e-4, 1e-12);
    EXPECT_LT(msmReceiver(0.2, 0.001), msmReceiver(0.2, 0.0));
}

// The plot spans four standard deviations either side of the mean, or more to hold the
// receiver's depth inside it.
TEST(BoundCurves, ThePlotHoldsTheMeanAndTheReceiver) {
    const BoundAxis near = boundPlotAxis(0.131, 0.13, 0.0004);
    EXPECT_NEAR(near.least, 0.13 - 0.08, 1e-12);
    EXPECT_NEAR(near.greatest, 0.13 + 0.08, 1e-12);
    const BoundAxis far = boundPlotAxis(0.3, 0.13, 0.0004);
    EXPECT_NEAR(far.greatest - 0.13, 1.25 * (0.3 - 0.13), 1e-12);
    EXPECT_NEAR(0.13 - far.least, far.greatest - 0.13, 1e-12);
    EXPECT_LT(0.3, far.greatest);
}

}  // namespace
