#include "shadow_measures.h"

#include "gpu/gpu.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges are placed on a grid of quarter texels; deep shadow is judged on whole texels.
constexpr int kEdgeCellsPerTexel = 4;

// How far from square to the measured axis an edge may turn.
const double kMostEdgeSlope = std::tan(20.0 * 3.14159265358979 / 180);

// The signed distance, in texels and positive on the lit side, from a map point to the one
// straight stretch of shadow edge that crosses the map's x axis (alongX) or y axis near it;
// false where there is no such edge within reach texels along the axis, straight over the
// kEdgeReach rows either side: none near, several, a corner, or one turned too far.
bool distanceToEdge(const TexelGrid& grid, bool alongX, double texelX, double texelY, double reach,
                    double* distance) {
    const int k = grid.perTexel;
    const double along = alongX ? texelX : texelY;
    const double across = alongX ? texelY : texelX;
    auto stopped = [&](int a, int b) { return alongX ? grid.at(a, b) : grid.at(b, a); };
    // Where each row (or column) within reach crosses the edge.
    std::vector<double> offsets, crossings;
    const int first = static_cast<int>(std::floor((along - reach) * k));
    const int last = static_cast<int>(std::floor((along + reach) * k));
    const int rows = static_cast<int>(std::min(reach, kEdgeReach));
    for (int step = -rows; step <= rows; ++step) {
        const int b = static_cast<int>(std::floor((across + step) * k));
        int flips = 0;
        double crossing = 0;
        bool previous = stopped(first, b);
        for (int a = first; a < last && flips <= 1; ++a) {
            const bool next = stopped(a + 1, b);
            if (next != previous) {
                ++flips;
                crossing = static_cast<double>(a + 1) / k;
            }
            previous = next;
        }
        if (flips != 1) return false;
        offsets.push_back(step);
        crossings.push_back(crossing);
    }
    // A straight line through the crossings: its slope and where it meets this row.
    const double n = static_cast<double>(offsets.size());
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        sumX += offsets[i];
        sumY += crossings[i];
        sumXX += offsets[i] * offsets[i];
        sumXY += offsets[i] * crossings[i];
    }
    const double slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    const double atRow = (sumY - slope * sumX) / n;
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (std::fabs(atRow + slope * offsets[i] - crossings[i]) > 1.0) return false;
    }
    if (std::fabs(slope) > kMostEdgeSlope) return false;
    const bool lit =
        !stopped(static_cast<int>(std::floor(along * k)), static_cast<int>(std::floor(across * k)));
    *distance = (lit ? 1 : -1) * std::fabs(atRow - along) / std::hypot(1.0, slope);
    return true;
}

struct EdgeSample {
    double distance;    // texels from the edge, positive on the lit side
    double visibility;  // 0 in full shadow, 1 in full light
};

// The 10 to 90 % rise of the visibility across the edge, in texels, from the medians of
// half-texel bins over reach texels either side; 0 if too few samples or the rise is not there.
double risingWidth(const std::vector<EdgeSample>& samples, double reach) {
    constexpr double kBin = 0.5;
    // The plateaus either side: beyond a quarter of the reach from the edge.
    const double plateau = reach / 4;
    const int bins = static_cast<int>(2 * reach / kBin);
    std::vector<std::vector<double>> binned(bins);
    std::vector<double> dark, lit;
    for (const EdgeSample& sample : samples) {
        const int bin = static_cast<int>(std::floor((sample.distance + reach) / kBin));
        if (bin < 0 || bin >= bins) continue;
        binned[bin].push_back(sample.visibility);
        if (sample.distance < -plateau) dark.push_back(sample.visibility);
        if (sample.distance > plateau) lit.push_back(sample.visibility);
    }
    if (dark.size() < 10 || lit.size() < 10) return 0;
    const double low = median(dark);
    const double high = median(lit);
    if (high - low < 0.5) return 0;
    auto crossing = [&](double fraction) {
        const double level = low + fraction * (high - low);
        double previousCentre = -reach, previousValue = low;
        for (int bin = 0; bin < bins; ++bin) {
            if (binned[bin].size() < 3) continue;
            const double centre = -reach + (bin + 0.5) * kBin;
            const double value = median(binned[bin]);
            if (value >= level) {
                if (value == previousValue) return centre;
                return previousCentre + (centre - previousCentre) * (level - previousValue) /
                                            (value - previousValue);
            }
            previousCentre = centre;
            previousValue = value;
        }
        return reach;
    };
    return crossing(0.9) - crossing(0.1);
}

// Where the light's ray through a map point meets the ground's plane.
Vec3 groundPointThrough(double texelX, double texelY, int elapsedMilliseconds) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    const Vec3 ray = lightRayThrough(texelX, texelY, elapsedMilliseconds);
    return light + ((kGroundHeight - light.y) / ray.y) * ray;
}

// The ground a texel of the demo's map spans along one axis at a map point.
double worldPerTexel(double texelX, double texelY, bool alongX, int elapsedMilliseconds) {
    const double dx = alongX ? 0.5 : 0.0;
    const double dy = alongX ? 0.0 : 0.5;
    return length(groundPointThrough(texelX + dx, texelY + dy, elapsedMilliseconds) -
                  groundPointThrough(texelX - dx, texelY - dy, elapsedMilliseconds));
}

}  // namespace

AngleFigures classifyProbes(const std::vector<GroundProbe>& probes) {
    AngleFigures figures;
    figures.darkLevel = shadowLevel(probes);

    for (const GroundProbe& probe : probes) {
        if (probe.lighting.lighting == Lighting::unsure) continue;
        const bool lit = probe.lighting.lighting == Lighting::lit;
        (lit ? figures.lit : figures.dark) += 1;
        (lit ? figures.litValues : figures.darkValues).push_back(probe.light);
        if (readsAsLit(probe, figures.darkLevel) != lit) ++figures.misread;
        const bool umbra = !lit && !probe.lighting.outsideSpot;
        if (umbra &&
            (probe.lighting.occluders >= 2 || probe.lighting.nearestOccluderDistance > 20)) {
            figures.bleedValues.push_back(probe.light);
        }
    }
    return figures;
}

TexelGrid texelGridOf(int perTexel, const std::function<bool(double, double)>& holdsAt) {
    TexelGrid grid;
    grid.perTexel = perTexel;
    grid.width = kShadowMapWidth * perTexel;
    grid.height = kShadowMapHeight * perTexel;
    const size_t stride = static_cast<size_t>(grid.width) + 1;
    grid.holds.resize(static_cast<size_t>(grid.width) * grid.height);
    grid.summed.assign(stride * (grid.height + 1), 0);
    for (int j = 0; j < grid.height; ++j) {
        int row = 0;
        for (int i = 0; i < grid.width; ++i) {
            const bool holds = holdsAt((i + 0.5) / perTexel, (j + 0.5) / perTexel);
            grid.holds[static_cast<size_t>(j) * grid.width + i] = holds;
            row += holds;
            grid.summed[(j + 1) * stride + i + 1] = grid.summed[j * stride + i + 1] + row;
        }
    }
    return grid;
}

// Where the light's ray stops before the ground.
TexelGrid stoppedGridAt(int elapsedMilliseconds, int perTexel) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    return texelGridOf(perTexel, [&](double texelX, double texelY) {
        return lightStoppedAtTexel(texelX, texelY, view);
    });
}

// Where the light's ray meets nothing: past the ground's far edge, where the map holds the
// cleared far plane.
TexelGrid skyGridAt(int elapsedMilliseconds) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    return texelGridOf(1, [&](double texelX, double texelY) {
        Vec3 hit{};
        return !lightStoppedAtTexel(texelX, texelY, view) &&
               firstHitFrom(view.position, lightRayThrough(texelX, texelY, elapsedMilliseconds), 0,
                            &hit) == FirstHit::nothing;
    });
}

namespace {

// The widths from ground probes whose visibility, 0 in full shadow and 1 in full light, the
// picture gives as visibilityOf says; leastCosine leaves out the ground the light grazes.
PenumbraWidths groundPenumbra(const std::vector<GroundProbe>& probes, int elapsedMilliseconds,
                              double reachScale, double leastCosine,
                              const std::function<double(const GroundProbe&)>& visibilityOf) {
    const double reach = kEdgeReach * reachScale;
    const TexelGrid grid = stoppedGridAt(elapsedMilliseconds, kEdgeCellsPerTexel);
    std::vector<EdgeSample> alongX, alongY;
    std::vector<double> worldX, worldY;
    for (const GroundProbe& probe : probes) {
        double texelX = 0, texelY = 0;
        if (probe.cosine < leastCosine) continue;
        if (!shadowMapTexelOf(probe.point, elapsedMilliseconds, &texelX, &texelY)) continue;
        // The lighting pass cuts the light off sharply three texels from the map's edges.
        const double border = 3 + 2 * reach;
        if (std::min({texelX, texelY, kShadowMapWidth - texelX, kShadowMapHeight - texelY}) <
            border)
            continue;
        const int k = grid.perTexel;
        const int i = static_cast<int>(std::floor(texelX * k));
        const int j = static_cast<int>(std::floor(texelY * k));
        const int r = static_cast<int>(reach) * k;
        const int stopped = grid.count(i - r, j - r, i + r, j + r);
        if (stopped == 0 || stopped == 4 * r * r) continue;
        const double visibility = visibilityOf(probe);
        double distance = 0;
        if (distanceToEdge(grid, true, texelX, texelY, reach, &distance)) {
            alongX.push_back({distance, visibility});
            worldX.push_back(worldPerTexel(texelX, texelY, true, elapsedMilliseconds));
        }
        if (distanceToEdge(grid, false, texelX, texelY, reach, &distance)) {
            alongY.push_back({distance, visibility});
            worldY.push_back(worldPerTexel(texelX, texelY, false, elapsedMilliseconds));
        }
    }
    PenumbraWidths widths;
    widths.samplesX = alongX.size();
    widths.samplesY = alongY.size();
    widths.alongX = risingWidth(alongX, reach);
    widths.alongY = risingWidth(alongY, reach);
    widths.worldPerTexelX = worldX.empty() ? 0 : median(worldX);
    widths.worldPerTexelY = worldY.empty() ? 0 : median(worldY);
    return widths;
}

}  // namespace

PenumbraWidths measurePenumbra(const std::vector<GroundProbe>& probes, int elapsedMilliseconds,
                               double reachScale) {
    const double shadow = shadowLevel(probes);
    const double perCosine = lightPerCosine(probes, shadow);
    // At a grazing angle a pixel's light says little: its whole range is a few levels.
    return groundPenumbra(probes, elapsedMilliseconds, reachScale, 0.1, [&](const GroundProbe& p) {
        return (p.light - shadow) / (perCosine * p.cosine);
    });
}

PenumbraWidths measureTermPenumbra(const std::vector<GroundProbe>& probes,
                                   int elapsedMilliseconds) {
    return groundPenumbra(probes, elapsedMilliseconds, 1.0, 0.0,
                          [](const GroundProbe& p) { return p.value; });
}

std::vector<PenumbraWidths> measureFacePenumbrae(
    const std::vector<std::function<double(int, int)>>& shadowTermsAt, int elapsedMilliseconds) {
    const double reach = kEdgeReach;
    const LightView view = lightViewAt(elapsedMilliseconds);
    const double leastCosine = std::sin(10 * 3.14159265358979 / 180);
    std::vector<SurfacePoint> seen(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    for (int y = 0; y < kWindowHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x)
            surfaceSeenAtPixel(x, y, &seen[static_cast<size_t>(y) * kWindowWidth + x]);
    }
    const size_t pictures = shadowTermsAt.size();
    std::vector<std::vector<EdgeSample>> alongX(pictures), alongY(pictures);
    struct FacePixel {
        int x, y;
        double texelX, texelY;
    };
    for (int surface = 1; surface <= kSphereSurface; ++surface) {
        // The pixels that show the face whole, turned to the light, and where the map holds
        // them: only cells within reach of those are worked out.
        std::vector<FacePixel> facePixels;
        double lowX = kShadowMapWidth, lowY = kShadowMapHeight, highX = 0, highY = 0;
        for (int y = 1; y + 1 < kWindowHeight; ++y) {
            for (int x = 1; x + 1 < kWindowWidth; ++x) {
                const SurfacePoint& point = seen[static_cast<size_t>(y) * kWindowWidth + x];
                if (point.surface != surface) continue;
                auto same = [&](int dx, int dy) {
                    return seen[static_cast<size_t>(y + dy) * kWindowWidth + x + dx].surface ==
                           surface;
                };
                if (!same(1, 0) || !same(-1, 0) || !same(0, 1) || !same(0, -1)) continue;
                if (dot(point.normal, normalized(view.position - point.point)) < leastCosine)
                    continue;
                double texelX = 0, texelY = 0;
                if (!shadowMapTexelOf(point.point, elapsedMilliseconds, &texelX, &texelY)) continue;
                facePixels.push_back({x, y, texelX, texelY});
                lowX = std::min(lowX, texelX - reach - 1);
                lowY = std::min(lowY, texelY - reach - 1);
                highX = std::max(highX, texelX + reach + 1);
                highY = std::max(highY, texelY + reach + 1);
            }
        }
        if (facePixels.empty()) continue;
        // Each cell: 0 where the light's ray through it does not reach the face itself (it
        // meets another surface first, or a covered part, or lies near the spot's rim), 1 on
        // the face in light, 2 on the face in another object's shadow.
        std::vector<unsigned char> cells;
        const TexelGrid onFace = texelGridOf(kEdgeCellsPerTexel, [&](double i, double j) {
            unsigned char cell = 0;
            Vec3 point{};
            if (i >= lowX && i <= highX && j >= lowY && j <= highY &&
                rayMeetsSurface(view.position, lightRayThrough(i, j, view), surface, &point) &&
                !coveredByAnObject(point) && spotRadiusAt(i, j) < 0.9) {
                cell = objectBetweenLightAnd(point, objectNormalAt(point), view.position) ? 2 : 1;
            }
            cells.push_back(cell);
            return cell != 0;
        });
        size_t next = 0;
        const TexelGrid shadowed =
            texelGridOf(kEdgeCellsPerTexel, [&](double, double) { return cells[next++] == 2; });
        const int k = kEdgeCellsPerTexel;
        const int r = static_cast<int>(reach) * k;
        const int window = 4 * r * r;
        for (const FacePixel& pixel : facePixels) {
            const int i = static_cast<int>(std::floor(pixel.texelX * k));
            const int j = static_cast<int>(std::floor(pixel.texelY * k));
            if (onFace.count(i - r, j - r, i + r, j + r) < window) continue;
            const int inShadow = shadowed.count(i - r, j - r, i + r, j + r);
            if (inShadow == 0 || inShadow == window) continue;
            double distance = 0;
            if (distanceToEdge(shadowed, true, pixel.texelX, pixel.texelY, reach, &distance)) {
                for (size_t n = 0; n < pictures; ++n)
                    alongX[n].push_back({distance, shadowTermsAt[n](pixel.x, pixel.y)});
            }
            if (distanceToEdge(shadowed, false, pixel.texelX, pixel.texelY, reach, &distance)) {
                for (size_t n = 0; n < pictures; ++n)
                    alongY[n].push_back({distance, shadowTermsAt[n](pixel.x, pixel.y)});
            }
        }
    }
    std::vector<PenumbraWidths> widths(pictures);
    for (size_t n = 0; n < pictures; ++n) {
        widths[n].samplesX = alongX[n].size();
        widths[n].samplesY = alongY[n].size();
        widths[n].alongX = risingWidth(alongX[n], reach);
        widths[n].alongY = risingWidth(alongY[n], reach);
    }
    return widths;
}

DeepUmbrae deepUmbrae(int elapsedMilliseconds, const std::function<double(int, int)>& greyAt,
                      const std::function<double(int, int)>& shadowTermAt) {
    const TexelGrid grid = stoppedGridAt(elapsedMilliseconds, 1);
    const std::vector<GroundProbe> probes = probeGround(elapsedMilliseconds, 4, greyAt);
    DeepUmbrae umbrae;
    std::vector<double> outside;
    for (const GroundProbe& probe : probes) {
        if (probe.lighting.outsideSpot) {
            outside.push_back(probe.value);
            continue;
        }
        double texelX = 0, texelY = 0;
        if (probe.lighting.occluders == 0 ||
            !shadowMapTexelOf(probe.point, elapsedMilliseconds, &texelX, &texelY) ||
            spotRadiusAt(texelX, texelY) > 0.9) {
            continue;
        }
        const int r = kFootprintTexels;
        const int i = static_cast<int>(std::floor(texelX));
        const int j = static_cast<int>(std::floor(texelY));
        if (grid.count(i - r, j - r, i + r + 1, j + r + 1) < (2 * r + 1) * (2 * r + 1)) continue;
        if (probe.lighting.occluders == 1) {
            umbrae.single.push_back(probe.value);
        } else {
            umbrae.overlap.push_back(probe.value);
            umbrae.overlapShadowTerm.push_back(shadowTermAt(probe.pixelX, probe.pixelY));
        }
    }
    umbrae.outsideSpot = median(outside);
    return umbrae;
}
