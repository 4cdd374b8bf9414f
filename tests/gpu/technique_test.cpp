// The other shadow techniques and the ray-traced truth, drawn in-process: the truth against the
// scene's geometry worked out on the CPU, pcf against the filtered truth, each technique's
// misread pixels and penumbra's width at 24 light angles, msm's bleeding beside Chebyshev's where
// two shadows overlap, and every technique's and truth's picture drawn again to the bit after
// another technique's.

#include "gl_test_window.h"
#include "scene_math.h"

#include "pipeline_views/pipeline_views.h"
#include "techniques/footprint_kernel.h"
#include "techniques/technique_passes.h"
#include "window/live_parameters.h"

#include "app/frame.h"
#include "scene/viewpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// 24 light angles round the circle, a quarter radian apart, from 0.1 s.
std::vector<int> lightAngles(int count) {
    std::vector<int> times;
    for (int i = 0; i < count; ++i) times.push_back(100 + i * 24 * 500 / count);
    return times;
}

ShadowTermPictures termsAt(const TechniqueSettings& technique, const ShadowParameters& parameters,
                           int elapsedMilliseconds) {
    EXPECT_TRUE(preparePipelineViews("velmora_gl_tests"));
    useShadowParameters(parameters);
    return renderShadowTerms(technique, parameters, elapsedMilliseconds, demoCameraView());
}

TechniqueSettings settingsOf(ShadowTechnique name) {
    TechniqueSettings technique;
    technique.technique = name;
    return technique;
}

size_t indexOf(int x, int y) { return static_cast<size_t>(y) * kWindowWidth + x; }

struct TruthCase {
    const char* name;
    ShadowTruth truth;
    double lightRadius;
    // The cone round the ray to the light that the scene's geometry must find clear for lit, or
    // wholly inside an object for umbra: wider than the filter's square footprint, some 7 map
    // texels either side and 10 to its corners, 1.25 degrees, and than the disk light, 1.1
    // degrees at 50 units.
    double coneDegrees;
};

std::ostream& operator<<(std::ostream& out, const TruthCase& c) { return out << c.name; }

// One map texel's angle from the light, at the map's middle.
double mapTexelAngle() {
    return 2 * std::tan(kDemoPerspective.verticalFieldOfView / 2 * kRadiansPerDegree) /
           kShadowMapHeight;
}

// How near a junction a ground point counts as near it: 1.5 units, or as far as the filter's
// footprint, 10 map texels from its middle to a corner, reaches over the ground there.
double junctionReach(Vec3 point, int elapsedMilliseconds) {
    const double texelAngle = mapTexelAngle();
    const double distance = length(lightPositionAt(elapsedMilliseconds) - point);
    const double cosine = std::max(groundCosineToLight(point, elapsedMilliseconds), 0.05);
    return std::max(1.5, 10 * texelAngle * distance / cosine);
}

// Each count near a junction and elsewhere.
struct TruthCensus {
    int lit[2] = {}, falseShadow[2] = {}, umbra[2] = {}, lightInUmbra[2] = {};
};

class TruthAgainstGeometry : public testing::TestWithParam<TruthCase> {};

// On the ground, every 8th pixel each way at 24 light angles, where the cone tells lit from
// umbra: away from the junctions a lit point reads at least 0.9, and a point in umbra at most 0.1
// anywhere.
// Near one, the filtered truth may read a lit point darker: its receiver is the ground's plane,
// which runs on under a cube standing on it, so that texels of the footprint that see the
// cube's lit face near its foot fail; what it reads there is printed.
TEST_P(TruthAgainstGeometry, LitAndUmbraReadAsTheGeometrySays) {
    const TruthCase& c = GetParam();
    TechniqueSettings technique = settingsOf(ShadowTechnique::pcf);
    technique.truth = c.truth;
    technique.lightRadius = c.lightRadius;
    TruthCensus census;
    for (int time : lightAngles(24)) {
        const ShadowTermPictures terms = termsAt(technique, demoShadowParameters(), time);
        for (int y = 4; y < kWindowHeight; y += 8) {
            for (int x = 4; x < kWindowWidth; x += 8) {
                SurfacePoint seen;
                if (!surfaceSeenAtPixel(x, y, &seen) || seen.surface != 0) continue;
                if (!terms.counted[indexOf(x, y)]) continue;
                const GroundLighting lighting = groundLightingAt(seen.point, time, c.coneDegrees);
                const float truth = terms.truth[indexOf(x, y)];
                const int near = distanceToJunction(seen.point) < junctionReach(seen.point, time);
                if (lighting.lighting == Lighting::lit) {
                    ++census.lit[near];
                    if (truth < 0.9f) ++census.falseShadow[near];
                } else if (lighting.lighting == Lighting::dark && !lighting.outsideSpot) {
                    ++census.umbra[near];
                    if (truth > 0.1f) ++census.lightInUmbra[near];
                }
            }
        }
    }
    for (int near : {0, 1}) {
        std::printf("%s, %s: %d lit (%d under 0.9), %d umbra (%d over 0.1)\n", c.name,
                    near ? "near a junction" : "elsewhere", census.lit[near],
                    census.falseShadow[near], census.umbra[near], census.lightInUmbra[near]);
    }
    EXPECT_GT(census.lit[0], 10000);
    EXPECT_GT(census.umbra[0], 100);
    EXPECT_EQ(census.falseShadow[0], 0);
    EXPECT_EQ(census.lightInUmbra[0], 0);
    EXPECT_EQ(census.lightInUmbra[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Truth, TruthAgainstGeometry,
                         testing::Values(TruthCase{"filtered", ShadowTruth::filtered, 1.0, 1.3},
                                         TruthCase{"point", ShadowTruth::area, 0.0, 0.5},
                                         TruthCase{"disk", ShadowTruth::area, 1.0, 2.5}),
                         [](const testing::TestParamInfo<TruthCase>& info) {
                             return std::string(info.param.name);
                         });

// pcf over the blur's whole footprint reads what the filtered truth traces: on the ground and
// the cubes' faces more than 1.5 units from a junction, within 0.05 on at least 99 % of the
// pixels the truth counts, at six light angles.
TEST(Techniques, PcfOverTheWholeFootprintIsTheFilteredTruth) {
    TechniqueSettings pcf = settingsOf(ShadowTechnique::pcf);
    pcf.taps = kLargestFootprintSide;
    long pixels = 0;
    long within = 0;
    for (int time : lightAngles(6)) {
        const ShadowTermPictures terms = termsAt(pcf, demoShadowParameters(), time);
        for (int y = 1; y < kWindowHeight; y += 3) {
            for (int x = 1; x < kWindowWidth; x += 3) {
                SurfacePoint seen;
                if (!terms.counted[indexOf(x, y)] || !surfaceSeenAtPixel(x, y, &seen)) continue;
                if (seen.surface == kSphereSurface || distanceToJunction(seen.point) < 1.5) {
                    continue;
                }
                ++pixels;
                if (std::abs(terms.technique[indexOf(x, y)] - terms.truth[indexOf(x, y)]) <= 0.05f)
                    ++within;
            }
        }
    }
    std::printf("pcf within 0.05 of the filtered truth: %ld of %ld pixels\n", within, pixels);
    EXPECT_GT(pixels, 100000);
    EXPECT_GE(static_cast<double>(within), 0.99 * static_cast<double>(pixels));
}

// Chebyshev's bound on the demo's moments, with no cut, against pcf over the same footprint with
// the same weights, in the penumbrae on the ground away from junctions at six light angles: the
// bound is an upper bound on the share pcf counts, so it reads at least pcf's less 0.05 on 99 %
// of the pixels; how far above it lies is printed for the techniques guide.
TEST(Techniques, ChebyshevBoundsPcfFromAbove) {
    ShadowParameters plain = demoShadowParameters();
    plain.steps[static_cast<size_t>(ShadowParameter::bound)] = 0;
    plain.steps[static_cast<size_t>(ShadowParameter::cut)] = 0;
    ASSERT_EQ(bleedCutoff(plain), 0.0);
    TechniqueSettings pcf = settingsOf(ShadowTechnique::pcf);
    pcf.taps = kLargestFootprintSide;
    std::vector<float> above;
    long below = 0;
    for (int time : lightAngles(6)) {
        const ShadowTermPictures filtered = termsAt(pcf, plain, time);
        const ShadowTermPictures vsm = termsAt(settingsOf(ShadowTechnique::vsm), plain, time);
        for (int y = 1; y < kWindowHeight; y += 2) {
            for (int x = 1; x < kWindowWidth; x += 2) {
                const size_t i = indexOf(x, y);
                const float share = filtered.technique[i];
                if (!filtered.counted[i] || share < 0.02f || share > 0.98f) continue;
                SurfacePoint seen;
                if (!surfaceSeenAtPixel(x, y, &seen) || seen.surface != 0) continue;
                if (distanceToJunction(seen.point) < 1.5) continue;
                above.push_back(vsm.technique[i] - share);
                if (vsm.technique[i] < share - 0.05f) ++below;
            }
        }
    }
    ASSERT_GT(above.size(), 1000u);
    std::sort(above.begin(), above.end());
    std::printf(
        "chebyshev over pcf at %zu penumbra pixels: median %+.3f, 90th percentile %+.3f, "
        "%ld under it by more than 0.05\n",
        above.size(), above[above.size() / 2], above[above.size() * 9 / 10], below);
    EXPECT_LE(static_cast<double>(below), 0.01 * static_cast<double>(above.size()));
}

// The techniques' figures at 24 light angles: the pixels each misreads against the filtered
// truth, too light and too dark, the bytes a map texel needs, and the width of its penumbra on
// the ground beside a lower cube's shadow, near the cube and far from it. The width is measured
// across the shadow cast by a vertical edge of one of the two cubes standing on the ground: the
// light sees the edge and its shadow as one line in the map, so the walk goes across that line
// in map texels, from the cube's side out, and reads each technique's term at the ground the
// light's ray through each map point meets. The width is how far apart, in map texels along
// the line's normal, the term crosses 0.1 and 0.9; its median is taken over the crossings found
// where the ground lies 3 to 8 units behind the edge along the light's ray, and 14 and more.

// The lower cubes, 4 wide, standing on the ground, as src/scene/scene.cpp places them.
constexpr double kLowerCubeCentres[2][2] = {{-4.0, -16.0}, {4.0, -16.0}};
constexpr double kLowerCubeTop = 6.0;

// The point on the ground the light's ray through a map point meets.
Vec3 groundUnderMapPoint(double texelX, double texelY, int time) {
    const Vec3 light = lightPositionAt(time);
    const Vec3 ray = lightRayThrough(texelX, texelY, time);
    return light + ((kGroundHeight - light.y) / ray.y) * ray;
}

// One walk across an edge's shadow: the edge's point and the line's outward normal in map
// texels, how far behind the edge the ground lies along the light's ray and how far the edge
// is from the light, and the pixels that show the ground along the walk with each one's place
// along the normal.
struct PenumbraWalk {
    double x = 0, y = 0, normalX = 0, normalY = 0;
    double behind = 0, lightToEdge = 0;
    std::vector<size_t> pixels;
    std::vector<double> along;
};

constexpr double kWalkTexels = 16.0;  // either side of the edge, past the widest footprint's reach

std::vector<PenumbraWalk> penumbraWalks(int time) {
    const Vec3 light = lightPositionAt(time);
    std::vector<PenumbraWalk> walks;
    for (const auto& centre : kLowerCubeCentres) {
        // The cube's two vertical edges the light sees as its outline: the corners leftmost and
        // rightmost in the map, halfway up.
        double corner[2][2] = {};
        double extreme[2] = {1e30, -1e30};
        for (double dx : {-2.0, 2.0}) {
            for (double dz : {-2.0, 2.0}) {
                double tx = 0, ty = 0;
                shadowMapTexelOf({centre[0] + dx, 4.0, centre[1] + dz}, time, &tx, &ty);
                if (tx < extreme[0]) extreme[0] = tx, corner[0][0] = dx, corner[0][1] = dz;
                if (tx > extreme[1]) extreme[1] = tx, corner[1][0] = dx, corner[1][1] = dz;
            }
        }
        for (int side : {0, 1}) {
            const double cx = centre[0] + corner[side][0];
            const double cz = centre[1] + corner[side][1];
            double bottomX = 0, bottomY = 0, topX = 0, topY = 0;
            shadowMapTexelOf({cx, kGroundHeight, cz}, time, &bottomX, &bottomY);
            shadowMapTexelOf({cx, kLowerCubeTop, cz}, time, &topX, &topY);
            const double run = std::hypot(topX - bottomX, topY - bottomY);
            const double outward = side == 0 ? -1.0 : 1.0;
            double normalX = (topY - bottomY) / run;
            double normalY = -(topX - bottomX) / run;
            if (normalX * outward < 0) normalX = -normalX, normalY = -normalY;
            for (double height = kGroundHeight + 0.2; height < kLowerCubeTop - 0.1; height += 0.1) {
                const Vec3 edge{cx, height, cz};
                PenumbraWalk walk;
                shadowMapTexelOf(edge, time, &walk.x, &walk.y);
                walk.normalX = normalX;
                walk.normalY = normalY;
                walk.lightToEdge = length(edge - light);
                walk.behind = length(groundUnderMapPoint(walk.x, walk.y, time) - edge);
                for (double t = -kWalkTexels; t <= kWalkTexels; t += 0.25) {
                    const Vec3 ground =
                        groundUnderMapPoint(walk.x + t * normalX, walk.y + t * normalY, time);
                    double px = 0, py = 0;
                    if (!windowPixelOf(ground, &px, &py)) continue;
                    const int x = static_cast<int>(px);
                    const int y = static_cast<int>(py);
                    SurfacePoint seen;
                    if (!surfaceSeenAtPixel(x, y, &seen) || seen.surface != 0) continue;
                    if (length(seen.point - ground) > 0.5) continue;
                    if (!walk.pixels.empty() && walk.pixels.back() == indexOf(x, y)) continue;
                    double tx = 0, ty = 0;
                    shadowMapTexelOf(seen.point, time, &tx, &ty);
                    walk.pixels.push_back(indexOf(x, y));
                    walk.along.push_back((tx - walk.x) * normalX + (ty - walk.y) * normalY);
                }
                walks.push_back(walk);
            }
        }
    }
    return walks;
}

// The samples in order along the walk.
void sortAlong(std::vector<double>* along, std::vector<double>* values) {
    std::vector<size_t> order(along->size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return (*along)[a] < (*along)[b]; });
    std::vector<double> sortedAlong, sortedValues;
    for (size_t i : order) {
        sortedAlong.push_back((*along)[i]);
        sortedValues.push_back((*values)[i]);
    }
    *along = sortedAlong;
    *values = sortedValues;
}

// Where a profile rising from dark to lit crosses 0.1 and then 0.9, linearly between samples;
// false unless it starts at or under 0.1 and ends at or over 0.9.
bool tenToNinety(const std::vector<double>& along, const std::vector<double>& values, double* low,
                 double* high) {
    if (values.size() < 8 || values.front() > 0.1 || values.back() < 0.9) return false;
    size_t rise = 1;
    while (values[rise] < 0.9) ++rise;
    size_t start = rise - 1;
    while (values[start] > 0.1) --start;
    auto crossing = [&](size_t i, double level) {
        return along[i] +
               (level - values[i]) / (values[i + 1] - values[i]) * (along[i + 1] - along[i]);
    };
    *low = crossing(start, 0.1);
    *high = crossing(rise - 1, 0.9);
    return true;
}

// The 10 to 90 % width of a filtered step in map texels, from the footprint's weights along x
// (the edges' lines run within a few degrees of the map's y): the share of the N x N window of
// the footprint, N at most its side, that lies on the lit side of an edge, as the lookup moves
// across it, with a cut's rescaling of the share where a cut applies. Averaged over four places
// of the edge within a texel.
double footprintTenToNinety(int taps, double cut) {
    const FootprintKernel kernel = footprintKernel(blurReach(demoShadowParameters()));
    const int side = std::min(taps, footprintSide(kernel));
    double widths = 0;
    for (double edge : {0.0, 0.25, 0.5, 0.75}) {
        double low = 0, high = 0;
        bool belowLow = true;
        for (double p = edge - 20; p < edge + 20; p += 0.01) {
            const int first = static_cast<int>(std::floor(p - 0.5 * side + 0.5));
            double lit = 0, all = 0;
            for (int k = first; k < first + side; ++k) {
                const double w = footprintWeight(kernel, KernelAxis::x, p, k);
                all += w;
                if (k + 0.5 > edge) lit += w;
            }
            const double share = std::clamp((lit / all - cut) / (1 - cut), 0.0, 1.0);
            if (belowLow && share >= 0.1) low = p, belowLow = false;
            if (share >= 0.9) {
                high = p;
                break;
            }
        }
        widths += (high - low) / 4;
    }
    return widths;
}

// The 10 to 90 % width of a straight edge's shadow of a disk light of radius 1, as the angle
// the disk spans across the edge: twice the distance from the disk's centre of the chord that
// cuts off a tenth of its area.
double diskTenToNinety() {
    double low = 0, high = 1;
    for (int i = 0; i < 60; ++i) {
        const double h = (low + high) / 2;
        const double share = (std::acos(h) - h * std::sqrt(1 - h * h)) / kPi;
        (share > 0.1 ? low : high) = h;
    }
    return 2 * low;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// How a technique's penumbra should be as wide: a step, within a texel; the footprint's filtered
// step (as wide behind the edge as near it, in map texels); at most that, where the lookup
// sharpens it (esm's exponential weighs the footprint's texels that lie behind the receiver's
// depth, as the ground does on its side away from the light, more than the rest, so its share
// reaches full light before the footprint has cleared the edge); a disk light's, which widens
// with the distance behind the edge.
enum class Penumbra { step, footprint, sharpenedFootprint, disk };

struct FigureCase {
    const char* name;
    TechniqueSettings technique;
    bool chebyshevOnly;  // the demo's parameters with Chebyshev's bound alone
    int bytesNeeded;     // a texel of the light pass's map, as the technique reads it
    int bytesStored;     // as this tool stores it
    Penumbra penumbra;
};

std::ostream& operator<<(std::ostream& out, const FigureCase& c) { return out << c.name; }

TechniqueSettings withTaps(int taps) {
    TechniqueSettings pcf = settingsOf(ShadowTechnique::pcf);
    pcf.taps = taps;
    return pcf;
}

TechniqueSettings areaTruth(double radius) {
    TechniqueSettings truth = settingsOf(ShadowTechnique::vsm);
    truth.truth = ShadowTruth::area;
    truth.lightRadius = radius;
    return truth;
}

class TechniqueFigures : public testing::TestWithParam<FigureCase> {};

TEST_P(TechniqueFigures, MisreadPixelsAndPenumbraWidths) {
    const FigureCase& c = GetParam();
    ShadowParameters parameters = demoShadowParameters();
    if (c.chebyshevOnly) {
        parameters.steps[static_cast<size_t>(ShadowParameter::bound)] = 0;
        ASSERT_EQ(shadowBound(parameters), ShadowBound::chebyshev);
    }
    const bool disk = c.penumbra == Penumbra::disk;
    ErrorCounts errors;
    // Each band's widths in texels, and in world units along the ground; for the disk, each
    // width over what the disk's geometry gives at that crossing.
    std::vector<double> texels[2], units[2], overGeometry[2], geometry[2];
    for (int time : lightAngles(24)) {
        const ShadowTermPictures terms = termsAt(c.technique, parameters, time);
        const ErrorCounts counts = countErrors(terms);
        errors.counted += counts.counted;
        errors.tooLight += counts.tooLight;
        errors.tooDark += counts.tooDark;
        const std::vector<float>& term = disk ? terms.truth : terms.technique;
        for (const PenumbraWalk& walk : penumbraWalks(time)) {
            const int band = walk.behind >= 3 && walk.behind < 8 ? 0 : walk.behind >= 14 ? 1 : -1;
            if (band < 0) continue;
            std::vector<double> along, values;
            for (size_t i = 0; i < walk.pixels.size(); ++i) {
                if (!terms.counted[walk.pixels[i]]) continue;
                along.push_back(walk.along[i]);
                values.push_back(term[walk.pixels[i]]);
            }
            sortAlong(&along, &values);
            double low = 0, high = 0;
            if (!tenToNinety(along, values, &low, &high)) continue;
            const Vec3 lowGround =
                groundUnderMapPoint(walk.x + low * walk.normalX, walk.y + low * walk.normalY, time);
            const Vec3 highGround = groundUnderMapPoint(walk.x + high * walk.normalX,
                                                        walk.y + high * walk.normalY, time);
            texels[band].push_back(high - low);
            units[band].push_back(length(highGround - lowGround));
            const double diskTexels = diskTenToNinety() * c.technique.lightRadius * walk.behind /
                                      (walk.lightToEdge * (walk.lightToEdge + walk.behind)) /
                                      mapTexelAngle();
            geometry[band].push_back(diskTexels);
            overGeometry[band].push_back((high - low) / diskTexels);
        }
    }
    const double share = 100.0 / static_cast<double>(errors.counted);
    if (disk) {
        std::printf("%s, light radius %.1f\n", c.name, c.technique.lightRadius);
    } else {
        std::printf(
            "%s: of %ld pixels, %ld too light by > 0.1 (%.2f %%), %ld too dark (%.2f %%); "
            "%d bytes a texel (stored in %d)\n",
            c.name, errors.counted, errors.tooLight, errors.tooLight * share, errors.tooDark,
            errors.tooDark * share, c.bytesNeeded, c.bytesStored);
    }
    for (int band : {0, 1}) {
        std::printf("  penumbra %s: %.2f texels, %.2f units (median of %zu crossings)",
                    band == 0 ? "3 to 8 units behind the edge" : "14 and more units behind",
                    median(texels[band]), median(units[band]), texels[band].size());
        if (disk) std::printf("; the disk's geometry gives %.2f", median(geometry[band]));
        std::printf("\n");
        ASSERT_GE(texels[band].size(), 20u);
    }
    const double near = median(texels[0]);
    const double far = median(texels[1]);
    if (c.penumbra == Penumbra::step) {
        // The comparison steps between two neighbouring pixels, which lie less than a texel apart
        // across the edge.
        EXPECT_LE(near, 1.0);
        EXPECT_LE(far, 1.0);
    } else if (c.penumbra != Penumbra::disk) {
        // The filtered step's width, give or take a third: the edges' slant in the map, the
        // interpolation between pixels over a few texels, and how each bound reads the step.
        const bool cut = c.technique.technique == ShadowTechnique::vsm;
        const int taps = c.technique.technique == ShadowTechnique::pcf ? c.technique.taps
                                                                       : kLargestFootprintSide;
        const double expected = footprintTenToNinety(taps, cut ? bleedCutoff(parameters) : 0.0);
        std::printf("  the footprint's filtered step: %.2f texels\n", expected);
        if (c.penumbra == Penumbra::footprint) {
            EXPECT_NEAR(near / expected, 1.0, 1.0 / 3);
            EXPECT_NEAR(far / expected, 1.0, 1.0 / 3);
        } else {
            // Sharpened, but still wider than a step's texel.
            EXPECT_LT(std::max(near, far), expected * 4 / 3);
            EXPECT_GT(std::min(near, far), 1.0);
        }
        // A map's penumbra does not widen behind the caster.
        EXPECT_LT(far / near, 1.25);
    } else {
        EXPECT_NEAR(median(overGeometry[0]), 1.0, 1.0 / 3);
        EXPECT_NEAR(median(overGeometry[1]), 1.0, 1.0 / 3);
        // A disk light's penumbra widens with the distance behind the caster: the geometry
        // gives more than twice the width far behind it as near, and the measured widths
        // widen by more than half again, where no map's widens by a quarter.
        EXPECT_GT(median(geometry[1]), 2 * median(geometry[0]));
        EXPECT_GT(far / near, 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Techniques, TechniqueFigures,
    testing::Values(
        FigureCase{"hard", settingsOf(ShadowTechnique::hard), false, 4, 16, Penumbra::step},
        FigureCase{"pcf", settingsOf(ShadowTechnique::pcf), false, 4, 16, Penumbra::footprint},
        FigureCase{"pcf_whole_footprint", withTaps(kLargestFootprintSide), false, 4, 16,
                   Penumbra::footprint},
        FigureCase{"vsm", settingsOf(ShadowTechnique::vsm), false, 12, 12, Penumbra::footprint},
        FigureCase{"vsm_chebyshev", settingsOf(ShadowTechnique::vsm), true, 12, 12,
                   Penumbra::footprint},
        FigureCase{"esm", settingsOf(ShadowTechnique::esm), false, 4, 16,
                   Penumbra::sharpenedFootprint},
        FigureCase{"evsm", settingsOf(ShadowTechnique::evsm), false, 16, 16, Penumbra::footprint},
        FigureCase{"msm", settingsOf(ShadowTechnique::msm), false, 16, 16, Penumbra::footprint},
        FigureCase{"area_truth", areaTruth(2.0), false, 0, 0, Penumbra::disk}),
    [](const testing::TestParamInfo<FigureCase>& info) { return std::string(info.param.name); });

// Where Chebyshev's bound alone lets light into the overlapping shadows at 2.0 to 2.1 s (the
// ground pixels inside the spot, in an object's shadow, that it reads lighter than the filtered
// truth by more than 0.1), the light msm lets through beyond the truth, summed, is less. Those
// pixels are two short streaks a moment, in the penumbrae on the ground just behind the two
// lower cubes' feet, where the cube's face stands a texel's rise or less in front of the ground:
// msm's receiver, moved towards the light so that lit slopes do not shadow themselves, must not
// be moved there.
TEST(Techniques, MsmBleedsLessThanChebyshevWhereShadowsOverlap) {
    ShadowParameters chebyshev = demoShadowParameters();
    chebyshev.steps[static_cast<size_t>(ShadowParameter::bound)] = 0;
    ASSERT_EQ(shadowBound(chebyshev), ShadowBound::chebyshev);
    double msmBleed = 0;
    double chebyshevBleed = 0;
    int pixels = 0;
    for (int time : {2000, 2050, 2100}) {
        const ShadowTermPictures msm =
            termsAt(settingsOf(ShadowTechnique::msm), demoShadowParameters(), time);
        const ShadowTermPictures vsm = termsAt(settingsOf(ShadowTechnique::vsm), chebyshev, time);
        for (int y = 0; y < kWindowHeight; ++y) {
            for (int x = 0; x < kWindowWidth; ++x) {
                const size_t i = indexOf(x, y);
                const float truth = msm.truth[i];
                if (!msm.counted[i] || vsm.technique[i] - truth <= kErrorCountMargin) continue;
                SurfacePoint seen;
                if (!surfaceSeenAtPixel(x, y, &seen) || seen.surface != 0) continue;
                const GroundLighting lighting = groundLightingAt(seen.point, time, 0.0);
                if (lighting.occluders < 1 || lighting.outsideSpot) continue;
                ++pixels;
                msmBleed += std::max(0.0f, msm.technique[i] - truth);
                chebyshevBleed += vsm.technique[i] - truth;
            }
        }
    }
    std::printf(
        "over %d pixels Chebyshev bleeds at: msm lets through %.1f, chebyshev %.1f beyond "
        "the truth\n",
        pixels, msmBleed, chebyshevBleed);
    // Two streaks a moment, each some 15 pixels long: the sums are over them, not a few strays.
    EXPECT_GT(pixels, 60);
    EXPECT_LT(msmBleed, chebyshevBleed);
}

struct RedrawCase {
    const char* name;
    ShadowTechnique technique;
    PipelineView view;
};

std::ostream& operator<<(std::ostream& out, const RedrawCase& c) { return out << c.name; }

class TechniqueRedraws : public testing::TestWithParam<RedrawCase> {};

// A state drawn, then another technique's error view, then the state again: the two pictures are
// the same to the bit, so nothing one technique's passes leave behind reaches another's.
TEST_P(TechniqueRedraws, ToTheBitAfterAnotherTechnique) {
    ASSERT_TRUE(preparePipelineViews("velmora_gl_tests"));
    const RedrawCase& c = GetParam();
    const ShadowParameters parameters = demoShadowParameters();
    const TechniqueSettings technique = settingsOf(c.technique);
    TechniqueSettings other = settingsOf(
        c.technique == ShadowTechnique::msm ? ShadowTechnique::hard : ShadowTechnique::msm);
    ASSERT_TRUE(prepareLightingForView(c.view));
    drawPipelineViewUnswapped(c.view, parameters, technique, 2000, demoCameraView());
    const Picture first = readWindowPicture();
    drawPipelineViewUnswapped(PipelineView::error, parameters, other, 5000, demoCameraView());
    drawPipelineViewUnswapped(c.view, parameters, technique, 2000, demoCameraView());
    const Picture again = readWindowPicture();
    ASSERT_EQ(first.rgb.size(), again.rgb.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.rgb.size(); ++i) differing += first.rgb[i] != again.rgb[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Techniques, TechniqueRedraws,
    testing::Values(RedrawCase{"hard", ShadowTechnique::hard, PipelineView::frame},
                    RedrawCase{"pcf", ShadowTechnique::pcf, PipelineView::frame},
                    RedrawCase{"vsm", ShadowTechnique::vsm, PipelineView::frame},
                    RedrawCase{"esm", ShadowTechnique::esm, PipelineView::frame},
                    RedrawCase{"evsm", ShadowTechnique::evsm, PipelineView::frame},
                    RedrawCase{"msm", ShadowTechnique::msm, PipelineView::visibility},
                    RedrawCase{"truth", ShadowTechnique::pcf, PipelineView::truth},
                    RedrawCase{"error", ShadowTechnique::evsm, PipelineView::error}),
    [](const testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

}  // namespace
