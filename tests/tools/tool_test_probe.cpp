// velmora-snapshot --probe: what the lighting shader computed at one pixel, printed as one
// line, at ground points whose light the scene's geometry decides, and from the lighting
// shader in the folder it runs in.

#include "ground_probes.h"
#include "output/png_file.h"
#include "program_runner.h"
#include "scene_math.h"
#include "test_case_names.h"

#include "gpu/gpu.h"
#include "scene/viewpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kRunTimeout = 60.0;

// The light where the cubes' and the sphere's shadows cross the view.
constexpr int kShadowTime = 3100;
// The marker's arms reach this far from the probed pixel.
constexpr int kMarkerReach = 9;

// A part of the probe's line, "... NAME VALUE ...", as a number; NaN if the line has none.
double probePart(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + " ", line.find(": "));
    if (at == std::string::npos) return std::nan("");
    return std::strtod(line.c_str() + at + name.size() + 2, nullptr);
}

// The line that starts with "probe ", or "" if there is none.
std::string probeLine(const std::string& output) {
    const size_t at = output.find("probe ");
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

struct ProbeTest : testing::Test {
    std::string folder = makeScratchFolder();
    ProbeTest() { copyShaderFiles(folder); }
    ~ProbeTest() override { removeScratchFolder(folder); }

    // The probe's line at a window pixel from the lower-left corner, as the geometry counts;
    // the picture the snapshot saved, if asked for.
    std::string probeAt(int pixelX, int pixelY, RgbPicture* picture = nullptr) {
        const std::string at =
            std::to_string(pixelX) + "," + std::to_string(kWindowHeight - 1 - pixelY);
        std::string output;
        EXPECT_EQ(
            runProgram(buildFolder() + "/velmora-snapshot",
                       {"--time", std::to_string(kShadowTime), "--probe", at, "--out", "probe.png"},
                       folder, &output, kRunTimeout),
            0)
            << output;
        const std::string line = probeLine(output);
        EXPECT_EQ(line.rfind("probe " + at + ": d ", 0), 0u) << output;
        std::string reason;
        if (picture) {
            EXPECT_TRUE(readPng(folder + "/probe.png", picture, &reason)) << reason;
        }
        return line;
    }
};

// Ground points the geometry puts in full light and in deep umbra (the filter's whole cone
// inside a caster), inside the spot: visibility 1 and 0, and the diffuse term the cosine of
// the light's angle there.
std::vector<GroundProbe> decidedPoints(Lighting lighting) {
    std::vector<GroundProbe> points;
    for (const GroundProbe& probe : probeGround(kShadowTime, 16, [](int, int) { return 0.0; })) {
        const bool umbra = probe.lighting.occluders > 0;
        if (probe.lighting.lighting == lighting && !probe.lighting.outsideSpot &&
            umbra == (lighting == Lighting::dark)) {
            points.push_back(probe);
        }
    }
    return points;
}

TEST_F(ProbeTest, FullLightAndDeepUmbraAsTheGeometryPutsThem) {
    for (const Lighting lighting : {Lighting::lit, Lighting::dark}) {
        const std::vector<GroundProbe> points = decidedPoints(lighting);
        ASSERT_GE(points.size(), 3u);
        for (size_t i = 0; i < points.size(); i += points.size() / 3) {
            const GroundProbe& point = points[i];
            SCOPED_TRACE(testing::Message() << "pixel " << point.pixelX << "," << point.pixelY);
            const std::string line = probeAt(point.pixelX, point.pixelY);
            EXPECT_NEAR(probePart(line, "visibility"), lighting == Lighting::lit ? 1.0 : 0.0, 0.01)
                << line;
            EXPECT_NEAR(probePart(line, "diffuse"), groundCosineToLight(point.point, kShadowTime),
                        0.01)
                << line;
            EXPECT_NEAR(probePart(line, "d"),
                        lightDepthOf(point.point, kShadowTime) / kLightFarPlane, 1e-4)
                << line;
        }
    }
}

// The marker leaves the frame as it was but within its reach of the pixel, and changes it
// there.
TEST_F(ProbeTest, MarksThePixelAndLeavesTheRestOfTheFrame) {
    const GroundProbe point = decidedPoints(Lighting::lit).front();
    RgbPicture marked;
    probeAt(point.pixelX, point.pixelY, &marked);
    std::string output;
    ASSERT_EQ(runProgram(buildFolder() + "/velmora-snapshot",
                         {"--time", std::to_string(kShadowTime), "--out", "plain.png"}, folder,
                         &output, kRunTimeout),
              0)
        << output;
    RgbPicture plain;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/plain.png", &plain, &reason)) << reason;
    ASSERT_EQ(marked.rgb.size(), plain.rgb.size());
    // The pictures' rows, like the geometry's, from the bottom.
    const int markedRow = point.pixelY;
    int inside = 0, outside = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const size_t i = 3 * (static_cast<size_t>(y) * plain.width + x);
            if (marked.rgb[i] == plain.rgb[i] && marked.rgb[i + 1] == plain.rgb[i + 1] &&
                marked.rgb[i + 2] == plain.rgb[i + 2]) {
                continue;
            }
            const bool near = std::abs(x - point.pixelX) <= kMarkerReach &&
                              std::abs(y - markedRow) <= kMarkerReach;
            ++(near ? inside : outside);
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// With Markov's bound halved in the folder's lighting shader, the probe at an umbra point
// prints half of it, and the bound used, the smaller of the two, follows: the line comes from
// the shader that drew the frame.
TEST_F(ProbeTest, FollowsTheLightingShaderInTheFolder) {
    const GroundProbe point = decidedPoints(Lighting::dark).front();
    const std::string before = probeAt(point.pixelX, point.pixelY);
    const double markov = probePart(before, "markov");
    ASSERT_GT(markov, 0.0) << before;
    ASSERT_LT(markov, 0.5) << before;
    const double chebyshev = probePart(before, "chebyshev");
    EXPECT_EQ(probePart(before, "bound"), std::min(chebyshev, markov)) << before;

    const std::string shaderPath = folder + "/FragmentShader.glsl";
    std::string shader = readFile(shaderPath);
    const std::string bound = "return min(warped * exp2(warpPowers * (1.0 - warpDepth)), 1.0);";
    const size_t at = shader.find(bound);
    ASSERT_NE(at, std::string::npos) << "the shader's Markov bound is not as this test knows it";
    shader.replace(at, bound.size(),
                   "return 0.5 * min(warped * exp2(warpPowers * (1.0 - warpDepth)), 1.0);");
    writeFile(shaderPath, shader);

    const std::string after = probeAt(point.pixelX, point.pixelY);
    EXPECT_NEAR(probePart(after, "markov"), 0.5 * markov, 1e-3 * markov) << after;
    EXPECT_EQ(probePart(after, "chebyshev"), chebyshev) << after;
    EXPECT_EQ(probePart(after, "bound"), std::min(chebyshev, probePart(after, "markov"))) << after;
}

// In the split view a probe reads the parameters its half is drawn with: on the left the
// demo's, as the whole frame at the demo's has it, on the right the current ones, here a blur
// of 0, which changes the moments anywhere on the ground.
TEST_F(ProbeTest, InTheSplitViewReadsTheParametersOfItsHalf) {
    const auto lineOf = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--time", "8000", "--out", "probe.png"});
        std::string output;
        EXPECT_EQ(
            runProgram(buildFolder() + "/velmora-snapshot", args, folder, &output, kRunTimeout), 0)
            << output;
        return probeLine(output);
    };
    // Ground pixels either side of the split.
    for (const char* at : {"330,470", "735,215"}) {
        SCOPED_TRACE(at);
        const bool left = std::atoi(at) < kWindowWidth / 2;
        const std::string split = lineOf({"--split", "--blur", "0", "--probe", at});
        const std::string demo = lineOf({"--probe", at});
        const std::string unblurred = lineOf({"--blur", "0", "--probe", at});
        ASSERT_NE(demo, unblurred) << "the blur changes nothing at " << at;
        EXPECT_EQ(split, left ? demo : unblurred);
    }
}

// A probe's line that cannot reach standard output: it is what was asked for, so the run
// fails, says why and saves no picture.
struct LostProbeLine {
    const char* what;
    const char* redirection;  // the shell's, for standard output
    int status;
    const char* said;
};

std::ostream& operator<<(std::ostream& out, const LostProbeLine& lost) { return out << lost.what; }

const LostProbeLine kLostProbeLines[] = {
    {"full standard output", ">/dev/full", 1,
     "cannot write the probe's line to standard output: No space left on device"},
    {"closed standard output", ">&-", 2, "standard output is closed"},
};

struct LostProbeLineTest : testing::TestWithParam<LostProbeLine> {
    std::string folder = makeScratchFolder();
    ~LostProbeLineTest() override { removeScratchFolder(folder); }
};

TEST_P(LostProbeLineTest, FailsAndSavesNothing) {
    const LostProbeLine& lost = GetParam();
    copyShaderFiles(folder);
    const std::vector<std::string> before = folderNames(folder);
    std::string errors;
    const int status = runProgramReadingErrors(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" --probe 735,215 --out probe.png ") + lost.redirection,
         buildFolder() + "/velmora-snapshot"},
        folder, nullptr, &errors, kRunTimeout);
    EXPECT_EQ(status, lost.status) << errors;
    EXPECT_NE(errors.find(lost.said), std::string::npos) << errors;
    EXPECT_EQ(folderNames(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Snapshot, LostProbeLineTest, testing::ValuesIn(kLostProbeLines),
                         caseName<LostProbeLine>);

}  // namespace
