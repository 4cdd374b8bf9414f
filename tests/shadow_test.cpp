#include "fixed_clock_window.h"
#include "gl_test_window.h"
#include "ground_probes.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "shadow/light_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

struct AngleFigures {
    int lit = 0, dark = 0, misread = 0;
    std::vector<double> litValues, darkValues;
    std::vector<double> bleedValues;  // umbrae of overlapping or distant casters
    double darkLevel = 0;             // the grey of ground outside the spot
};

AngleFigures measureAngle(int elapsedMilliseconds) {
    const std::vector<GroundProbe> probes = probeFrame(elapsedMilliseconds, 8);
    AngleFigures figures;
    figures.darkLevel = shadowLevel(probes);

    for (const GroundProbe& probe : probes) {
        if (probe.lighting.lighting == Lighting::unsure) continue;
        const bool lit = probe.lighting.lighting == Lighting::lit;
        (lit ? figures.lit : figures.dark) += 1;
        (lit ? figures.litValues : figures.darkValues).push_back(probe.value);
        if (readsAsLit(probe, figures.darkLevel) != lit) ++figures.misread;
        const bool umbra = !lit && !probe.lighting.outsideSpot;
        if (umbra &&
            (probe.lighting.occluders >= 2 || probe.lighting.nearestOccluderDistance > 20)) {
            figures.bleedValues.push_back(probe.value);
        }
    }
    return figures;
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
        // Shadow is dark: under a quarter of the ground's own grey.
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

// Where the shadows of two objects overlap, or a shadow falls far behind its caster, the
// Chebyshev bound is at its loosest; those umbrae must be as dark as any other shadow.
TEST(Shadows, UmbraeOfOverlappingAndDistantCastersStayDark) {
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

// Across the sphere's shadow edge the blurred moments give a gradual penumbra: ground right
// at the silhouette, as the light sees it, takes values between shadow and light.
TEST(Shadows, PenumbraIsSoft) {
    int between = 0;
    int band = 0;
    for (int elapsed : kElapsedTimes) {
        const std::vector<GroundProbe> probes = probeFrame(elapsed, 2);
        const double darkLevel = shadowLevel(probes);
        for (const GroundProbe& probe : probes) {
            const GroundLighting& l = probe.lighting;
            const bool inPool = !l.outsideSpot && l.lighting != Lighting::dark && l.occluders <= 1;
            const bool atSilhouette = std::fabs(l.sphereClearanceDegrees) < 0.2 &&
                                      l.cubeClearanceDegrees > kFootprintDegrees;
            if (!inPool || !atSilhouette) continue;
            ++band;
            const double fullLight = kGroundGrey * probe.cosine;
            const double excess = probe.value - darkLevel;
            if (excess > 0.05 * fullLight && excess < 0.85 * fullLight) ++between;
        }
    }
    std::printf("  penumbra: %d of %d silhouette points between shadow and light\n", between, band);
    EXPECT_GT(band, 30);
    EXPECT_GT(between, band * 6 / 10);
}

// The spot ring as the light pass leaves it in the moment map, before the blur: its depth
// (5.1 over the far plane of 500) outside the spot, the scene's or the far plane's inside.
TEST(SpotMask, CoversTheMapOutsideTheSpot) {
    setFixedClock(3000);
    moveLight();
    renderLightPass();
    std::vector<float> texels(3 * 512 * 384);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    const float ringDepth = 5.1f / 500.0f;
    auto covered = [&](int x, int y) {
        return std::fabs(texels[3 * (y * 512 + x)] - ringDepth) < 1e-4f;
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

}  // namespace
