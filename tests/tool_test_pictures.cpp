#include "ground_probes.h"
#include "output/png_file.h"
#include "program_runner.h"
#include "sky_corners.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Generous for a loaded machine; a snapshot takes well under a second.
constexpr double kRunTimeout = 60.0;
constexpr double kWindowTimeout = 10.0;
constexpr double kExitTimeout = 5.0;

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const RgbPicture& picture, int x, int y) {
    const unsigned char* p = &picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)];
    return {p[0], p[1], p[2]};
}

// Rounding to 8 bits may part the channels of a grey by one step.
bool isGrey(Rgb c) { return std::abs(c.r - c.g) <= 1 && std::abs(c.g - c.b) <= 1; }

std::vector<GroundProbe> probePicture(const RgbPicture& picture, int elapsedMilliseconds) {
    return probeGround(elapsedMilliseconds, 8,
                       [&](int x, int y) { return pixelAt(picture, x, y).g / 255.0; });
}

// Grey, lit by some ambient light however deep the shadow, and, decoded to linear light,
// never brighter than the ground's grey with all the light its angle allows and as much
// again of ambient; with the light's place unknown, all the light there is. Two levels of
// slack cover the rounding and the dither.
void expectGreyGround(const RgbPicture& picture, const std::vector<GroundProbe>& probes,
                      bool lightKnown) {
    ASSERT_GT(probes.size(), 1000u);
    int wrong = 0;
    for (const GroundProbe& probe : probes) {
        const Rgb c = pixelAt(picture, probe.pixelX, probe.pixelY);
        const double cosine = lightKnown ? std::max(probe.cosine, 0.0) : 1.0;
        const bool inRange =
            c.g >= 1 && decodedLight((c.g - 2) / 255.0) <= kGroundGrey * (1 + cosine);
        if (!isGrey(c) || !inRange) {
            if (++wrong <= 5) {
                ADD_FAILURE() << "ground at " << probe.point.x << ", " << probe.point.z << ": "
                              << c.r << " " << c.g << " " << c.b;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Ground the geometry lights reads brighter than the unlit ground outside the spot by a good
// part of what its angle to the light allows; umbrae, ground the light cannot see past an
// object, do not.
void expectShadowsWhereTheGeometryPutsThem(const std::vector<GroundProbe>& probes) {
    const double shadow = shadowLevel(probes);
    int lit = 0;
    int umbra = 0;
    int misread = 0;
    for (const GroundProbe& probe : probes) {
        const GroundLighting& l = probe.lighting;
        const bool isLit = l.lighting == Lighting::lit;
        const bool isUmbra = l.lighting == Lighting::dark && !l.outsideSpot && l.occluders > 0;
        if (!isLit && !isUmbra) continue;
        (isLit ? lit : umbra) += 1;
        if (readsAsLit(probe, shadow) != isLit) ++misread;
    }
    EXPECT_GT(lit, 100);
    EXPECT_GT(umbra, 20);
    EXPECT_LE(misread, std::max(3, (lit + umbra) / 50)) << lit << " lit, " << umbra << " in umbra";
}

struct SnapshotRun {
    int elapsedMilliseconds;
    std::vector<std::string> extraArgs;  // besides --time
    const char* picture;                 // the file it should write
};

std::ostream& operator<<(std::ostream& out, const SnapshotRun& run) {
    return out << run.elapsedMilliseconds << " ms, " << run.picture;
}

const SnapshotRun kSnapshotRuns[] = {
    {0, {}, "velmora-snapshot.png"},
    {4500, {"--frames", "1", "--out", "shadows.png"}, "shadows.png"},
    {10000, {"--frames", "5", "--out", "later.png"}, "later.png"},
};

struct SnapshotPictureTest : testing::TestWithParam<SnapshotRun> {
    std::string folder = makeScratchFolder();
    ~SnapshotPictureTest() override { removeScratchFolder(folder); }
};

// The saved frame shows the scene with the light where the given time puts it: sky at the
// top, grey ground, and shadows on the side of each object away from that light.
TEST_P(SnapshotPictureTest, SavesTheFrameAtTheGivenTime) {
    const SnapshotRun& run = GetParam();
    copyShaderFiles(folder);
    std::vector<std::string> args{"--time", std::to_string(run.elapsedMilliseconds)};
    args.insert(args.end(), run.extraArgs.begin(), run.extraArgs.end());
    std::string output;
    ASSERT_EQ(runProgram(buildFolder() + "/velmora-snapshot", args, folder, &output, kRunTimeout),
              0)
        << output;
    EXPECT_NE(output.find(std::string("Saved ") + run.picture + "\n"), std::string::npos) << output;

    const std::vector<std::string> entries = folderNames(folder);
    EXPECT_NE(std::find(entries.begin(), entries.end(), run.picture), entries.end());
    for (const std::string& name : entries) EXPECT_NE(name[0], '.') << "left behind: " << name;

    RgbPicture picture;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/" + run.picture, &picture, &reason)) << reason;
    ASSERT_EQ(picture.width, kWindowWidth);
    ASSERT_EQ(picture.height, kWindowHeight);
    expectSkyCornersWhite(picture);
    const std::vector<GroundProbe> probes = probePicture(picture, run.elapsedMilliseconds);
    expectGreyGround(picture, probes, true);
    expectShadowsWhereTheGeometryPutsThem(probes);
}

std::string runName(const testing::TestParamInfo<SnapshotRun>& info) {
    return "at_" + std::to_string(info.param.elapsedMilliseconds) + "_ms";
}

INSTANTIATE_TEST_SUITE_P(Snapshot, SnapshotPictureTest, testing::ValuesIn(kSnapshotRuns), runName);

struct SnapshotRepeatTest : testing::Test {
    std::string folder = makeScratchFolder();
    ~SnapshotRepeatTest() override { removeScratchFolder(folder); }
};

// The dither depends on the pixel alone, so two snapshots of one moment are the same to the
// bit, and the README's pictures can be made again and compared.
TEST_F(SnapshotRepeatTest, SameTimeGivesTheSamePicture) {
    copyShaderFiles(folder);
    RgbPicture pictures[2];
    for (int run = 0; run < 2; ++run) {
        const std::string name = "repeat" + std::to_string(run) + ".png";
        std::string output;
        ASSERT_EQ(runProgram(buildFolder() + "/velmora-snapshot", {"--time", "8000", "--out", name},
                             folder, &output, kRunTimeout),
                  0)
            << output;
        std::string reason;
        ASSERT_TRUE(readPng(folder + "/" + name, &pictures[run], &reason)) << reason;
    }
    ASSERT_EQ(pictures[0].rgb.size(), 3u * kWindowWidth * kWindowHeight);
    EXPECT_TRUE(pictures[0].rgb == pictures[1].rgb);
}

bool isUniform(const RgbPicture& picture) {
    for (size_t i = 3; i < picture.rgb.size(); ++i) {
        if (picture.rgb[i] != picture.rgb[i % 3]) return false;
    }
    return true;
}

struct ScreenshotTest : testing::Test {
    std::string folder = makeScratchFolder();
    RunningProgram demo;
    ~ScreenshotTest() override {
        killProgram(demo);
        removeScratchFolder(folder);
    }
};

// The demo runs on its own clock, so only what holds at every light angle is checked.
TEST_F(ScreenshotTest, SavesTheDemoWindow) {
    copyShaderFiles(folder);
    demo = startProgram(buildFolder() + "/velmora", {}, folder);
    const unsigned long window = findWindow("Velmora", kWindowTimeout);
    ASSERT_NE(window, 0u) << demo.output;

    // The window is mapped before its first frame is shown: grab until a frame is there.
    const std::string picturePath = folder + "/window.png";
    RgbPicture picture;
    std::string reason;
    int status = -1;
    const auto start = std::chrono::steady_clock::now();
    do {
        std::string output;
        status = runProgram(buildFolder() + "/velmora-screenshot",
                            {std::to_string(window), picturePath}, folder, &output, kRunTimeout);
        if (status == 0 && readPng(picturePath, &picture, &reason) && !isUniform(picture)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(picture.width, kWindowWidth) << reason;
    ASSERT_EQ(picture.height, kWindowHeight);
    expectSkyCornersWhite(picture);
    expectGreyGround(picture, probePicture(picture, 0), false);

    pressKey(window, "Escape");
    EXPECT_EQ(waitForExit(demo, kExitTimeout), 0);
}

struct HeldDemoTest : testing::TestWithParam<int> {
    std::string folder = makeScratchFolder();
    RunningProgram demo;
    ~HeldDemoTest() override {
        killProgram(demo);
        removeScratchFolder(folder);
    }
};

// The demo draws its own frames, from its own clock: held at a moment from outside, its window
// shows to the bit what the snapshot saves for that moment, so that the program users run is
// drawn by the passes the picture tests judge.
TEST_P(HeldDemoTest, WindowIsTheSnapshotOfTheSameMoment) {
    const std::string moment = std::to_string(GetParam());
    copyShaderFiles(folder);
    std::string output;
    ASSERT_EQ(runProgram(buildFolder() + "/velmora-snapshot",
                         {"--time", moment, "--out", "snapshot.png"}, folder, &output, kRunTimeout),
              0)
        << output;
    RgbPicture snapshot;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/snapshot.png", &snapshot, &reason)) << reason;

    std::vector<std::string> environment = preloadingEnvironment(VELMORA_DEMO_CLOCK_AND_TRACE);
    environment.push_back("VELMORA_CLOCK_MILLISECONDS=" + moment);
    demo = startProgram(buildFolder() + "/velmora", {}, folder, environment);
    const unsigned long window = findWindow("Velmora", kWindowTimeout);
    ASSERT_NE(window, 0u) << demo.output;
    // The window is mapped before its first frame is shown, and every frame after it is the
    // same: grab until a frame is there.
    const std::string picturePath = folder + "/window.png";
    RgbPicture picture;
    const auto start = std::chrono::steady_clock::now();
    do {
        if (runProgram(buildFolder() + "/velmora-screenshot", {std::to_string(window), picturePath},
                       folder, &output, kRunTimeout) == 0 &&
            readPng(picturePath, &picture, &reason) && !isUniform(picture)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    ASSERT_EQ(picture.width, snapshot.width) << reason;
    ASSERT_EQ(picture.height, snapshot.height);
    size_t differing = 0;
    for (size_t i = 0; i < picture.rgb.size(); ++i) differing += picture.rgb[i] != snapshot.rgb[i];
    EXPECT_EQ(differing, 0u) << "channel values differ between the window and the snapshot";
}

// Two moments with the light on either side of the objects, where a shadow left hard, or
// missing, shows.
INSTANTIATE_TEST_SUITE_P(Clock, HeldDemoTest, testing::Values(4500, 12345),
                         [](const testing::TestParamInfo<int>& info) {
                             return "at_" + std::to_string(info.param) + "_ms";
                         });

}  // namespace
