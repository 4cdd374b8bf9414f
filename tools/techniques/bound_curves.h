#pragma once

// The bounds on the lit share as functions of the receiver's light depth t, for the probe's
// plot: each computed as the lighting shaders compute it at the pixel's own depth, so that the
// curves pass through the probe's values. Depths are over the light's far plane, as the probe
// reads them.

#include <array>

// Chebyshev's one-sided bound on the share of depths at or beyond t, from the moments' mean and
// variance: 1 up to the mean, σ² / (σ² + (t − μ)²) beyond it.
double chebyshevCurve(double mean, double variance, double depth);

// Markov's bound from the exponential channel E[2^(k (z − 1))], z the depth over the warp's
// range: E[w] 2^(k (1 − u(t))), at most 1.
double markovCurve(double warped, double warpPowers, double depth);

// The depth over the warp's range, 0 at its near end and 1 at its far end and beyond.
double warpedDepth(double depth);

// The four-moment (Hamburger) bound of msm's lookup on the blurred moments of the warped depth,
// the moment bias already mixed in, for a receiver at warped depth z: the lit share.
double msmCurve(const std::array<double, 4>& moments, double z);

// What msm's lookup reads for a receiver at depth t whose depth rises depthSlope per map texel:
// the moments with the moment bias's share of evenly spread depths mixed in, and the receiver's
// warped depth moved towards the light by its rise over a texel and a half.
std::array<double, 4> msmBiasedMoments(const std::array<float, 4>& mapMoments, double momentBias);
double msmReceiver(double depth, double depthSlope);

// The plot's depths, from least to greatest: round the mean, four standard deviations each way,
// widened to hold the receiver's own depth a quarter of its distance from the mean inside the
// edge.
struct BoundAxis {
    double least;
    double greatest;
};
BoundAxis boundPlotAxis(double depth, double mean, double variance);
