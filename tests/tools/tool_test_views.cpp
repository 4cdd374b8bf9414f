// velmora-snapshot's views inside the shadow pipeline, read back from their PNG files and
// checked against what the scene's geometry puts in the light's view and the camera's.

#include "ground_probes.h"
#include "output/png_file.h"
#include "program_runner.h"

#include "gpu/gpu.h"
#include "scene/viewpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kRunTimeout = 60.0;

// Light angles round the circle: the light beside the camera, behind the objects, and
// facing the camera across them.
const int kElapsedTimes[] = {0, 3100, 8000};

struct ViewsTest : testing::Test {
    std::string folder = makeScratchFolder();
    ViewsTest() { copyShaderFiles(folder); }
    ~ViewsTest() override { removeScratchFolder(folder); }

    // The snapshot of one view at one time, checked for its size.
    RgbPicture snapshot(const std::string& view, int elapsedMilliseconds, int width, int height) {
        const std::string out = view + "-" + std::to_string(elapsedMilliseconds) + ".png";
        std::string output;
        EXPECT_EQ(runProgram(
                      buildFolder() + "/velmora-snapshot",
                      {"--view", view, "--time", std::to_string(elapsedMilliseconds), "--out", out},
                      folder, &output, kRunTimeout),
                  0)
            << output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + out, &picture, &reason)) << reason;
        EXPECT_EQ(picture.width, width) << view;
        EXPECT_EQ(picture.height, height) << view;
        return picture;
    }
};

int greyAt(const RgbPicture& picture, int x, int y) {
    return picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)];
}

// What the light sees through the centre of texel (x, y): the spot ring, nothing (the far
// plane), an object or the ground, with the depth of what it hits along its line of sight.
enum class Seen { ring, nothing, object, ground };
struct MapTexel {
    int x, y;
    Seen seen;
    double depth;
};

// Texels on a grid whose ray, widened and narrowed by half a unit, meets the same kind of
// thing, and which lie clearly inside or outside the spot.
std::vector<MapTexel> clearMapTexels(int elapsedMilliseconds, int spacing) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    std::vector<MapTexel> texels;
    for (int y = spacing / 2; y < kShadowMapHeight; y += spacing) {
        for (int x = spacing / 2; x < kShadowMapWidth; x += spacing) {
            const double spot = spotRadiusAt(x + 0.5, y + 0.5);
            if (spot > 1.03) {
                texels.push_back({x, y, Seen::ring, 0});
                continue;
            }
            if (spot > 0.95) continue;
            const Vec3 ray = lightRayThrough(x + 0.5, y + 0.5, elapsedMilliseconds);
            Vec3 hit{};
            const FirstHit widened = firstHitFrom(light, ray, 0.5, &hit);
            if (firstHitFrom(light, ray, -0.5, &hit) != widened) continue;
            firstHitFrom(light, ray, 0.0, &hit);
            const Seen seen = widened == FirstHit::nothing  ? Seen::nothing
                              : widened == FirstHit::object ? Seen::object
                                                            : Seen::ground;
            texels.push_back({x, y, seen, lightDepthOf(hit, elapsedMilliseconds)});
        }
    }
    return texels;
}

// The light's unblurred view: the ring black outside the spot, the far plane white, and
// inside the spot greys that grow with the depth the geometry gives, so that every object
// shows darker than the ground behind it.
TEST_F(ViewsTest, MomentsShowTheRingAndTheLightsDepths) {
    for (const int elapsed : kElapsedTimes) {
        SCOPED_TRACE(elapsed);
        const RgbPicture picture = snapshot("moments", elapsed, kShadowMapWidth, kShadowMapHeight);
        if (picture.width != kShadowMapWidth || picture.height != kShadowMapHeight) continue;
        const std::vector<MapTexel> texels = clearMapTexels(elapsed, 6);
        std::vector<const MapTexel*> scene;
        int objects = 0;
        for (const MapTexel& texel : texels) {
            const int grey = greyAt(picture, texel.x, texel.y);
            if (texel.seen == Seen::ring) {
                EXPECT_LE(grey, 1) << texel.x << ", " << texel.y;
            } else if (texel.seen == Seen::nothing) {
                EXPECT_GE(grey, 254) << texel.x << ", " << texel.y;
            }
            if (texel.seen == Seen::object || texel.seen == Seen::ground) scene.push_back(&texel);
            if (texel.seen == Seen::object) ++objects;
        }
        ASSERT_GT(objects, 20);
        ASSERT_GT(scene.size(), 500u);

        // Depth order: of two scene texels a unit or more apart in depth, the nearer is the
        // darker; one grey level of rounding is allowed.
        std::sort(scene.begin(), scene.end(),
                  [](const MapTexel* a, const MapTexel* b) { return a->depth < b->depth; });
        std::vector<int> darkestFrom(scene.size() + 1, 256);
        for (size_t i = scene.size(); i-- > 0;) {
            darkestFrom[i] =
                std::min(darkestFrom[i + 1], greyAt(picture, scene[i]->x, scene[i]->y));
        }
        int disordered = 0;
        for (size_t i = 0, farther = 0; i < scene.size(); ++i) {
            while (farther < scene.size() && scene[farther]->depth < scene[i]->depth + 1.0)
                ++farther;
            if (greyAt(picture, scene[i]->x, scene[i]->y) > darkestFrom[farther] + 1) ++disordered;
        }
        EXPECT_EQ(disordered, 0) << "of " << scene.size() << " scene texels";
    }
}

// A place where the light's view steps from an object to the ground behind it, or back,
// between texels a and a + 1 along a row or a column; outer and inner are the texels
// kSideTexels beyond either side, where what the light sees is the same as at the step.
struct MapEdge {
    int x, y;    // texel a
    int dx, dy;  // the step to texel a + 1
    double depthDifference;
};
constexpr int kSideTexels = 8;

std::vector<MapEdge> objectEdges(int elapsedMilliseconds) {
    const Vec3 light = lightPositionAt(elapsedMilliseconds);
    auto seenAt = [&](int x, int y, double margin, double* depth) {
        Vec3 hit{};
        const FirstHit first = firstHitFrom(
            light, lightRayThrough(x + 0.5, y + 0.5, elapsedMilliseconds), margin, &hit);
        // What the light does not see lies on its far plane.
        if (depth)
            *depth = first == FirstHit::nothing ? kLightFarPlane
                                                : lightDepthOf(hit, elapsedMilliseconds);
        return first;
    };
    std::vector<MapEdge> edges;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int rows = dx ? kShadowMapHeight : kShadowMapWidth;
        const int length = dx ? kShadowMapWidth : kShadowMapHeight;
        for (int row = 2; row < rows; row += 3) {
            std::vector<FirstHit> seen(length);
            for (int i = 0; i < length; ++i) {
                seen[i] = seenAt(dx ? i : row, dx ? row : i, 0.0, nullptr);
            }
            for (int a = kSideTexels; a + 1 + kSideTexels < length; ++a) {
                if (seen[a] == seen[a + 1]) continue;
                bool clean = true;
                for (int i = a - kSideTexels; i <= a + 1 + kSideTexels; ++i) {
                    clean = clean && seen[i] == seen[i <= a ? a : a + 1];
                }
                const int x = dx ? a : row;
                const int y = dx ? row : a;
                const int innerX = x - kSideTexels * dx, innerY = y - kSideTexels * dy;
                const int outerX = x + (1 + kSideTexels) * dx, outerY = y + (1 + kSideTexels) * dy;
                clean = clean && spotRadiusAt(innerX, innerY) < 0.9 &&
                        spotRadiusAt(outerX, outerY) < 0.9;
                if (!clean) continue;
                double innerDepth = 0, outerDepth = 0;
                if (seenAt(innerX, innerY, 0.5, &innerDepth) != seen[a] ||
                    seenAt(outerX, outerY, -0.5, &outerDepth) != seen[a + 1] ||
                    seenAt(innerX, innerY, -0.5, nullptr) != seen[a] ||
                    seenAt(outerX, outerY, 0.5, nullptr) != seen[a + 1]) {
                    continue;
                }
                seenAt(innerX, innerY, 0.0, &innerDepth);
                seenAt(outerX, outerY, 0.0, &outerDepth);
                edges.push_back({x, y, dx, dy, std::fabs(outerDepth - innerDepth)});
            }
        }
    }
    return edges;
}

// Across an object's edge, in both directions of the map, the blur leaves the two texels at
// the edge between what lies either side, where the unblurred moments step from one to the
// other; the variance peaks there.
TEST_F(ViewsTest, BlurMixesTheDepthsAcrossObjectEdges) {
    for (const int elapsed : kElapsedTimes) {
        SCOPED_TRACE(elapsed);
        const RgbPicture moments = snapshot("moments", elapsed, kShadowMapWidth, kShadowMapHeight);
        const RgbPicture blurred = snapshot("blurred", elapsed, kShadowMapWidth, kShadowMapHeight);
        const RgbPicture variance =
            snapshot("variance", elapsed, kShadowMapWidth, kShadowMapHeight);
        if (moments.width != kShadowMapWidth || blurred.width != kShadowMapWidth ||
            variance.width != kShadowMapWidth) {
            continue;
        }
        int checked[2] = {0, 0};
        int unmixed = 0, unsharp = 0, flatVariance = 0;
        for (const MapEdge& edge : objectEdges(elapsed)) {
            // Some five grey levels a unit of depth: a step of 5 units stands well clear of
            // rounding.
            if (edge.depthDifference < 5) continue;
            ++checked[edge.dx ? 0 : 1];
            const int innerX = edge.x - kSideTexels * edge.dx,
                      innerY = edge.y - kSideTexels * edge.dy;
            const int outerX = edge.x + (1 + kSideTexels) * edge.dx;
            const int outerY = edge.y + (1 + kSideTexels) * edge.dy;
            const int low =
                std::min(greyAt(blurred, innerX, innerY), greyAt(blurred, outerX, outerY));
            const int high =
                std::max(greyAt(blurred, innerX, innerY), greyAt(blurred, outerX, outerY));
            int peak = 0;
            for (int side = 0; side <= 1; ++side) {
                const int grey = greyAt(blurred, edge.x + side * edge.dx, edge.y + side * edge.dy);
                if (grey <= low + 2 || grey >= high - 2) ++unmixed;
                peak = std::max(peak,
                                greyAt(variance, edge.x + side * edge.dx, edge.y + side * edge.dy));
            }
            // The unblurred moments take most of the step between two neighbouring texels; the
            // blurred ones spread it over more. The step may lie a texel either way of where
            // the geometry puts it.
            int sharpStep = 0, blurredStep = 0;
            for (int a = -1; a <= 1; ++a) {
                const int x = edge.x + a * edge.dx, y = edge.y + a * edge.dy;
                const int nextX = x + edge.dx, nextY = y + edge.dy;
                sharpStep = std::max(
                    sharpStep, std::abs(greyAt(moments, nextX, nextY) - greyAt(moments, x, y)));
                blurredStep = std::max(
                    blurredStep, std::abs(greyAt(blurred, nextX, nextY) - greyAt(blurred, x, y)));
            }
            if (2 * sharpStep < high - low || blurredStep >= sharpStep) ++unsharp;
            const int sides =
                std::max(greyAt(variance, innerX, innerY), greyAt(variance, outerX, outerY));
            // A side that the view already shows white, a sloped surface whose depths spread
            // over the blur's width, leaves no room for a peak above it.
            if (sides < 255 - 15 && peak < sides + 15) ++flatVariance;
        }
        EXPECT_GT(checked[0], 5) << "edges along x";
        EXPECT_GT(checked[1], 5) << "edges along y";
        const int all = checked[0] + checked[1];
        EXPECT_LE(unmixed, all / 20) << "of " << 2 * all << " edge texels";
        EXPECT_LE(unsharp, all / 20) << "of " << all << " edges";
        EXPECT_LE(flatVariance, all / 20) << "of " << all << " edges";
    }
}

// The shadow term alone: white on ground the geometry lights, black in umbrae and outside
// the spot, and lit exactly where the frame itself reads as lit; the sky, which the window's
// white would make read as lit, pale blue.
TEST_F(ViewsTest, VisibilityIsTheFramesShadowTerm) {
    for (const int elapsed : kElapsedTimes) {
        SCOPED_TRACE(elapsed);
        const RgbPicture visibility = snapshot("visibility", elapsed, kWindowWidth, kWindowHeight);
        const RgbPicture frame = snapshot("frame", elapsed, kWindowWidth, kWindowHeight);
        if (visibility.width != kWindowWidth || frame.width != kWindowWidth) continue;
        for (const int x : {0, kWindowWidth - 1}) {
            Vec3 hit{};
            ASSERT_EQ(firstHitAlong(cameraRayThrough(x, kWindowHeight - 1), 0.0, &hit),
                      FirstHit::nothing);
            const unsigned char* sky =
                &visibility.rgb[3 * ((kWindowHeight - 1) * kWindowWidth + x)];
            EXPECT_TRUE(sky[0] < sky[2] && sky[1] < sky[2] && sky[2] < 250)
                << "the sky at " << x << " is not pale blue";
        }
        const std::vector<GroundProbe> probes =
            probeGround(elapsed, 8, [&](int x, int y) { return greyAt(frame, x, y) / 255.0; });
        const double shadow = shadowLevel(probes);
        int lit = 0, dark = 0, wrong = 0, disagreeing = 0;
        for (const GroundProbe& probe : probes) {
            const int term = greyAt(visibility, probe.pixelX, probe.pixelY);
            if (probe.lighting.lighting == Lighting::lit) {
                ++lit;
                if (term < 250) ++wrong;
            } else if (probe.lighting.lighting == Lighting::dark) {
                ++dark;
                if (term > 5) ++wrong;
            }
            if (probe.lighting.lighting != Lighting::unsure &&
                readsAsLit(probe, shadow) != (term > 127)) {
                ++disagreeing;
            }
        }
        EXPECT_GT(lit, 100);
        EXPECT_GT(dark, 100);
        EXPECT_LE(wrong, (lit + dark) / 100) << "of " << lit + dark;
        EXPECT_LE(disagreeing, (lit + dark) / 100) << "of " << lit + dark;
    }
}

// Where the lighting shader skips the map's lookup, on faces turned from the light, the frame
// is what the lookup draws, to the bit, and so is the visibility view. The shader with its
// skip taken out draws the reference in a folder of its own.
TEST_F(ViewsTest, SkippedLookupsLeaveTheFrameAsTheLookupDraws) {
    std::string looked = readFile(folder + "/FragmentShader.glsl");
    const std::string skip = " || turnedAway) return 0.0;";
    const size_t at = looked.find(skip);
    ASSERT_NE(at, std::string::npos) << skip;
    looked.replace(at, skip.size(), ") return 0.0;");
    const std::string skipping = folder;
    const std::string lookingUp = makeScratchFolder();
    copyShaderFiles(lookingUp);
    writeFile(lookingUp + "/FragmentShader.glsl", looked);
    for (const int elapsed : {0, 2090, 5240, 6280, 7850, 9420, 12040}) {
        SCOPED_TRACE(elapsed);
        for (const std::string view : {"frame", "visibility"}) {
            folder = skipping;
            const RgbPicture skipped = snapshot(view, elapsed, kWindowWidth, kWindowHeight);
            folder = lookingUp;
            const RgbPicture lookedUp = snapshot(view, elapsed, kWindowWidth, kWindowHeight);
            EXPECT_TRUE(skipped.rgb == lookedUp.rgb) << view;
        }
    }
    folder = skipping;
    removeScratchFolder(lookingUp);
}

}  // namespace
