#include "gl_test_window.h"
#include "ground_probes.h"
#include "pipeline_views/pipeline_views.h"
#include "scene_math.h"

#include "gpu/gpu.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Matrix = std::array<double, 16>;

Matrix currentMatrix(GLenum which) {
    Matrix m{};
    glGetDoublev(which, m.data());
    return m;
}

// What the shadow unit's texture matrix does to a world point, after division by w.
Vec3 lightMapCoordinates(Vec3 world) {
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    const Matrix m = currentMatrix(GL_TEXTURE_MATRIX);
    const double in[4] = {world.x, world.y, world.z, 1.0};
    double out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) out[row] += m[col * 4 + row] * in[col];
    }
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(Frame, LeavesNoGlError) {
    while (glGetError() != GL_NO_ERROR) {
    }
    drawFramesAt(1234, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Frame, DrawingTheSceneRestoresBothMatrices) {
    drawFramesAt(0);
    glEntryPoints.glUseProgramObjectARB(0);
    setPerspectiveView(1, 2, 3, 4, 5, 6);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glRotated(30, 1, 2, 3);
    glTranslated(7, -8, 9);
    glMatrixMode(GL_MODELVIEW);
    const Matrix modelview = currentMatrix(GL_MODELVIEW_MATRIX);
    const Matrix texture = currentMatrix(GL_TEXTURE_MATRIX);

    for (int call = 0; call < 2; ++call) {
        drawSceneGeometry();
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0_ARB + kShadowUnit);
        EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), modelview);
        EXPECT_EQ(currentMatrix(GL_TEXTURE_MATRIX), texture);
    }
}

TEST(Frame, ShadowUnitMapsTheLightsTargetToTheMapsCentre) {
    for (int elapsed : {0, 2500, 9000}) {
        SCOPED_TRACE(elapsed);
        drawFramesAt(elapsed);
        const Vec3 centre = lightMapCoordinates({0, 0, -5});
        EXPECT_NEAR(centre.x, 0.5, 1e-6);
        EXPECT_NEAR(centre.y, 0.5, 1e-6);
        // The light itself stands where the map was made from.
        const Vec3 light = lightPositionAt(elapsed);
        EXPECT_NEAR(lightPosition[0], light.x, 1e-4);
        EXPECT_NEAR(lightPosition[2], light.z, 1e-4);
    }
}

// Probes on a grid: white where the camera's rays meet nothing, the ground's grey where they
// meet the ground, and the objects' lighter grey where they meet a cube or the sphere.
TEST(Frame, WhiteBackgroundGreyGroundAndObjects) {
    // At 7.4 s the light stands behind the camera, on the side of the objects it sees.
    drawFramesAt(7400);
    const Picture picture = readWindowPicture();
    int sky = 0;
    int ground = 0;
    int object = 0;
    float brightestObject = 0;
    for (int y = 4; y < picture.height; y += 16) {
        for (int x = 4; x < picture.width; x += 16) {
            const float* rgb = picture.at(x, y);
            // Pixels close to an outline are left out: the rays through their neighbours,
            // and with every object grown and shrunk, must all meet the same thing.
            Vec3 hit{};
            const FirstHit widened = firstHitAlong(cameraRayThrough(x, y), 0.5, &hit);
            bool clear = firstHitAlong(cameraRayThrough(x, y), -0.5, &hit) == widened;
            for (int dx : {-2, 2}) {
                for (int dy : {-2, 2}) {
                    clear = clear &&
                            firstHitAlong(cameraRayThrough(x + dx, y + dy), 0, &hit) == widened;
                }
            }
            if (!clear) continue;
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            if (widened == FirstHit::nothing) {
                ++sky;
                for (int c = 0; c < 3; ++c) ASSERT_GE(rgb[c], 1.0f - 1.0f / 255);
                continue;
            }
            EXPECT_NEAR(rgb[0], rgb[1], 2.0f / 255);
            EXPECT_NEAR(rgb[1], rgb[2], 2.0f / 255);
            if (widened == FirstHit::ground) {
                ++ground;
                // Never near white, lit or not: at most its grey in full light with a full
                // ambient on top.
                ASSERT_LT(rgb[0], encodedLight(2 * kGroundGrey));
            } else {
                ++object;
                brightestObject = std::max(brightestObject, rgb[0]);
            }
        }
    }
    EXPECT_GT(sky, 100);
    EXPECT_GT(ground, 1000);
    EXPECT_GT(object, 20);
    // The lit sides of the objects are brighter than the ground's grey can be.
    EXPECT_GT(brightestObject, 0.6f);
}

// The light angles the README's pictures and the figures below are taken at.
const int kPictureTimes[] = {0, 1600, 3100, 4700, 8000, 12000};

constexpr double kLevels = 255.0;

std::vector<GroundProbe> probePicture(const Picture& picture, int elapsedMilliseconds,
                                      int spacing) {
    return probeGround(elapsedMilliseconds, spacing,
                       [&](int x, int y) { return static_cast<double>(picture.at(x, y)[1]); });
}

// At every angle the pool reads at a glance: lit ground at a median of at least 60 of 255,
// the farther half of the pool, where the light grazes the ground, as well; ground in full
// shadow, outside the spot and in the umbrae, at most a third of that median.
TEST(Picture, PoolStandsOutFromTheShadow) {
    for (int elapsed : kPictureTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        drawFramesAt(elapsed);
        const std::vector<GroundProbe> probes = probePicture(readWindowPicture(), elapsed, 4);
        const Vec3 light = lightPositionAt(elapsed);
        auto reach = [&](const GroundProbe& p) {
            return std::hypot(p.point.x - light.x, p.point.z - light.z);
        };
        std::vector<double> lit, litReach, outside, umbra;
        for (const GroundProbe& probe : probes) {
            const GroundLighting& l = probe.lighting;
            if (l.lighting == Lighting::lit) {
                lit.push_back(probe.value);
                litReach.push_back(reach(probe));
            }
            if (l.outsideSpot) outside.push_back(probe.value);
            if (l.lighting == Lighting::dark && !l.outsideSpot && l.occluders > 0) {
                umbra.push_back(probe.value);
            }
        }
        ASSERT_GT(lit.size(), 200u);
        const double farReach = median(litReach);
        std::vector<double> farLit;
        for (size_t i = 0; i < lit.size(); ++i) {
            if (litReach[i] >= farReach) farLit.push_back(lit[i]);
        }
        const double litMedian = kLevels * median(lit);
        const double farMedian = kLevels * median(farLit);
        const double outsideMedian = kLevels * median(outside);
        std::printf(
            "  %5d ms: lit ground median %.0f (far half %.0f), shadow %.0f outside the spot, "
            "%.0f in umbrae\n",
            elapsed, litMedian, farMedian, outsideMedian, kLevels * median(umbra));
        EXPECT_GE(litMedian, 60);
        EXPECT_GE(farMedian, 60);
        EXPECT_LE(outsideMedian, litMedian / 3);
        if (!umbra.empty()) {
            EXPECT_LE(kLevels * median(umbra), litMedian / 3);
        }
    }
}

// A pixel well inside one face of a cube or the sphere: the neighbouring rays meet the same
// face.
struct FacePixel {
    int x, y;
    Vec3 point;
    Vec3 normal;
    double value;  // the picture's grey, 0 to 1
};

std::vector<FacePixel> facePixelsOf(const Picture& picture) {
    std::vector<FacePixel> faces;
    for (int y = 2; y < picture.height; y += 4) {
        for (int x = 2; x < picture.width; x += 4) {
            Vec3 hit{};
            if (firstHitAlong(cameraRayThrough(x, y), 0, &hit) != FirstHit::object) continue;
            const Vec3 normal = objectNormalAt(hit);
            bool inside = true;
            for (int d : {-3, 3}) {
                for (const auto& offset : {std::array<int, 2>{d, 0}, std::array<int, 2>{0, d}}) {
                    Vec3 near{};
                    inside = inside &&
                             firstHitAlong(cameraRayThrough(x + offset[0], y + offset[1]), 0,
                                           &near) == FirstHit::object &&
                             dot(objectNormalAt(near), normal) > 0.95;
                }
            }
            if (inside) faces.push_back({x, y, hit, normal, picture.at(x, y)[1]});
        }
    }
    return faces;
}

// The cubes' and the sphere's faces that the light reaches are shaded by their angle to it
// and never clipped to white; faces turned away, lit by the ambient alone, stay well apart
// from both the ground's shadow and the white background. The ground's light at each angle
// predicts the objects': the same light on a grey three times as bright.
TEST(Picture, ObjectFacesAreShadedAndVisibleAwayFromTheLight) {
    constexpr double kGreyRatio = kObjectGrey / kGroundGrey;
    int anglesWithLitFaces = 0, anglesWithFacesAway = 0;
    for (int elapsed : kPictureTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        drawFramesAt(elapsed);
        const Picture picture = readWindowPicture();
        const std::vector<GroundProbe> probes = probePicture(picture, elapsed, 8);
        const double shadow = shadowLevel(probes);
        const double perCosine = lightPerCosine(probes, shadow);
        const Vec3 light = lightPositionAt(elapsed);

        std::vector<double> litValues, litErrors, awayLights, awayValues;
        for (const FacePixel& face : facePixelsOf(picture)) {
            const double cosine = dot(face.normal, normalized(light - face.point));
            if (cosine > 0.2 && lightReachesSurface(face.point, elapsed, kFootprintDegrees)) {
                litValues.push_back(face.value);
                const double expected = kGreyRatio * (shadow + perCosine * cosine);
                litErrors.push_back(std::fabs(decodedLight(face.value) / expected - 1));
            } else if (cosine < -0.1) {
                awayValues.push_back(face.value);
                awayLights.push_back(decodedLight(face.value));
            }
        }
        if (litValues.size() >= 30) {
            ++anglesWithLitFaces;
            const auto [darkest, brightest] =
                std::minmax_element(litValues.begin(), litValues.end());
            std::printf(
                "  %5d ms: %zu lit face pixels %.0f to %.0f, off the ground's light by %.1f %%"
                " (median)\n",
                elapsed, litValues.size(), kLevels * *darkest, kLevels * *brightest,
                100 * median(litErrors));
            EXPECT_LT(kLevels * *brightest, 250);
            EXPECT_GT(kLevels * (*brightest - *darkest), 30);
            EXPECT_LT(median(litErrors), 0.15);
        }
        if (awayValues.size() < 30) continue;  // the light stands behind the camera
        ++anglesWithFacesAway;
        const double awayRatio = median(awayLights) / shadow;
        std::printf(
            "  %5d ms: %zu faces away at %.0f, ground's shadow at %.0f, linear ratio %.2f\n",
            elapsed, awayValues.size(), kLevels * median(awayValues),
            kLevels * encodedLight(shadow), awayRatio);
        EXPECT_GT(awayRatio, 0.75 * kGreyRatio);
        EXPECT_LT(awayRatio, 1.25 * kGreyRatio);
        EXPECT_GE(kLevels * (median(awayValues) - encodedLight(shadow)), 10);
        EXPECT_LT(median(awayValues), 0.5);
    }
    EXPECT_GE(anglesWithLitFaces, 3);
    EXPECT_GE(anglesWithFacesAway, 3);
}

// The light as the lighting shader sums it, in linear terms: a point the light reaches fully
// gets its surface grey times the ambient plus the light's strength times the cosine to the
// light.
constexpr double kAmbientLight = 0.012;
constexpr double kLightStrength = 0.95;

// How far a fully lit pixel may stand from what the geometry gives, in levels of 255: the
// shader's fitted display encoding is within half a level of the power it stands for, the
// dither moves a pixel by up to half a level and the framebuffer's rounding by another half.
// A shadow term that reads 1 holds back at most half a level of it, a few hundredths of a level
// of the light. Over many pixels the dither and the rounding average out (the dither is spread
// evenly over each level), which leaves the encoding's half level and a tenth for the sampling.
constexpr double kPixelLevels = 1.5;
constexpr double kMeanLevels = 0.6;

// What a fully lit point of that grey at that cosine to the light shows, in levels.
double fullyLitLevels(double grey, double cosine) {
    return kLevels * encodedLight(grey * (kAmbientLight + kLightStrength * cosine));
}

// The lit ground and the cubes' lit faces are as bright as the light's
// strength, their grey, their angle to the light and the display's encoding make them, at
// every angle of the light: a light that is stronger or weaker, or an encoding off by more
// than its fit, shows.
TEST(Picture, LitSurfacesAreAsBrightAsTheLightMakesThem) {
    struct Surface {
        const char* name;
        double grey;
        std::vector<double> errors;  // in levels, the picture's less the geometry's
    };
    int surfacesChecked = 0;
    for (int elapsed : kPictureTimes) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        drawFramesAt(elapsed);
        const Picture picture = readWindowPicture();
        ASSERT_TRUE(prepareLightingForView(PipelineView::visibility));
        drawFramesAt(elapsed);
        const Picture shadowTerm = readWindowPicture();
        ASSERT_TRUE(prepareLightingForView(PipelineView::frame));
        // Where the geometry puts a point in full light and the shadow term reads 1 too: the
        // creases, which the geometry lights, may keep a little of the term back.
        auto fullyLit = [&](int x, int y) { return shadowTerm.at(x, y)[0] == 1.0f; };
        const Vec3 light = lightPositionAt(elapsed);
        Surface ground{"ground", kGroundGrey, {}};
        Surface faces{"cube face", kObjectGrey, {}};
        for (const GroundProbe& probe : probePicture(picture, elapsed, 4)) {
            if (probe.lighting.lighting != Lighting::lit || !fullyLit(probe.pixelX, probe.pixelY)) {
                continue;
            }
            ground.errors.push_back(kLevels * probe.value -
                                    fullyLitLevels(ground.grey, probe.cosine));
        }
        for (const FacePixel& face : facePixelsOf(picture)) {
            // The cubes' faces only: the sphere's facets stand off the round surface the
            // geometry has, by more than these bounds.
            const Vec3& n = face.normal;
            const bool cube = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z) == 1.0;
            const double cosine = dot(face.normal, normalized(light - face.point));
            if (!cube || cosine <= 0.2 || !fullyLit(face.x, face.y) ||
                !lightReachesSurface(face.point, elapsed, kFootprintDegrees)) {
                continue;
            }
            faces.errors.push_back(kLevels * face.value - fullyLitLevels(faces.grey, cosine));
        }
        for (const Surface* surface : {&ground, &faces}) {
            const std::vector<double>& errors = surface->errors;
            if (errors.size() < 30) continue;  // the light stands behind the objects
            ++surfacesChecked;
            double sum = 0, worst = 0;
            for (double error : errors) {
                sum += error;
                worst = std::max(worst, std::fabs(error));
            }
            const double mean = sum / static_cast<double>(errors.size());
            std::printf(
                "  %5d ms: %zu lit %s pixels, off by %.2f levels on average, %.2f at most\n",
                elapsed, errors.size(), surface->name, mean, worst);
            EXPECT_LT(std::fabs(mean), kMeanLevels) << surface->name;
            EXPECT_LE(worst, kPixelLevels) << surface->name;
        }
    }
    // The ground at each angle, and the cubes' faces where the light stands in front of them.
    EXPECT_GE(surfacesChecked, static_cast<int>(std::size(kPictureTimes)) + 2);
}

// Across the pool's smooth gradient of light, every 4 x 4 block of pixels averages to a
// fraction of an 8-bit level, as the encoded light does: the dither spreads each step of one
// level over the pixels. Without it, whole blocks sit on one level between the steps, which
// show as bands. The dither itself stays within about half a level either way.
TEST(Picture, GradientsAreDitheredNotBanded) {
    constexpr int kBlock = 4;
    int blocks = 0, fractional = 0, narrow = 0;
    for (int elapsed : {3100, 8000}) {
        drawFramesAt(elapsed);
        const Picture picture = readWindowPicture();
        for (int y0 = 0; y0 + kBlock <= picture.height; y0 += kBlock) {
            for (int x0 = 0; x0 + kBlock <= picture.width; x0 += kBlock) {
                bool allLit = true;
                double sum = 0, lowest = 1e9, highest = -1e9;
                for (int y = y0; y < y0 + kBlock && allLit; ++y) {
                    for (int x = x0; x < x0 + kBlock && allLit; ++x) {
                        Vec3 ground{};
                        allLit = firstHitAlong(cameraRayThrough(x, y), 0.5, &ground) ==
                                     FirstHit::ground &&
                                 groundLightingAt(ground, elapsed, kFootprintDegrees).lighting ==
                                     Lighting::lit;
                        const double level = kLevels * picture.at(x, y)[1];
                        sum += level;
                        lowest = std::min(lowest, level);
                        highest = std::max(highest, level);
                    }
                }
                if (!allLit) continue;
                ++blocks;
                const double mean = sum / (kBlock * kBlock);
                if (std::fabs(mean - std::round(mean)) > 0.5 / (kBlock * kBlock)) ++fractional;
                if (highest - lowest <= 2.5) ++narrow;
            }
        }
    }
    std::printf("  %d lit blocks, %d between levels, %d within two levels\n", blocks, fractional,
                narrow);
    ASSERT_GT(blocks, 1000);
    EXPECT_GT(fractional, blocks * 7 / 10);
    EXPECT_GT(narrow, blocks * 95 / 100);
}

}  // namespace
