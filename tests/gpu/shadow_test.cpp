#include "blur_kernel.h"
#include "gl_test_window.h"
#include "ground_probes.h"
#include "pipeline_views/pipeline_views.h"
#include "reference_bound.h"
#include "shadow_measures.h"

#include "window/live_uniforms.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/spot_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Light angles around the circle, a few seconds apart.
const int kElapsedTimes[] = {0, 2000, 4500, 7400, 10000, 12000};

std::vector<GroundProbe> probeFrame(int elapsedMilliseconds, int spacing) {
    drawFramesAt(elapsedMilliseconds);
    const Picture picture = readWindowPicture();
    return probeGround(elapsedMilliseconds, spacing,
                       [&](int x, int y) { return picture.at(x, y)[0]; });
}

AngleFigures measureAngle(int elapsedMilliseconds) {
    return classifyProbes(probeFrame(elapsedMilliseconds, 8));
}

// Lit ground reads as lit and umbrae and ground outside the spot read as dark, at several
// light angles: shadows that were missing, mirrored, offset or cast from another angle
// would turn classes over wholesale.
TEST(Shadows, FallWhereTheGeometryPutsThem) {
    int lit = 0, dark = 0, misread = 0;
    std::vector<double> litValues, darkValues;
    for (int elapsed : kElapsedTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const AngleFigures figures = measureAngle(elapsed);
        // Shadow is dark: under a quarter of the ground's own grey in linear light.
        EXPECT_LT(figures.darkLevel, 0.25 * kGroundGrey);
        EXPECT_GT(figures.lit, 100);
        EXPECT_GT(figures.dark, 100);
        EXPECT_LT(figures.misread, std::max(3, (figures.lit + figures.dark) / 50));
        lit += figures.lit;
        dark += figures.dark;
        misread += figures.misread;
        litValues.insert(litValues.end(), figures.litValues.begin(), figures.litValues.end());
        darkValues.insert(darkValues.end(), figures.darkValues.begin(), figures.darkValues.end());
        std::printf("  %5d ms: %4d lit, %4d dark, %3d misread, dark level %.3f, lit median %.3f\n",
                    elapsed, figures.lit, figures.dark, figures.misread, figures.darkLevel,
                    median(figures.litValues));
    }
    const double misreadShare = static_cast<double>(misread) / (lit + dark);
    const double contrast = median(litValues) / median(darkValues);
    std::printf("  all: %.2f %% misread, lit / shadow medians %.2f\n", 100 * misreadShare,
                contrast);
    EXPECT_LT(misreadShare, 0.01);
    EXPECT_GE(contrast, 3.0);
}

// Across the sphere's shadow edge the blurred moments give a gradual penumbra: ground right
// at the silhouette, as the light sees it, takes values between shadow and light.
TEST(Shadows, PenumbraIsSoft) {
    int between = 0;
    int band = 0;
    for (int elapsed : kElapsedTimes) {
        const std::vector<GroundProbe> probes = probeFrame(elapsed, 2);
        const double darkLevel = shadowLevel(probes);
        const double perCosine = lightPerCosine(probes, darkLevel);
        for (const GroundProbe& probe : probes) {
            const GroundLighting& l = probe.lighting;
            const bool inPool = !l.outsideSpot && l.lighting != Lighting::dark && l.occluders <= 1;
            const bool atSilhouette = std::fabs(l.sphereClearanceDegrees) < 0.2 &&
                                      l.cubeClearanceDegrees > kFootprintDegrees;
            if (!inPool || !atSilhouette) continue;
            ++band;
            const double fullLight = perCosine * probe.cosine;
            const double excess = probe.light - darkLevel;
            if (excess > 0.05 * fullLight && excess < 0.85 * fullLight) ++between;
        }
    }
    std::printf("  penumbra: %d of %d silhouette points between shadow and light\n", between, band);
    EXPECT_GT(band, 30);
    EXPECT_GT(between, band * 6 / 10);
}

// The light angles the README's pictures and the figures below are taken at.
const int kPictureTimes[] = {0, 1600, 3100, 4700, 8000, 12000};

// The light angles the penumbrae are measured at: the README's, and three where shadows
// overlap.
const int kEdgeTimes[] = {0, 1600, 2100, 3100, 4700, 8000, 9400, 9700, 12000};

// The lighting shader's cut: shares of the light below it read as full shadow.
constexpr double kLightingCutoff = 0.1;

// The shadows' edges are as soft as the blur makes them and the same along both axes of the
// shadow map. The floor is the filter's rise between two level depths less an allowance: 15 %
// along x, where the ground's depth changes little across an edge, and 30 % along y, where
// on the grazing ground it falls towards the light by 0.3 to 1.7 units a texel (the light's
// rays meet the ground at 8 to 17 degrees) and the ground between a point and the edge,
// nearer to the light than the point, counts as occluding to the bound.
TEST(Shadows, PenumbraIsWideAndEvenAlongBothMapAxes) {
    constexpr size_t kEnoughSamples = 150;
    const double floorX = 0.85 * filteredEdgeRise(MapAxis::x, kLightingCutoff);
    const double floorY = 0.7 * filteredEdgeRise(MapAxis::y, kLightingCutoff);
    std::printf("  floors: %.2f texels along x, %.2f along y\n", floorX, floorY);
    int measured = 0;
    for (int elapsed : kEdgeTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const PenumbraWidths w = measurePenumbra(probeFrame(elapsed, 2), elapsed);
        std::printf("  %5d ms: penumbra %.2f texels along x (%zu samples), %.2f along y (%zu)\n",
                    elapsed, w.alongX, w.samplesX, w.alongY, w.samplesY);
        if (w.samplesX >= kEnoughSamples) {
            EXPECT_GE(w.alongX, floorX);
        }
        if (w.samplesY >= kEnoughSamples) {
            EXPECT_GE(w.alongY, floorY);
        }
        if (w.samplesX < kEnoughSamples || w.samplesY < kEnoughSamples) continue;
        ++measured;
        EXPECT_LE(std::max(w.alongX, w.alongY), 1.25 * std::min(w.alongX, w.alongY));
    }
    EXPECT_GE(measured, 6);
}

// The light angles where two casters' shadows overlap on the ground, and so where Chebyshev's
// bound alone lets light through: the front cube's and the sphere's from 2 to 4.2 s and more
// faintly near 9.4 to 9.9 s; with angles where the overlaps are small or none.
const int kOverlapTimes[] = {0, 2000, 2100, 3100, 4200, 4500, 7400, 9400, 9700, 9900, 10000, 12000};
const int kBleedingTimes[] = {2000, 2100, 3100, 4200, 9400, 9700, 9900};

// Switches the lighting shader to its shadow term alone, as the visibility view draws it,
// or back to the shaded frame.
void showShadowTermAlone(bool alone) {
    ASSERT_TRUE(prepareLightingForView(alone ? PipelineView::visibility : PipelineView::frame));
}

DeepUmbrae deepUmbraeAt(int elapsedMilliseconds) {
    drawFramesAt(elapsedMilliseconds);
    const Picture picture = readWindowPicture();
    showShadowTermAlone(true);
    drawFramesAt(elapsedMilliseconds);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    return deepUmbrae(
        elapsedMilliseconds, [&](int x, int y) { return picture.at(x, y)[0]; },
        [&](int x, int y) { return shadowTerm.at(x, y)[0]; });
}

// Where the shadows of two objects overlap, the Chebyshev bound is at its loosest: ground in
// the deep shadow of both reads as deep as ground in the shadow of one, within 2 of the
// picture's 255 levels, with a shadow term at most the lighting's cut, at every angle; and
// the deep shadow of one object is as dark as the ground outside the spot. At the angles
// where the shadows overlap most, enough points lie in both.
TEST(Shadows, UmbraeOfOverlappingCastersAreAsDeepAsSingleOnes) {
    constexpr double kLevel = 1.0 / 255;
    size_t overlapping = 0;
    for (int elapsed : kOverlapTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const DeepUmbrae umbrae = deepUmbraeAt(elapsed);
        ASSERT_GT(umbrae.single.size(), 30u);
        const double single = median(umbrae.single);
        EXPECT_NEAR(single, umbrae.outsideSpot, kLevel);
        double brightest = 0, strongestTerm = 0;
        for (size_t n = 0; n < umbrae.overlap.size(); ++n) {
            brightest = std::max(brightest, umbrae.overlap[n]);
            strongestTerm = std::max(strongestTerm, umbrae.overlapShadowTerm[n]);
        }
        std::printf(
            "  %5d ms: single umbra %5.1f of 255 (%zu points), overlap median %5.1f, "
            "brightest %5.1f, largest shadow term %.2f (%zu points)\n",
            elapsed, single * 255, umbrae.single.size(), median(umbrae.overlap) * 255,
            brightest * 255, strongestTerm, umbrae.overlap.size());
        if (std::find(std::begin(kBleedingTimes), std::end(kBleedingTimes), elapsed) !=
            std::end(kBleedingTimes)) {
            EXPECT_GT(umbrae.overlap.size(), 20u);
        }
        overlapping += umbrae.overlap.size();
        if (umbrae.overlap.empty()) continue;
        EXPECT_LE(brightest, single + 2 * kLevel);
        EXPECT_LE(strongestTerm, kLightingCutoff);
    }
    EXPECT_GT(overlapping, 300u);
}

// Points a little way from each concave junction, on both faces: the lower cubes' tops beside
// the top cube's sides and those sides above them, the ground beside the lower cubes' walls and
// the walls above it, the ground round the sphere's rim and the sphere above it. Offsets of 0.3
// to 1.4 units, three to fourteen texels at the light's distance of some 50 units.
std::vector<Vec3> creaseCandidates() {
    const double offsets[] = {0.3, 0.6, 1.0, 1.4};
    std::vector<Vec3> points;
    for (double d : offsets) {
        for (double along = -1.8; along <= 1.8; along += 0.3) {
            for (double side : {-1.0, 1.0}) {
                points.push_back({2 * side + side * d, 6, -16 + along});
                points.push_back({2 * side, 6 + d, -16 + along});
                const double wallX[] = {4 * side - 2, 4 * side + 2};
                for (double x : wallX) {
                    const double out = x > 4 * side ? 1.0 : -1.0;
                    points.push_back({x + out * d, kGroundHeight, -16 + along});
                    points.push_back({x, kGroundHeight + d, -16 + along});
                }
                for (double z : {-18.0, -14.0}) {
                    const double out = z > -16 ? 1.0 : -1.0;
                    points.push_back({4 * side + along, kGroundHeight, z + out * d});
                    points.push_back({4 * side + along, kGroundHeight + d, z});
                }
            }
        }
        const double rim = std::sqrt(16.0 - 1.0);
        const double height = kGroundHeight + d;
        const double sphereRadiusThere = std::sqrt(16.0 - (height - 3) * (height - 3));
        for (int step = 0; step < 48; ++step) {
            const double angle = step * 2 * 3.14159265358979 / 48;
            points.push_back(
                {(rim + d) * std::cos(angle), kGroundHeight, (rim + d) * std::sin(angle)});
            points.push_back(
                {sphereRadiusThere * std::cos(angle), height, sphereRadiusThere * std::sin(angle)});
        }
    }
    return points;
}

// Whether every ray from a point to the light and to a ring round it, as wide as the filter's
// footprint seen from the point, misses every object: the point lies outside every true shadow
// and its penumbra.
bool clearOfShadow(Vec3 point, Vec3 normal, int elapsedMilliseconds) {
    constexpr double kConeDegrees = 1.0;
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    const Vec3 start = point + 1e-3 * normal;
    const Vec3 toLight = normalized(light - start);
    const Vec3 side = normalized(cross(toLight, Vec3{0, 1, 0}));
    const Vec3 up = cross(side, toLight);
    const double spread = std::tan(kConeDegrees * 3.14159265358979 / 180);
    for (int step = 0; step <= 12; ++step) {
        const double angle = step * 2 * 3.14159265358979 / 12;
        const double reach = step == 12 ? 0.0 : spread;
        const Vec3 direction =
            normalized(toLight + reach * std::cos(angle) * side + reach * std::sin(angle) * up);
        Vec3 hit{};
        if (firstHitFrom(start, direction, 0, &hit) == FirstHit::object &&
            length(hit - start) < length(light - start)) {
            return false;
        }
    }
    return true;
}

// Makes the following frames draw with the bound, every other parameter as given, at the demo's
// value unless told.
void useBound(ShadowBound bound, ShadowParameters parameters = demoShadowParameters()) {
    parameters.steps[static_cast<size_t>(ShadowParameter::bound)] = static_cast<size_t>(bound);
    setParameterUniforms(parameters);
}

struct CreaseFigures {
    int probes = 0, dark = 0;
    double worst = 1;
};

// The shadow term the visibility view draws at the camera's pixels on the creases' probes that
// the geometry puts in full light: faces turned to the light by more than 10 degrees, seen by
// the camera, inside the spot, clear of every shadow's footprint.
CreaseFigures creaseFiguresAt(int elapsedMilliseconds) {
    showShadowTermAlone(true);
    drawFramesAt(elapsedMilliseconds);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    CreaseFigures figures;
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    for (const Vec3& candidate : creaseCandidates()) {
        double pixelX = 0, pixelY = 0;
        if (!windowPixelOf(candidate, &pixelX, &pixelY)) continue;
        const int x = static_cast<int>(std::floor(pixelX));
        const int y = static_cast<int>(std::floor(pixelY));
        Vec3 seen{};
        const FirstHit hit = firstHitAlong(cameraRayThrough(x, y), 0, &seen);
        if (hit == FirstHit::nothing || length(seen - candidate) > 0.1) continue;
        const Vec3 normal = hit == FirstHit::ground ? Vec3{0, 1, 0} : objectNormalAt(seen);
        if (dot(normal, normalized(light - seen)) < std::sin(10 * 3.14159265358979 / 180)) continue;
        if (hit == FirstHit::ground ? groundLightingAt(seen, elapsedMilliseconds, 2).outsideSpot
                                    : !lightReachesSurface(seen, elapsedMilliseconds, 2)) {
            continue;
        }
        if (!clearOfShadow(seen, normal, elapsedMilliseconds)) continue;
        const double term = shadowTerm.at(x, y)[0];
        ++figures.probes;
        if (term < 0.9) ++figures.dark;
        figures.worst = std::min(figures.worst, term);
    }
    return figures;
}

// The light angles where the creases read darkest, with others round the circle.
const int kCreaseTimes[] = {2090, 3140, 4710, 5240, 6280,  6810,
                            7330, 7850, 8900, 9420, 10470, 12040};

// Where two faces meet, the filter's footprint takes in the other face, in front of the
// receiver's plane in the map, which the bleed-free bound reads as a caster. The crease test
// lifts it: of the probes the geometry lights near a junction, those reading more than 0.1
// short of full light fall to a quarter or fewer over the circle, and at no angle grow. What
// stays is where a caster stands a few units off (the gap under the top cube, the ground
// beside the sphere's shadow), which the moments cannot tell from a crease.
TEST(Shadows, CreasesOutsideEveryShadowReadAsLit) {
    int probes = 0, darkBefore = 0, darkAfter = 0;
    for (int elapsed : kCreaseTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        useBound(ShadowBound::bleedFree);
        const CreaseFigures before = creaseFiguresAt(elapsed);
        useBound(ShadowBound::creaseFree);
        const CreaseFigures after = creaseFiguresAt(elapsed);
        std::printf(
            "  %5d ms: %d crease probes; below 0.9: %d bleed-free (darkest %.2f), %d crease-free "
            "(darkest %.2f)\n",
            elapsed, after.probes, before.dark, before.worst, after.dark, after.worst);
        EXPECT_GT(after.probes, 20);
        EXPECT_LE(after.dark, before.dark);
        probes += after.probes;
        darkBefore += before.dark;
        darkAfter += after.dark;
    }
    setParameterUniforms(demoShadowParameters());
    EXPECT_GT(probes, 1000);
    EXPECT_LE(4 * darkAfter, darkBefore);
}

// Twenty-four light angles round the circle, a twelfth of a second apart on the light's clock
// of one radian every two seconds: 2.09, 5.24, 6.28, 7.85, 9.42 and 12.04 s among them.
std::vector<int> circleTimes() {
    std::vector<int> times;
    for (int step = 0; step < 24; ++step) {
        times.push_back(static_cast<int>(std::lround(step * 4000 * 3.14159265358979 / 24)));
    }
    return times;
}

// Where the surfaces meet, what the geometry says of each pixel the camera sees within this
// reach of a junction: a face turned to the light by more than 10 degrees, seen whole by the
// pixel and its four neighbours, inside the spot, and either lit with no point of its own
// surface in shadow within the filter's footprint in the map (where another object covers the
// surface, the point of the object in its place) and more than a texel from the junction; or
// in true umbra, every ray the footprint takes stopped by an object before the face's plane;
// or in shadow itself with light in its footprint, a penumbra, which is only counted.
constexpr double kJunctionReach = 1.5;
enum class JunctionTruth { neither, lit, umbra, penumbraInShadow };
struct JunctionPixel {
    int x = 0, y = 0;
    JunctionTruth truth = JunctionTruth::neither;
};

// Where each surface lies in shadow as the light's rays through the map's texels meet it (where
// another object covers the surface, the point of that object in its place), and where the
// map lies outside the spot, for counting them in a point's footprint.
struct SurfaceShadows {
    std::vector<TexelGrid> bySurface;
    TexelGrid outsideSpot;
};

bool outsideTheSpot(double texelX, double texelY) {
    return spotRadiusAt(texelX, texelY) > std::cos(3.14159265358979 / 32);
}

SurfaceShadows surfaceShadowsAt(int elapsedMilliseconds) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    const Vec3 light = view.position;
    SurfaceShadows shadows;
    for (int surface = 0; surface <= kSphereSurface; ++surface) {
        shadows.bySurface.push_back(texelGridOf(1, [&](double i, double j) {
            const Vec3 ray = lightRayThrough(i, j, view);
            SurfacePoint q;
            if (!rayMeetsSurface(light, ray, surface, &q.point)) return false;
            q.normal = surface == 0 ? Vec3{0, 1, 0} : objectNormalAt(q.point);
            coveringSurfaceAlong(light, ray, q.point, &q);
            return objectBetweenLightAnd(q.point, q.normal, light);
        }));
    }
    shadows.outsideSpot = texelGridOf(1, outsideTheSpot);
    return shadows;
}

JunctionTruth junctionTruthOf(const SurfacePoint& seen, const SurfaceShadows& shadows,
                              int elapsedMilliseconds) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    const Vec3 light = view.position;
    if (dot(seen.normal, normalized(light - seen.point)) < std::sin(10 * 3.14159265358979 / 180))
        return JunctionTruth::neither;
    double texelX = 0, texelY = 0;
    if (!shadowMapTexelOf(seen.point, elapsedMilliseconds, &texelX, &texelY) ||
        outsideTheSpot(texelX, texelY))
        return JunctionTruth::neither;
    const int r = kFootprintTexels;
    const int i = static_cast<int>(std::floor(texelX));
    const int j = static_cast<int>(std::floor(texelY));
    if (!objectBetweenLightAnd(seen.point, seen.normal, light)) {
        // Within a texel of the junction the map cannot tell on which face of it a point lies.
        const double cosine = dot(seen.normal, normalized(light - seen.point));
        const double texel = length(light - seen.point) * 2 * std::tan(3.14159265358979 / 8) /
                             kShadowMapHeight / cosine;
        if (distanceToJunction(seen.point) < texel) return JunctionTruth::neither;
        const int shadowed =
            shadows.bySurface[seen.surface].count(i - r, j - r, i + r + 1, j + r + 1) +
            shadows.outsideSpot.count(i - r, j - r, i + r + 1, j + r + 1);
        return shadowed == 0 ? JunctionTruth::lit : JunctionTruth::neither;
    }
    // In shadow, and every ray of the footprint stopped by an object before the face's plane:
    // another surface just in front of it, as at a crease, casts no shadow on it.
    for (int dj = -r; dj <= r; ++dj) {
        for (int di = -r; di <= r; ++di) {
            if (outsideTheSpot(i + di + 0.5, j + dj + 0.5)) continue;
            const Vec3 ray = lightRayThrough(i + di + 0.5, j + dj + 0.5, view);
            const double towards = dot(ray, seen.normal);
            if (towards >= 0) return JunctionTruth::penumbraInShadow;
            const double plane = dot(seen.point - light, seen.normal) / towards;
            if (!objectWithin(light, ray, plane - 1e-3)) return JunctionTruth::penumbraInShadow;
        }
    }
    return JunctionTruth::umbra;
}

std::vector<JunctionPixel> junctionPixelsAt(int elapsedMilliseconds) {
    const SurfaceShadows shadows = surfaceShadowsAt(elapsedMilliseconds);
    std::vector<SurfacePoint> seen(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    for (int y = 0; y < kWindowHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x)
            surfaceSeenAtPixel(x, y, &seen[y * kWindowWidth + x]);
    }
    std::vector<JunctionPixel> pixels;
    for (int y = 1; y + 1 < kWindowHeight; ++y) {
        for (int x = 1; x + 1 < kWindowWidth; ++x) {
            const SurfacePoint& point = seen[y * kWindowWidth + x];
            if (point.surface < 0 || distanceToJunction(point.point) > kJunctionReach) continue;
            const int surface = point.surface;
            auto same = [&](int dx, int dy) {
                return seen[(y + dy) * kWindowWidth + x + dx].surface == surface;
            };
            if (!same(1, 0) || !same(-1, 0) || !same(0, 1) || !same(0, -1)) continue;
            const JunctionTruth truth = junctionTruthOf(point, shadows, elapsedMilliseconds);
            if (truth != JunctionTruth::neither) pixels.push_back({x, y, truth});
        }
    }
    return pixels;
}

struct JunctionFigures {
    int lit = 0, falseShadow = 0, umbra = 0, leaks = 0;
    double darkestLit = 1, brightestUmbra = 0;
    // Points in shadow themselves whose footprint reaches light: how many read as more lit
    // than not, for the record.
    int inShadow = 0, inShadowLit = 0;
    double brightestInShadow = 0;
};

JunctionFigures junctionFigures(const std::vector<JunctionPixel>& pixels, ShadowBound bound,
                                int elapsedMilliseconds) {
    useBound(bound);
    showShadowTermAlone(true);
    drawFramesAt(elapsedMilliseconds);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    JunctionFigures figures;
    for (const JunctionPixel& pixel : pixels) {
        const double term = shadowTerm.at(pixel.x, pixel.y)[0];
        if (pixel.truth == JunctionTruth::lit) {
            ++figures.lit;
            figures.falseShadow += term < 0.9;
            figures.darkestLit = std::min(figures.darkestLit, term);
        } else if (pixel.truth == JunctionTruth::penumbraInShadow) {
            ++figures.inShadow;
            figures.inShadowLit += term > 0.5;
            figures.brightestInShadow = std::max(figures.brightestInShadow, term);
        } else {
            ++figures.umbra;
            figures.leaks += term > 0.1;
            figures.brightestUmbra = std::max(figures.brightestUmbra, term);
        }
    }
    return figures;
}

// Where surfaces meet, at every one of 24 angles, the visibility view reads what the scene's
// geometry says, pixel by pixel: within 0.1 of full light where the face is lit and no shadow
// of its own surface lies within the filter's footprint, and within 0.1 of none where the
// face lies in true umbra. A crease's other face lies in the footprint just in front of the
// receiver and must not read as a caster; a resting cube's shadow must not let light in at
// its foot.
TEST(Shadows, JunctionsReadAsTheGeometryLightsThem) {
    JunctionFigures before, after;
    for (int elapsed : circleTimes()) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const std::vector<JunctionPixel> pixels = junctionPixelsAt(elapsed);
        const JunctionFigures b = junctionFigures(pixels, ShadowBound::bleedFree, elapsed);
        const JunctionFigures a = junctionFigures(pixels, ShadowBound::creaseFree, elapsed);
        std::printf(
            "  %5d ms: %5d lit, false shadow %4d -> %4d (darkest %.2f -> %.2f); %4d umbra, "
            "leaks %3d -> %3d (brightest %.2f -> %.2f)\n",
            elapsed, a.lit, b.falseShadow, a.falseShadow, b.darkestLit, a.darkestLit, a.umbra,
            b.leaks, a.leaks, b.brightestUmbra, a.brightestUmbra);
        std::printf(
            "           %5d in shadow within reach of light, above 0.5: %d -> %d (brightest %.2f "
            "-> %.2f)\n",
            a.inShadow, b.inShadowLit, a.inShadowLit, b.brightestInShadow, a.brightestInShadow);
        EXPECT_EQ(a.falseShadow, 0);
        EXPECT_EQ(a.leaks, 0);
        for (JunctionFigures* sum : {&before, &after}) {
            const JunctionFigures& add = sum == &before ? b : a;
            sum->lit += add.lit;
            sum->falseShadow += add.falseShadow;
            sum->umbra += add.umbra;
            sum->leaks += add.leaks;
            sum->darkestLit = std::min(sum->darkestLit, add.darkestLit);
            sum->brightestUmbra = std::max(sum->brightestUmbra, add.brightestUmbra);
        }
    }
    setParameterUniforms(demoShadowParameters());
    std::printf("  all: %d lit, false shadow %d -> %d; %d umbra, leaks %d -> %d\n", after.lit,
                before.falseShadow, after.falseShadow, after.umbra, before.leaks, after.leaks);
    EXPECT_GT(after.lit, 10000);
    EXPECT_GT(after.umbra, 1000);
}

// The visibility view of a bound at one angle, every other parameter as given, at the demo's
// value unless told.
Picture shadowTermWith(ShadowBound bound, int elapsedMilliseconds,
                       const ShadowParameters& parameters = demoShadowParameters()) {
    useBound(bound, parameters);
    showShadowTermAlone(true);
    drawFramesAt(elapsedMilliseconds);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    setParameterUniforms(demoShadowParameters());
    return shadowTerm;
}

std::function<double(int, int)> termOf(const Picture& shadowTerm) {
    return [&shadowTerm](int x, int y) { return shadowTerm.at(x, y)[0]; };
}

// What the scene's geometry says of the light on each surface, texel by texel of the map: the
// light's ray through a texel's centre meets the surface from its outer side inside the spot,
// and there lies lit or in shadow; or it meets no part of it the light can see. Where another
// object covers the surface the ray is stopped before it, which is umbra to the surface, and the
// light is that of the object's point in its place: a crease's other face, lit or not.
enum class FaceLabel : unsigned char { none, lit, umbra, coveredLit, coveredUmbra };
struct FaceLabels {
    std::vector<FaceLabel> bySurface;  // kSphereSurface + 1 maps of the map's texels

    FaceLabel at(int surface, int i, int j) const {
        if (i < kEdgeMargin || j < kEdgeMargin || i >= kShadowMapWidth - kEdgeMargin ||
            j >= kShadowMapHeight - kEdgeMargin)
            return FaceLabel::none;
        return bySurface[(static_cast<size_t>(surface) * kShadowMapHeight + j) * kShadowMapWidth +
                         i];
    }
    // The lighting pass keeps three texels along the map's edges dark.
    static constexpr int kEdgeMargin = 3;
};

FaceLabels faceLabelsAt(int elapsedMilliseconds) {
    const LightView view = lightViewAt(elapsedMilliseconds);
    FaceLabels labels;
    labels.bySurface.resize(static_cast<size_t>(kSphereSurface + 1) * kShadowMapWidth *
                            kShadowMapHeight);
    size_t index = 0;
    for (int surface = 0; surface <= kSphereSurface; ++surface) {
        for (int j = 0; j < kShadowMapHeight; ++j) {
            for (int i = 0; i < kShadowMapWidth; ++i, ++index) {
                if (outsideTheSpot(i + 0.5, j + 0.5)) continue;
                const Vec3 ray = lightRayThrough(i + 0.5, j + 0.5, view);
                SurfacePoint q;
                if (!rayMeetsSurface(view.position, ray, surface, &q.point)) continue;
                q.normal = surface == 0 ? Vec3{0, 1, 0} : objectNormalAt(q.point);
                const bool covered = coveringSurfaceAlong(view.position, ray, q.point, &q);
                const bool shadowed = objectBetweenLightAnd(q.point, q.normal, view.position);
                labels.bySurface[index] =
                    covered ? (shadowed ? FaceLabel::coveredUmbra : FaceLabel::coveredLit)
                            : (shadowed ? FaceLabel::umbra : FaceLabel::lit);
            }
        }
    }
    return labels;
}

// The census of a shadow term over every pixel of the picture, against the scene's geometry. A
// pixel is judged where its face is turned to the light by more than 10 degrees and the light's
// label of its own point, lit or in shadow, is the label of its face 2, 4 and 8 texels of the map
// away along both axes and both diagonals (a covered texel is umbra, and lit where the object's
// point in its place is): far enough from every edge that the filter's
// footprint, 8 texels either side, holds the light the label says, so a lit pixel should read
// full light and one in shadow none. The counts are kept apart within kJunctionReach of a
// junction (a crease, or a caster's contact with its receiver) and elsewhere. A stair step is a
// pixel of any surface whose term lies more than 0.2 from each of its four neighbours', as no
// penumbra a few texels wide drawn a pixel or more to the texel has; those on faces turned from
// the light, which the demo's frame draws in the ambient alone, are counted apart as well.
struct ShadowCensus {
    int lit = 0, umbra = 0;
    int falseShadowAtJunctions = 0, falseShadowElsewhere = 0;
    int lightInUmbraAtContacts = 0, lightInUmbraElsewhere = 0;
    int steps = 0, stepsTurnedAway = 0;
};

FaceLabel faceLabelOfPixel(const SurfacePoint& seen, const FaceLabels& labels,
                           int elapsedMilliseconds) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    if (dot(seen.normal, normalized(light - seen.point)) < std::sin(10 * 3.14159265358979 / 180))
        return FaceLabel::none;
    double texelX = 0, texelY = 0;
    if (!shadowMapTexelOf(seen.point, elapsedMilliseconds, &texelX, &texelY) ||
        outsideTheSpot(texelX, texelY))
        return FaceLabel::none;
    const FaceLabel own =
        objectBetweenLightAnd(seen.point, seen.normal, light) ? FaceLabel::umbra : FaceLabel::lit;
    for (int reach : {2, 4, 8}) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int i = static_cast<int>(std::floor(texelX + dx * reach));
                const int j = static_cast<int>(std::floor(texelY + dy * reach));
                const FaceLabel there = labels.at(seen.surface, i, j);
                const bool same = own == FaceLabel::lit
                                      ? there == FaceLabel::lit || there == FaceLabel::coveredLit
                                      : there == FaceLabel::umbra ||
                                            there == FaceLabel::coveredLit ||
                                            there == FaceLabel::coveredUmbra;
                if (!same) return FaceLabel::none;
            }
        }
    }
    return own;
}

// The pixels a census judges at one angle, and what the geometry says of each: its label, and
// whether its face is turned from the light, and by more than 10 degrees.
struct CensusPixels {
    std::vector<SurfacePoint> seen;  // every pixel's, surface -1 where none
    std::vector<FaceLabel> labels;
    std::vector<unsigned char> turnedAway, farTurnedAway;
};

CensusPixels censusPixelsAt(int elapsedMilliseconds) {
    const FaceLabels faces = faceLabelsAt(elapsedMilliseconds);
    CensusPixels pixels;
    pixels.seen.resize(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    pixels.labels.assign(pixels.seen.size(), FaceLabel::none);
    pixels.turnedAway.assign(pixels.seen.size(), 0);
    pixels.farTurnedAway.assign(pixels.seen.size(), 0);
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    for (int y = 0; y < kWindowHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            SurfacePoint& point = pixels.seen[y * kWindowWidth + x];
            if (!surfaceSeenAtPixel(x, y, &point)) continue;
            pixels.labels[y * kWindowWidth + x] =
                faceLabelOfPixel(point, faces, elapsedMilliseconds);
            const double cosine = dot(point.normal, normalized(light - point.point));
            pixels.turnedAway[y * kWindowWidth + x] = cosine <= 0;
            pixels.farTurnedAway[y * kWindowWidth + x] =
                cosine < -std::sin(10 * 3.14159265358979 / 180);
        }
    }
    return pixels;
}

ShadowCensus censusOf(const CensusPixels& pixels, const Picture& shadowTerm) {
    ShadowCensus census;
    for (int y = 1; y + 1 < kWindowHeight; ++y) {
        for (int x = 1; x + 1 < kWindowWidth; ++x) {
            const size_t index = static_cast<size_t>(y) * kWindowWidth + x;
            const SurfacePoint& point = pixels.seen[index];
            if (point.surface < 0) continue;
            const double term = shadowTerm.at(x, y)[0];
            auto stepFrom = [&](int dx, int dy) {
                return std::abs(term - shadowTerm.at(x + dx, y + dy)[0]) > 0.2;
            };
            const bool step =
                stepFrom(1, 0) && stepFrom(-1, 0) && stepFrom(0, 1) && stepFrom(0, -1);
            census.steps += step;
            census.stepsTurnedAway += step && pixels.turnedAway[index];
            const bool atJunction = distanceToJunction(point.point) < kJunctionReach;
            if (pixels.labels[index] == FaceLabel::lit) {
                ++census.lit;
                if (term < 0.9)
                    ++(atJunction ? census.falseShadowAtJunctions : census.falseShadowElsewhere);
            } else if (pixels.labels[index] == FaceLabel::umbra) {
                ++census.umbra;
                if (term > 0.1)
                    ++(atJunction ? census.lightInUmbraAtContacts : census.lightInUmbraElsewhere);
            }
        }
    }
    return census;
}

void addCensus(ShadowCensus* sum, const ShadowCensus& add) {
    sum->lit += add.lit;
    sum->umbra += add.umbra;
    sum->falseShadowAtJunctions += add.falseShadowAtJunctions;
    sum->falseShadowElsewhere += add.falseShadowElsewhere;
    sum->lightInUmbraAtContacts += add.lightInUmbraAtContacts;
    sum->lightInUmbraElsewhere += add.lightInUmbraElsewhere;
    sum->steps += add.steps;
    sum->stepsTurnedAway += add.stepsTurnedAway;
}

void printCensus(const char* name, const ShadowCensus& census) {
    std::printf(
        "  %-11s %6d lit, false shadow %4d at junctions + %4d elsewhere; %6d umbra, light in "
        "umbra %4d at contacts + %4d elsewhere; %4d stair steps, %4d on faces turned from the "
        "light\n",
        name, census.lit, census.falseShadowAtJunctions, census.falseShadowElsewhere, census.umbra,
        census.lightInUmbraAtContacts, census.lightInUmbraElsewhere, census.steps,
        census.stepsTurnedAway);
}

// Pixels seen well inside a face turned from the light by more than 10 degrees, the pixel and
// its four neighbours on that face, where two views of the shadow term differ.
int turnedAwayPixelsThatDiffer(const CensusPixels& pixels, const Picture& a, const Picture& b) {
    int differ = 0;
    for (int y = 1; y + 1 < kWindowHeight; ++y) {
        for (int x = 1; x + 1 < kWindowWidth; ++x) {
            const size_t index = static_cast<size_t>(y) * kWindowWidth + x;
            if (!pixels.farTurnedAway[index]) continue;
            const int surface = pixels.seen[index].surface;
            auto same = [&](int dx, int dy) {
                return pixels.seen[index + dy * kWindowWidth + dx].surface == surface;
            };
            if (!same(1, 0) || !same(-1, 0) || !same(0, 1) || !same(0, -1)) continue;
            differ += a.at(x, y)[0] != b.at(x, y)[0];
        }
    }
    return differ;
}

// The demo's shadow term over the whole picture at 24 angles, against the scene's geometry:
// the crease test keeps lit junctions lit (at most 50 pixels under 0.9 within reach of one, of
// some thirteen thousand the bleed-free bound darkens there), lets no more light into true
// umbra than 461 pixels, most of them at a contact shadow the moments read as a crease, and
// adds at most a quarter to the bleed-free bound's stair steps: a lift that rose to full light
// within a texel of the share, as a gate from 0.4 did, draws half as many again, along the
// start of every side shadow at a caster's foot. On a face turned from the light, which gets
// none of it, the crease test lifts nothing: the near occluder the moments find there, over a
// convex edge, is the face's own object, and a lift there lit a band along every such edge,
// drawn in steps where the camera sees the face edge-on. The census of the bleed-free bound is
// printed beside it.
TEST(Shadows, CensusOfTheWholePictureAgainstTheGeometry) {
    ShadowCensus bleedFree, creaseFree;
    int turnedAwayLifted = 0;
    for (int elapsed : circleTimes()) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const CensusPixels pixels = censusPixelsAt(elapsed);
        const Picture without = shadowTermWith(ShadowBound::bleedFree, elapsed);
        const Picture with = shadowTermWith(ShadowBound::creaseFree, elapsed);
        const ShadowCensus before = censusOf(pixels, without);
        const ShadowCensus after = censusOf(pixels, with);
        const int lifted = turnedAwayPixelsThatDiffer(pixels, without, with);
        std::printf("  %5d ms: %d pixels turned from the light drawn otherwise\n", elapsed, lifted);
        printCensus("bleed-free", before);
        printCensus("crease-free", after);
        addCensus(&bleedFree, before);
        addCensus(&creaseFree, after);
        turnedAwayLifted += lifted;
    }
    std::printf("  all 24 angles:\n");
    printCensus("bleed-free", bleedFree);
    printCensus("crease-free", creaseFree);
    EXPECT_GT(creaseFree.lit, 100000);
    EXPECT_GT(creaseFree.umbra, 50000);
    EXPECT_GT(bleedFree.falseShadowAtJunctions, 5000);
    EXPECT_LE(creaseFree.falseShadowAtJunctions, 50);
    EXPECT_LE(creaseFree.lightInUmbraAtContacts + creaseFree.lightInUmbraElsewhere, 461);
    EXPECT_LE(4 * creaseFree.steps, 5 * bleedFree.steps);
    EXPECT_GT(bleedFree.stepsTurnedAway, 0);
    EXPECT_EQ(turnedAwayLifted, 0);
}

// Chebyshev's and Markov's bounds as the probe's second group of parts draws them over the
// whole window, in the red and green of 8-bit levels, every other parameter as given.
Picture boundsDrawnAt(int elapsedMilliseconds, const ShadowParameters& parameters) {
    useBound(ShadowBound::creaseFree, parameters);
    EXPECT_TRUE(setProbeTerms(2));
    drawFramesAt(elapsedMilliseconds);
    const Picture bounds = readWindowPicture();
    setProbeTerms(0);
    return bounds;
}

// The visibility view of Chebyshev's bound alone (after the far-edge mend) with the crease test
// on it, a pairing none of the tools' bounds draws: what the crease test does to a point when it
// reads Chebyshev's bound.
Picture creaseTestOnChebyshevAlone(int elapsedMilliseconds, const ShadowParameters& parameters) {
    useBound(ShadowBound::chebyshevFar, parameters);
    const GLhandleARB lighting = renderResources.programs.lightingProgram;
    const GLint creaseTest = glEntryPoints.glGetUniformLocationARB(lighting, "creaseTest");
    EXPECT_GE(creaseTest, 0);
    glEntryPoints.glUseProgramObjectARB(lighting);
    glEntryPoints.glUniform1fARB(creaseTest, 1.0f);
    showShadowTermAlone(true);
    drawFramesAt(elapsedMilliseconds);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    setParameterUniforms(demoShadowParameters());
    return shadowTerm;
}

// The crease test's gate reads the bound in use, the smaller of the two, not Chebyshev's
// alone, which is loose where casters overlap and at a caster's foot: wherever Markov's bound
// lies under the gate and Chebyshev's over it, at every one of 24 angles, the visibility view
// with the crease test reads as the same view without it, as Markov's bound alone draws the
// point. So at the demo's reach, and at the tools' longest least reach of 5 units, where the
// check can tell: some of those points lie on the ground round the casters' feet, in shadow
// with a caster within that reach, where the crease test on Chebyshev's bound alone lights
// them. At the demo's reach such points lie only on faces turned from the light, which the
// crease test leaves as they are. The probe's bounds come in 8-bit levels, so a pixel counts
// only where both lie a level or more from the gate; a lift shows as a level or more of light.
TEST(Shadows, CreaseTestIsGatedByTheBoundInUse) {
    ShadowParameters longestReach = demoShadowParameters();
    longestReach.steps[static_cast<size_t>(ShadowParameter::creaseUnits)] =
        liveParameter(ShadowParameter::creaseUnits).steps.size() - 1;
    struct Reach {
        const char* name;
        ShadowParameters parameters;
    };
    const Reach reaches[] = {{"the demo's reach", demoShadowParameters()},
                             {"the longest least reach", longestReach}};
    constexpr double kLevel = 1.0 / 255;
    int liftable = 0;
    for (const Reach& reach : reaches) {
        const double gate = creaseBound(reach.parameters);
        int gated = 0, liftableHere = 0, lifted = 0;
        for (int elapsed : circleTimes()) {
            SCOPED_TRACE(testing::Message() << reach.name << ", at " << elapsed << " ms");
            const ShadowParameters& parameters = reach.parameters;
            const Picture bounds = boundsDrawnAt(elapsed, parameters);
            const Picture with = shadowTermWith(ShadowBound::creaseFree, elapsed, parameters);
            const Picture without = shadowTermWith(ShadowBound::bleedFree, elapsed, parameters);
            const Picture chebyshevWith = creaseTestOnChebyshevAlone(elapsed, parameters);
            const Picture chebyshevWithout =
                shadowTermWith(ShadowBound::chebyshevFar, elapsed, parameters);
            int here = 0, liftableNow = 0, liftedNow = 0;
            double mostLight = 0;
            for (int y = 0; y < kWindowHeight; ++y) {
                for (int x = 0; x < kWindowWidth; ++x) {
                    const double chebyshev = bounds.at(x, y)[0];
                    const double markov = bounds.at(x, y)[1];
                    if (markov > gate - kLevel || chebyshev < gate + kLevel) continue;
                    ++here;
                    liftableNow +=
                        chebyshevWith.at(x, y)[0] - chebyshevWithout.at(x, y)[0] >= kLevel;
                    const double light = with.at(x, y)[0] - without.at(x, y)[0];
                    liftedNow += light >= kLevel;
                    mostLight = std::max(mostLight, light);
                }
            }
            std::printf(
                "  %5d ms: %4d pixels with Markov's bound under the gate and Chebyshev's over it, "
                "%3d lifted on Chebyshev's alone; lifted %d (most %.2f)\n",
                elapsed, here, liftableNow, liftedNow, mostLight);
            EXPECT_EQ(liftedNow, 0);
            gated += here;
            liftableHere += liftableNow;
            lifted += liftedNow;
        }
        std::printf("  %s, all: %d gated, %d lifted on Chebyshev's alone, %d lifted\n", reach.name,
                    gated, liftableHere, lifted);
        liftable += liftableHere;
    }
    setParameterUniforms(demoShadowParameters());
    EXPECT_GT(liftable, 0);
}

// The crease test reads a near caster as light, and only there: at no angle round the circle
// is an edge narrower than Chebyshev's bound alone, the bound before the bleeding was mended,
// draws it, in the visibility view, on the ground and on the objects' faces, along either
// axis of the map, where enough of the picture lies along edges to tell. The floor is that
// bound worked out on the CPU from the scene's geometry and the filter's kernel, at the same
// pixels: the kernel's spread as each receiver at that angle takes it. What the view's 8-bit
// levels leave unsure is a level at each of the rise's two crossings over its mean slope of
// 0.8 of the range, 2 / (0.8 x 255) of the width, about 1 %. The allowance is 3 %, under the
// 4 % an edge lost to the bleeding fix: it takes in that, and the crease test's own known
// narrowing where it lifts the start of a side shadow at a caster's foot (the README's
// "Creases"). A bias that moved every point half a unit towards the light, which clears the
// creases too, narrows edges by more, 4 to 6 %, and one of a unit by up to 11 %.
TEST(Shadows, EdgesAreAsWideAsChebyshevsBoundAloneDrawsThem) {
    constexpr size_t kEnoughSamples = 150;
    constexpr double kTolerance = 0.03;
    int compared = 0;
    for (int elapsed : circleTimes()) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const ReferenceMoments reference = referenceMomentsAt(elapsed);
        const Picture drawn = shadowTermWith(ShadowBound::creaseFree, elapsed);
        std::vector<GroundProbe> probes = probeGround(elapsed, 2, termOf(drawn));
        const PenumbraWidths groundAfter = measureTermPenumbra(probes, elapsed);
        for (GroundProbe& probe : probes)
            probe.value = referenceShadowTerm(reference, probe.point, kLightingCutoff);
        const PenumbraWidths groundBefore = measureTermPenumbra(probes, elapsed);
        const auto referenceAt = [&](int x, int y) {
            SurfacePoint seen;
            surfaceSeenAtPixel(x, y, &seen);
            return referenceShadowTerm(reference, seen.point, kLightingCutoff);
        };
        const std::vector<PenumbraWidths> faces =
            measureFacePenumbrae({referenceAt, termOf(drawn)}, elapsed);
        struct Widths {
            const char* where;
            double before, after;
            size_t samples;
        };
        const Widths edges[] = {
            {"ground along x", groundBefore.alongX, groundAfter.alongX, groundBefore.samplesX},
            {"ground along y", groundBefore.alongY, groundAfter.alongY, groundBefore.samplesY},
            {"faces along x", faces[0].alongX, faces[1].alongX, faces[0].samplesX},
            {"faces along y", faces[0].alongY, faces[1].alongY, faces[0].samplesY},
        };
        std::printf("  %5d ms:", elapsed);
        for (const Widths& w : edges) {
            std::printf(" %s %.2f -> %.2f (%zu);", w.where, w.before, w.after, w.samples);
            if (w.samples < kEnoughSamples || w.before == 0) continue;
            EXPECT_GE(w.after, (1 - kTolerance) * w.before) << w.where;
            ++compared;
        }
        std::printf("\n");
    }
    EXPECT_GE(compared, 36);
}

// Texels between a point and where the light sees nothing that leave the far plane's share
// of the filter small.
constexpr int kSkyClearanceTexels = 4;

// At the ground's far edge the light's view of the ground ends. Ground there in an object's
// shadow, with only the object and the far plane in its filter's reach and the far plane
// some texels away, reads as dark as deep shadow: the far plane's depth must not drag the
// moments' mean behind it. At 8 s the back cube's shadow runs over the edge.
TEST(Shadows, ShadowAtTheGroundsFarEdgeStaysDark) {
    constexpr int elapsed = 8000;
    showShadowTermAlone(true);
    drawFramesAt(elapsed);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    const TexelGrid stopped = stoppedGridAt(elapsed, 1);
    const TexelGrid sky = skyGridAt(elapsed);
    const std::vector<GroundProbe> probes =
        probeGround(elapsed, 2, [&](int x, int y) { return shadowTerm.at(x, y)[0]; });
    std::vector<double> terms;
    for (const GroundProbe& probe : probes) {
        double texelX = 0, texelY = 0;
        if (probe.lighting.occluders == 0 ||
            !shadowMapTexelOf(probe.point, elapsed, &texelX, &texelY) ||
            spotRadiusAt(texelX, texelY) > 0.9) {
            continue;
        }
        const int i = static_cast<int>(std::floor(texelX));
        const int j = static_cast<int>(std::floor(texelY));
        auto window = [&](const TexelGrid& grid, int r) {
            return grid.count(i - r, j - r, i + r + 1, j + r + 1);
        };
        const int r = kFootprintTexels;
        const int cells = (2 * r + 1) * (2 * r + 1);
        const int skyNear = window(sky, kSkyClearanceTexels);
        if (window(stopped, r) + window(sky, r) < cells || window(sky, r) == 0 || skyNear > 0) {
            continue;
        }
        terms.push_back(probe.value);
    }
    const double largest = terms.empty() ? 0 : *std::max_element(terms.begin(), terms.end());
    std::printf("  %5d ms: %zu points, largest shadow term %.2f\n", elapsed, terms.size(), largest);
    EXPECT_GT(terms.size(), 10u);
    EXPECT_LE(largest, kLightingCutoff);
}

// A shadow that falls far behind its caster is as dark as any other.
TEST(Shadows, UmbraeOfDistantCastersStayDark) {
    size_t checked = 0;
    for (int elapsed : kElapsedTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const AngleFigures figures = measureAngle(elapsed);
        for (double value : figures.bleedValues) {
            EXPECT_LT(value - figures.darkLevel, 0.02 * kGroundGrey);
        }
        checked += figures.bleedValues.size();
    }
    EXPECT_GT(checked, 30u);
}

// Level 0 of the moment texture as the light pass leaves it, before the blur.
std::vector<float> unblurredMomentsAt(int elapsedMilliseconds) {
    moveLight(elapsedMilliseconds);
    renderLightPass();
    std::vector<float> texels(3 * kShadowMapWidth * kShadowMapHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

// The spot ring as the light pass leaves it in the moment map, before the blur: its depth
// (its eye depth over the far plane) outside the spot, the scene's or the far plane's inside.
TEST(SpotMask, CoversTheMapOutsideTheSpot) {
    const std::vector<float> texels = unblurredMomentsAt(3000);
    const float ringDepth = kSpotMaskDepth / kLightFarPlane;
    auto covered = [&](int x, int y) {
        return std::fabs(texels[3 * (y * kShadowMapWidth + x)] - ringDepth) < 1e-4f;
    };

    EXPECT_FALSE(covered(256, 192));
    for (int x : {0, 511}) {
        for (int y : {0, 383}) EXPECT_TRUE(covered(x, y)) << x << ", " << y;
    }
    // Along the vertical centre line the spot reaches to 2.5 texels from the top and bottom
    // edges; along the horizontal one it stops 64 texels short of either side.
    for (int x : {255, 256}) {
        for (int y : {0, 1, 382, 383}) EXPECT_TRUE(covered(x, y)) << x << ", " << y;
        for (int y = 3; y <= 380; ++y) EXPECT_FALSE(covered(x, y)) << x << ", " << y;
    }
    for (int y : {191, 192}) {
        for (int x = 0; x < 64; ++x)
            EXPECT_TRUE(covered(x, y) && covered(511 - x, y)) << x << ", " << y;
        for (int x = 65; x <= 446; ++x) EXPECT_FALSE(covered(x, y)) << x << ", " << y;
    }
    drawFramesAt(3000);
}

// The moment map after a frame, the blurred full-size level and the unblurred half-size one
// below it: every value finite, and the exponential between the store shader's nearest value,
// 2^-warpPowers, a normal float, and the cleared far plane's 1, so that no average of it rests
// on a denormal, which the driver may flush to 0. The blur's second pass mixes the black border
// of its clamped source into the texels within its reach of the map's edge, far outside the
// spot: there the exponential is only normal.
TEST(Moments, StayFiniteAndNormalThroughTheBlurAndTheMipmaps) {
    const float nearest = std::ldexp(1.0f, -static_cast<int>(kWarpPowers));
    // The second pass's side taps, 3 texels out, each a bilinear fetch of the half-size source.
    constexpr int kBlurReachTexels = 5;
    for (int elapsed : {0, 3100, 8000}) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        drawFramesAt(elapsed);
        glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, renderResources.demoTargets.momentTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int level : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const int width = kShadowMapWidth >> level, height = kShadowMapHeight >> level;
            std::vector<float> texels(3 * width * height);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_FLOAT, texels.data());
            const int margin = level == 0 ? kBlurReachTexels : 0;
            size_t notFinite = 0, belowNearest = 0, denormal = 0, aboveOne = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const float* texel = &texels[3 * (static_cast<size_t>(y) * width + x)];
                    for (int c = 0; c < 3; ++c) notFinite += !std::isfinite(texel[c]);
                    const float warped = texel[2];
                    denormal += std::fpclassify(warped) == FP_SUBNORMAL || warped == 0;
                    aboveOne += warped > 1;
                    const bool read = std::min({x, y, width - 1 - x, height - 1 - y}) >= margin;
                    belowNearest += read && warped < nearest * (1 - 1e-5f);
                }
            }
            EXPECT_EQ(notFinite, 0u);
            EXPECT_EQ(denormal, 0u);
            EXPECT_EQ(aboveOne, 0u);
            EXPECT_EQ(belowNearest, 0u);
        }
    }
}

// The far plane that the shaders divide the light's depth by, set through the tools' path for
// the record's lifetime; each program gets its own value back at the end.
struct FarPlaneSetByTheTools {
    std::vector<std::pair<GLhandleARB, float>> saved;

    explicit FarPlaneSetByTheTools(float farPlane) {
        for (const NamedProgram& named : demoPrograms()) {
            float value = 0;
            if (readUniformFloat(named.program, "lightFarPlane", &value)) {
                saved.push_back({named.program, value});
            }
        }
        setSharedConstant(SharedConstant::lightFarPlane, farPlane);
    }
    ~FarPlaneSetByTheTools() {
        for (const auto& [program, value] : saved) {
            glEntryPoints.glUseProgramObjectARB(program);
            glEntryPoints.glUniform1fARB(
                glEntryPoints.glGetUniformLocationARB(program, "lightFarPlane"), value);
        }
    }
};

// The shadow term alone at every ground probe.
std::vector<GroundProbe> shadowTermProbes(int elapsedMilliseconds) {
    showShadowTermAlone(true);
    drawFramesAt(elapsedMilliseconds);
    const Picture shadowTerm = readWindowPicture();
    showShadowTermAlone(false);
    return probeGround(elapsedMilliseconds, 4,
                       [&](int x, int y) { return shadowTerm.at(x, y)[0]; });
}

// Set through the tools' path, a far plane of half the program's reaches every shader that
// divides by it: the light pass stores every depth twice as large and its second moment four
// times, exactly, as the factor is a power of two, and its exponential channel, in world
// units, as before; so every ground probe's shadow term is the one the program's far plane
// gives, within a level for the variance's floor, which is fixed in stored units. The times
// have overlapping shadows (3.1 s) and shadow at the ground's far edge (8 s). A shader that
// kept a far plane of its own would store or read the depths on another scale.
TEST(SharedConstants, AFarPlaneSetByTheToolsReachesEveryShader) {
    constexpr float kScale = 2.0f;
    for (const int elapsed : {3100, 8000}) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        const std::vector<float> own = unblurredMomentsAt(elapsed);
        const std::vector<GroundProbe> ownTerms = shadowTermProbes(elapsed);
        std::vector<float> scaled;
        std::vector<GroundProbe> terms;
        {
            const FarPlaneSetByTheTools farPlane(kLightFarPlane / kScale);
            scaled = unblurredMomentsAt(elapsed);
            terms = shadowTermProbes(elapsed);
        }
        // The cleared far plane stays 1 either way.
        size_t scene = 0, depths = 0, secondMoments = 0, exponentials = 0;
        for (size_t i = 0; i < own.size(); i += 3) {
            if (own[i] == 1.0f) {
                depths += scaled[i] != 1.0f;
                continue;
            }
            ++scene;
            auto off = [](float value, float expected) {
                return std::fabs(value - expected) > 1e-5f * expected;
            };
            depths += off(scaled[i], kScale * own[i]);
            secondMoments += off(scaled[i + 1], kScale * kScale * own[i + 1]);
            exponentials += off(scaled[i + 2], own[i + 2]);
        }
        ASSERT_EQ(terms.size(), ownTerms.size());
        size_t moved = 0;
        double largestMove = 0;
        for (size_t n = 0; n < terms.size(); ++n) {
            const double move = std::fabs(terms[n].value - ownTerms[n].value);
            largestMove = std::max(largestMove, move);
            moved += move > 1.5 / 255;
        }
        std::printf(
            "  %5d ms: of %zu scene texels %zu depths, %zu second moments, %zu exponentials "
            "off the scale; %zu of %zu probes' shadow terms moved (largest %.3f)\n",
            elapsed, scene, depths, secondMoments, exponentials, moved, terms.size(), largestMove);
        EXPECT_GT(scene, 100000u);
        EXPECT_EQ(depths, 0u);
        EXPECT_EQ(secondMoments, 0u);
        EXPECT_EQ(exponentials, 0u);
        EXPECT_GT(terms.size(), 10000u);
        EXPECT_EQ(moved, 0u);
    }
}

}  // namespace
