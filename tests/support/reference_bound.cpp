#include "reference_bound.h"

#include "gpu/gpu.h"
#include "scene/viewpoints.h"
#include "shadow/spot_mask.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = kShadowMapWidth, kHeight = kShadowMapHeight;

// The lighting shader's floor on the variance, in units of the stored depth squared.
constexpr double kMinVariance = 4.0e-8;

double texelOf(const std::vector<double>& values, int width, int height, int i, int j) {
    i = std::clamp(i, 0, width - 1);
    j = std::clamp(j, 0, height - 1);
    return values[static_cast<size_t>(j) * width + i];
}

// A bilinear fetch between texel centres at whole indices, clamped to the edge.
double fetchOf(const std::vector<double>& values, int width, int height, double i, double j) {
    const double i0 = std::floor(i), j0 = std::floor(j);
    const double fi = i - i0, fj = j - j0;
    const int a = static_cast<int>(i0), b = static_cast<int>(j0);
    auto at = [&](int x, int y) { return texelOf(values, width, height, x, y); };
    return (at(a, b) * (1 - fi) + at(a + 1, b) * fi) * (1 - fj) +
           (at(a, b + 1) * (1 - fi) + at(a + 1, b + 1) * fi) * fj;
}

struct Layer {
    int width = 0, height = 0;
    std::vector<double> values;

    double at(int i, int j) const { return texelOf(values, width, height, i, j); }
    double fetch(double i, double j) const { return fetchOf(values, width, height, i, j); }
};

Layer layerOf(int width, int height) {
    return {width, height, std::vector<double>(static_cast<size_t>(width) * height)};
}

// The light pass's two moments at a map point: the first surface the light meets through
// it, its depth over the far plane and the square plus the spread its slope gives across the
// texel; the spot ring outside the spot; the cleared far plane where nothing is met.
void storedMoments(double texelX, double texelY, const LightView& view, double* mean,
                   double* square) {
    if (spotRingCovers(texelX, texelY)) {
        *mean = kSpotMaskDepth / kLightFarPlane;
        *square = *mean * *mean;
        return;
    }
    SurfacePoint seen;
    if (!firstSurfaceAlong(view.position, lightRayThrough(texelX, texelY, view), &seen)) {
        *mean = *square = 1;
        return;
    }
    auto depthOf = [&](Vec3 p) { return dot(p - view.position, view.forward) / kLightFarPlane; };
    const double depth = depthOf(seen.point);
    // The store shader's derivatives: the change across a texel of the same surface.
    auto change = [&](double dx, double dy) {
        Vec3 a{}, b{};
        const bool hitA =
            rayMeetsSurface(view.position, lightRayThrough(texelX - dx / 2, texelY - dy / 2, view),
                            seen.surface, &a);
        const bool hitB =
            rayMeetsSurface(view.position, lightRayThrough(texelX + dx / 2, texelY + dy / 2, view),
                            seen.surface, &b);
        return hitA && hitB ? depthOf(b) - depthOf(a) : 0.0;
    };
    const double dx = change(1, 0), dy = change(0, 1);
    *mean = depth;
    *square = depth * depth + 0.25 * (dx * dx + dy * dy);
}

// The blur of one moment: the half-size level's 2 x 2 means; along x at half size, the centre
// and taps 1.5 half-size texels either side; along y into the full size, bilinear fetches of
// that at the map texel's place and 1.5 half-size texels either side; a third each.
Layer blurred(const Layer& level0) {
    Layer half = layerOf(kWidth / 2, kHeight / 2);
    for (int j = 0; j < half.height; ++j) {
        for (int i = 0; i < half.width; ++i) {
            half.values[static_cast<size_t>(j) * half.width + i] =
                (level0.at(2 * i, 2 * j) + level0.at(2 * i + 1, 2 * j) +
                 level0.at(2 * i, 2 * j + 1) + level0.at(2 * i + 1, 2 * j + 1)) /
                4;
        }
    }
    constexpr double kSide = 1.5;
    Layer first = layerOf(half.width, half.height);
    for (int j = 0; j < half.height; ++j) {
        for (int i = 0; i < half.width; ++i) {
            first.values[static_cast<size_t>(j) * half.width + i] =
                (half.at(i, j) + half.fetch(i - kSide, j) + half.fetch(i + kSide, j)) / 3;
        }
    }
    Layer full = layerOf(kWidth, kHeight);
    for (int j = 0; j < kHeight; ++j) {
        for (int i = 0; i < kWidth; ++i) {
            const double x = (i + 0.5) / 2 - 0.5, y = (j + 0.5) / 2 - 0.5;
            full.values[static_cast<size_t>(j) * kWidth + i] =
                (first.fetch(x, y) + first.fetch(x, y - kSide) + first.fetch(x, y + kSide)) / 3;
        }
    }
    return full;
}

}  // namespace

ReferenceMoments referenceMomentsAt(int elapsedMilliseconds) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    Layer mean = layerOf(kWidth, kHeight), square = layerOf(kWidth, kHeight);
    for (int j = 0; j < kHeight; ++j) {
        for (int i = 0; i < kWidth; ++i) {
            const size_t n = static_cast<size_t>(j) * kWidth + i;
            storedMoments(i + 0.5, j + 0.5, view, &mean.values[n], &square.values[n]);
        }
    }
    return {elapsedMilliseconds, blurred(mean).values, blurred(square).values};
}

double referenceShadowTerm(const ReferenceMoments& moments, Vec3 point, double cutoff) {
    double texelX = 0, texelY = 0;
    if (!shadowMapTexelOf(point, moments.elapsedMilliseconds, &texelX, &texelY)) return 0;
    const double m1 = fetchOf(moments.mean, kWidth, kHeight, texelX - 0.5, texelY - 0.5);
    const double m2 = fetchOf(moments.square, kWidth, kHeight, texelX - 0.5, texelY - 0.5);
    const double depth = lightDepthOf(point, moments.elapsedMilliseconds) / kLightFarPlane;
    double bound = 1;
    if (depth > m1) {
        const double variance = std::max(m2 - m1 * m1, kMinVariance);
        bound = variance / (variance + (depth - m1) * (depth - m1));
    }
    return std::clamp((bound - cutoff) / (1 - cutoff), 0.0, 1.0);
}
