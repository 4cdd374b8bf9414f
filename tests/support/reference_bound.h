#pragma once

// Chebyshev's bound alone, the bound before the bleeding was mended, worked out on the CPU
// from the scene's geometry and the shadow filter's kernel, for judging the edges a bound
// draws: what the kernel's spread gives on each receiver at each angle, whatever the shaders do.

#include "scene_math.h"

#include <vector>

// The blurred moments of the demo's 512 x 384 map at one moment, mean and second moment per
// texel, rows from the bottom, as the light pass, the blur's two passes and the lookup's
// bilinear filter make them.
struct ReferenceMoments {
    int elapsedMilliseconds = 0;
    std::vector<double> mean, square;
};

ReferenceMoments referenceMomentsAt(int elapsedMilliseconds);

// The lighting pass's shadow term at a world point by Chebyshev's bound on those moments,
// after the lighting's cut, 0 to 1.
double referenceShadowTerm(const ReferenceMoments& moments, Vec3 point, double cutoff);
