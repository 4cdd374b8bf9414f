// velmora-snapshot's live parameters, read back from its PNG files: each changes the shadows as
// the filter's kernel and the scene's geometry say it should.

#include "blur_kernel.h"
#include "ground_probes.h"
#include "output/png_file.h"
#include "program_runner.h"
#include "shadow_measures.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kRunTimeout = 120.0;

// The lighting shader's cut at the demo's parameters.
constexpr double kDemoCut = 0.1;

// Light angles whose shadows have long straight edges along both axes of the map.
const int kEdgeTimes[] = {0, 1600, 3100, 4700, 8000, 12000};

// Samples an axis needs at one angle for its width to count.
constexpr size_t kEnoughSamples = 150;

struct ParametersTest : testing::Test {
    std::string folder = makeScratchFolder();
    int pictures = 0;
    ParametersTest() { copyShaderFiles(folder); }
    ~ParametersTest() override { removeScratchFolder(folder); }

    RgbPicture snapshot(std::vector<std::string> args) {
        const std::string name = "picture" + std::to_string(pictures++) + ".png";
        args.insert(args.end(), {"--out", name});
        std::string output;
        EXPECT_EQ(
            runProgram(buildFolder() + "/velmora-snapshot", args, folder, &output, kRunTimeout), 0)
            << output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + name, &picture, &reason)) << reason;
        EXPECT_EQ(picture.width, kWindowWidth);
        EXPECT_EQ(picture.height, kWindowHeight);
        return picture;
    }

    // The ground probes of the frame at a time, drawn with those options.
    std::vector<GroundProbe> probes(int elapsedMilliseconds, std::vector<std::string> options,
                                    int spacing, double footprintDegrees = kFootprintDegrees) {
        options.insert(options.end(), {"--time", std::to_string(elapsedMilliseconds)});
        const RgbPicture picture = snapshot(options);
        if (picture.width != kWindowWidth || picture.height != kWindowHeight) return {};
        return probeGround(
            elapsedMilliseconds, spacing,
            [&](int x, int y) {
                return picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)] / 255.0;
            },
            footprintDegrees);
    }
};

// The penumbra's 10 to 90 % width along each axis of the map, in texels of the demo's map, as
// the median over the edge times with enough samples; what a texel spans on the ground.
struct EdgeWidths {
    double x = 0, y = 0;
    double worldX = 0, worldY = 0;
};

EdgeWidths edgeWidths(ParametersTest& test, const std::vector<std::string>& options,
                      double reachScale) {
    std::vector<double> x, y, worldX, worldY;
    for (const int elapsed : kEdgeTimes) {
        const PenumbraWidths w =
            measurePenumbra(test.probes(elapsed, options, 2), elapsed, reachScale);
        if (w.samplesX >= kEnoughSamples && w.alongX > 0) {
            x.push_back(w.alongX);
            worldX.push_back(w.alongX * w.worldPerTexelX);
        }
        if (w.samplesY >= kEnoughSamples && w.alongY > 0) {
            y.push_back(w.alongY);
            worldY.push_back(w.alongY * w.worldPerTexelY);
        }
    }
    EXPECT_GE(x.size(), 3u) << "angles with an edge along x";
    EXPECT_GE(y.size(), 3u) << "angles with an edge along y";
    return {median(x), median(y), median(worldX), median(worldY)};
}

std::string optionsText(const std::vector<std::string>& options) {
    std::string text;
    for (const std::string& option : options) text += (text.empty() ? "" : " ") + option;
    return text.empty() ? "the demo's" : text;
}

void printWidths(const char* what, const std::vector<std::string>& options, const EdgeWidths& w) {
    std::printf("  %s %-22s: %5.2f texels along x, %5.2f along y (%.2f and %.2f world units)\n",
                what, optionsText(options).c_str(), w.x, w.y, w.worldX, w.worldY);
}

// The blur's reach sets the penumbra's width. Without the blur the camera reads the light
// pass's own moments and the edge is the lookup's bilinear step, a sixth of the demo's by the
// kernel; the measure, in half-texel bins of pixels about half a texel wide, can show no less
// than a texel or two, so it is asked to stay under half the demo's. At twice the reach the
// width grows as the kernel says, within 15 %. Every step of the reach widens it.
TEST_F(ParametersTest, TheBlursReachSetsThePenumbrasWidthAsTheKernelSays) {
    const double reaches[] = {0, 0.5, 1, 2, 3};
    std::vector<EdgeWidths> widths;
    for (const double reach : reaches) {
        char value[16];
        std::snprintf(value, sizeof value, "%g", reach);
        const std::vector<std::string> options = {"--blur", value};
        widths.push_back(edgeWidths(*this, options, std::max(1.0, reach)));
        printWidths("blur", options, widths.back());
    }
    const EdgeWidths& none = widths[0];
    const EdgeWidths& demo = widths[2];
    const EdgeWidths& doubled = widths[3];
    std::printf("  kernel: blur 0 / 1 %.2f and %.2f, blur 2 / 1 %.2f and %.2f along x and y\n",
                filteredEdgeRise(MapAxis::x, kDemoCut, 0) / filteredEdgeRise(MapAxis::x, kDemoCut),
                filteredEdgeRise(MapAxis::y, kDemoCut, 0) / filteredEdgeRise(MapAxis::y, kDemoCut),
                filteredEdgeRise(MapAxis::x, kDemoCut, 2) / filteredEdgeRise(MapAxis::x, kDemoCut),
                filteredEdgeRise(MapAxis::y, kDemoCut, 2) / filteredEdgeRise(MapAxis::y, kDemoCut));
    EXPECT_LT(none.x, 0.5 * demo.x);
    EXPECT_LT(none.y, 0.5 * demo.y);
    const double expectedX =
        filteredEdgeRise(MapAxis::x, kDemoCut, 2) / filteredEdgeRise(MapAxis::x, kDemoCut);
    const double expectedY =
        filteredEdgeRise(MapAxis::y, kDemoCut, 2) / filteredEdgeRise(MapAxis::y, kDemoCut);
    EXPECT_NEAR(doubled.x / demo.x, expectedX, 0.15 * expectedX);
    EXPECT_NEAR(doubled.y / demo.y, expectedY, 0.15 * expectedY);
    for (size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GT(widths[i].x, widths[i - 1].x) << "blur " << reaches[i];
        EXPECT_GT(widths[i].y, widths[i - 1].y) << "blur " << reaches[i];
    }
}

// A harder cut takes the penumbra's dark end into the umbra: at 0.3 the width is the kernel's
// at that cut over its width at the demo's, about (1 - 0.3) / (1 - 0.1), within 10 %.
TEST_F(ParametersTest, AHarderCutNarrowsThePenumbra) {
    constexpr double kCut = 0.3;
    const EdgeWidths demo = edgeWidths(*this, {}, 1);
    printWidths("cut", {}, demo);
    const EdgeWidths cut = edgeWidths(*this, {"--cut", "0.3"}, 1);
    printWidths("cut", {"--cut", "0.3"}, cut);
    const double expectedX =
        filteredEdgeRise(MapAxis::x, kCut) / filteredEdgeRise(MapAxis::x, kDemoCut);
    const double expectedY =
        filteredEdgeRise(MapAxis::y, kCut) / filteredEdgeRise(MapAxis::y, kDemoCut);
    std::printf("  kernel: %.3f along x, %.3f along y; (1 - 0.3) / (1 - 0.1) = %.3f\n", expectedX,
                expectedY, (1 - kCut) / (1 - kDemoCut));
    EXPECT_NEAR(expectedX, (1 - kCut) / (1 - kDemoCut), 0.05);
    EXPECT_NEAR(cut.x / demo.x, expectedX, 0.1 * expectedX);
    EXPECT_NEAR(cut.y / demo.y, expectedY, 0.1 * expectedY);
}

// At 2 s the front cube's and the sphere's shadows overlap widely. With the exponential
// channel off, Chebyshev's bound alone lets light into the ground deep in both shadows, the
// streaks the overlap probes see: a shadow term above the cut and ground brighter than a single
// umbra. The bleed, the strongest shadow term there, grows with no step of the channel's
// strength, within a level, and at the demo's strength the overlap is as deep as a single
// shadow, as the demo's own test asks.
TEST_F(ParametersTest, TheWarpStopsTheBleedingStepByStep) {
    constexpr int kElapsed = 2000;
    constexpr double kLevel = 1.0 / 255;
    const char* const warps[] = {"0", "20", "40", "80", "114"};
    std::vector<double> bleeds;
    for (const char* warp : warps) {
        SCOPED_TRACE(std::string("warp ") + warp);
        const std::string time = std::to_string(kElapsed);
        const RgbPicture frame = snapshot({"--time", time, "--warp", warp});
        const RgbPicture term = snapshot({"--time", time, "--warp", warp, "--view", "visibility"});
        auto greyOf = [](const RgbPicture& picture) {
            return [&picture](int x, int y) {
                return picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)] / 255.0;
            };
        };
        const DeepUmbrae umbrae = deepUmbrae(kElapsed, greyOf(frame), greyOf(term));
        ASSERT_GT(umbrae.overlap.size(), 20u);
        double sum = 0, strongest = 0;
        for (const double value : umbrae.overlapShadowTerm) {
            sum += value;
            strongest = std::max(strongest, value);
        }
        const double single = median(umbrae.single);
        const double brightest = *std::max_element(umbrae.overlap.begin(), umbrae.overlap.end());
        std::printf(
            "  warp %3s: bleed %.3f, the overlap's shadow term at most (%.4f on average, "
            "%zu points); overlap at most %.0f of 255 against a single umbra's %.0f\n",
            warp, strongest, sum / static_cast<double>(umbrae.overlapShadowTerm.size()),
            umbrae.overlap.size(), brightest * 255, single * 255);
        if (!bleeds.empty()) {
            EXPECT_LE(strongest, bleeds.back() + kLevel);
        }
        bleeds.push_back(strongest);
        if (std::string(warp) == "0") {
            EXPECT_GT(strongest, kDemoCut);
            EXPECT_GT(brightest, single + 2 * kLevel);
        }
        if (std::string(warp) == "114") {
            EXPECT_LE(strongest, kDemoCut);
            EXPECT_LE(brightest, single + 2 * kLevel);
        }
    }
}

// At every map size the shadows fall where the geometry puts them, judged with a footprint
// that grows with the texel where the texel is larger than the demo's; and the penumbra, in
// world units, shrinks with the texel: each doubling of the map takes away at least a fifth
// of the width, and no more than the whole kernel's three quarters, as the camera's pixels
// and the ground's slope add to what the filter makes.
TEST_F(ParametersTest, EveryMapSizeKeepsTheShadowsInPlaceAndItsTexelSetsThePenumbra) {
    const struct {
        const char* map;
        double texelScale;  // the texel over the demo's
    } maps[] = {{"256x192", 2}, {"512x384", 1}, {"1024x768", 0.5}, {"2048x1536", 0.25}};
    std::vector<EdgeWidths> widths;
    for (const auto& map : maps) {
        SCOPED_TRACE(map.map);
        const std::vector<std::string> options = {"--map", map.map};
        const double footprint = kFootprintDegrees * std::max(1.0, map.texelScale);
        int lit = 0, dark = 0, misread = 0;
        for (const int elapsed : {0, 4500, 10000}) {
            const AngleFigures figures = classifyProbes(probes(elapsed, options, 8, footprint));
            EXPECT_LT(figures.darkLevel, 0.25 * kGroundGrey) << elapsed;
            lit += figures.lit;
            dark += figures.dark;
            misread += figures.misread;
        }
        std::printf("  map %-9s: %d lit, %d dark, %d misread\n", map.map, lit, dark, misread);
        EXPECT_GT(lit, 300);
        EXPECT_GT(dark, 300);
        EXPECT_LT(misread, (lit + dark) / 100);
        widths.push_back(edgeWidths(*this, options, std::max(1.0, map.texelScale)));
        printWidths("map", options, widths.back());
    }
    for (size_t i = 1; i < widths.size(); ++i) {
        SCOPED_TRACE(maps[i].map);
        EXPECT_LT(widths[i].worldX, 0.8 * widths[i - 1].worldX);
        EXPECT_LT(widths[i].worldY, 0.8 * widths[i - 1].worldY);
        EXPECT_GT(widths[i].worldX, 0.25 * widths[i - 1].worldX);
        EXPECT_GT(widths[i].worldY, 0.25 * widths[i - 1].worldY);
    }
}

// Below the full strength the exponential channel no longer holds the far plane's share apart
// from the scene's depths, and the far-edge mend is off: Chebyshev's bound with the mend draws
// as Chebyshev's alone. At the full strength the mend changes the frame at 8 s, where the back
// cube's shadow runs over the ground's far edge. At every strength the shadows fall where the
// geometry puts them: a mend kept on would darken the far lit ground.
TEST_F(ParametersTest, BelowTheFullWarpTheFarEdgeMendIsOff) {
    for (const char* warp : {"0", "20", "40", "80"}) {
        SCOPED_TRACE(std::string("warp ") + warp);
        const RgbPicture plain =
            snapshot({"--time", "8000", "--warp", warp, "--bound", "chebyshev"});
        const RgbPicture mended =
            snapshot({"--time", "8000", "--warp", warp, "--bound", "chebyshev-far"});
        EXPECT_TRUE(plain.rgb == mended.rgb);
        for (const char* bound : {"chebyshev-far", "bleed-free", "crease-free"}) {
            int lit = 0, dark = 0, misread = 0;
            for (const int elapsed : {0, 4500, 8000, 10000}) {
                const AngleFigures figures =
                    classifyProbes(probes(elapsed, {"--warp", warp, "--bound", bound}, 8));
                lit += figures.lit;
                dark += figures.dark;
                misread += figures.misread;
            }
            std::printf("  warp %3s, %-13s: %d lit, %d dark, %d misread\n", warp, bound, lit, dark,
                        misread);
            EXPECT_LT(misread, (lit + dark) / 100) << bound;
        }
    }
    const RgbPicture plain = snapshot({"--time", "8000", "--bound", "chebyshev"});
    const RgbPicture mended = snapshot({"--time", "8000", "--bound", "chebyshev-far"});
    EXPECT_FALSE(plain.rgb == mended.rgb);
}

}  // namespace
