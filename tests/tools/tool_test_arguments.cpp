#include "command_line/technique_options.h"
#include "command_line/tool_options.h"
#include "explore/explorer_keys.h"
#include "program_runner.h"
#include "test_case_names.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kExitTimeout = 10.0;

std::string snapshotPath() { return buildFolder() + "/velmora-snapshot"; }

struct RefusedArguments {
    const char* what;
    std::vector<std::string> args;
    const char* named;  // what the message must name
    std::vector<std::string> environment = {};
};

std::ostream& operator<<(std::ostream& out, const RefusedArguments& refused) {
    return out << refused.what;
}

// Runs the program with the case's arguments in folder, which holds the shader files, so that
// accepted arguments would draw and save: refused before any window opens, with status 2, a
// message on standard error after the program's name naming what is wrong, nothing on
// standard output, and the folder as it was. Returns the message.
std::string expectRefused(const std::string& program, const RefusedArguments& refused,
                          const std::string& folder) {
    copyShaderFiles(folder);
    const std::vector<std::string> before = folderNames(folder);
    std::string output;
    std::string errors;
    EXPECT_EQ(runProgramReadingErrors(program, refused.args, folder, &output, &errors, kExitTimeout,
                                      refused.environment),
              2)
        << output << errors;
    EXPECT_NE(errors.find(fs::path(program).filename().string() + ": "), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(refused.named), std::string::npos) << errors;
    EXPECT_EQ(output, "");
    EXPECT_EQ(folderNames(folder), before);
    return errors;
}

const RefusedArguments kRefusedArguments[] = {
    {"negative time", {"--time", "-5"}, "-5"},
    {"non-numeric time", {"--time", "soon"}, "soon"},
    {"time with a unit", {"--time", "500ms"}, "500ms"},
    {"time beyond its limit", {"--time", "2147483648"}, "from 0 to 2147483647"},
    {"time without a value", {"--time"}, "--time"},
    {"no frames", {"--frames", "0"}, "--frames"},
    {"negative frame count", {"--frames", "-2"}, "--frames"},
    {"non-numeric frame count", {"--frames", "many"}, "many"},
    {"frame count beyond its limit", {"--frames", "2147483648"}, "from 1 to 2147483647"},
    {"unknown option", {"--speed", "2"}, "--speed"},
    {"unknown view", {"--view", "shadows"}, "frame, moments, blurred, variance, visibility"},
    {"view without a name", {"--view"}, "--view"},
    {"unknown bound", {"--bound", "soft"}, "chebyshev, chebyshev-far, bleed-free, crease-free"},
    {"bound without a name", {"--bound"}, "--bound"},
    {"blur between the steps", {"--blur", "0.7"}, "0, 0.5, 1, 1.5, 2, 3"},
    {"negative cut", {"--cut", "-0.1"}, "0, 0.05, 0.1, 0.2, 0.3, 0.5"},
    {"warp in hex", {"--warp", "0x14"}, "0, 20, 40, 80, 114"},
    {"map of another shape", {"--map", "512x512"}, "256x192, 512x384, 1024x768, 2048x1536"},
    {"map without a size", {"--map"}, "--map"},
    {"orbit of two numbers", {"--orbit", "30,40"}, "AZ,EL,DIST"},
    {"orbit above its highest", {"--orbit", "30,86,80"}, "EL from 10 to 85"},
    {"orbit nearer than its nearest", {"--orbit", "30,40,21"}, "DIST from 22 to 160"},
    {"window of no width", {"--size", "0x768"}, "from 1 to 8192"},
    {"window without a height", {"--size", "1024"}, "WxH"},
    {"inset of a camera view", {"--inset", "frame"}, "moments, blurred, variance"},
    {"split with a value", {"--split=yes"}, "--split"},
    {"probe of one number", {"--probe", "300"}, "X,Y"},
    {"probe left of the window", {"--probe", "-1,300"}, "X from 0 to 1023"},
    {"probe below the window", {"--probe", "300,768"}, "Y from 0 to 767"},
    {"probe beyond a smaller window",
     {"--size", "400x300", "--probe", "400,10"},
     "X from 0 to 399"},
    {"probe with a space", {"--probe", "300, 200"}, "'300, 200'"},
    {"probe without a pixel", {"--probe"}, "--probe"},
    {"probe with the picture on standard output",
     {"--probe", "300,200", "--out", "-"},
     "standard output"},
    {"stray argument", {"picture.png"}, "picture.png"},
    {"unknown technique", {"--technique", "soft"}, "hard, pcf, vsm, esm, evsm, msm"},
    {"no taps", {"--taps", "0"}, "from 1 to 32"},
    {"exponent past a float's range", {"--exponent", "90"}, "from 1 to 85"},
    {"one evsm exponent", {"--exponents", "40"}, "P,N"},
    {"unknown truth", {"--truth", "exact"}, "filtered or area"},
    {"negative light radius", {"--light-radius", "-1"}, "from 0 to 10"},
    {"reference of no option", {"--reference", "blur=2,colour=red"}, "'colour=red'"},
    {"reference of a view but the truth", {"--reference", "view=frame"}, "view=truth"},
    {"reference of an unknown technique",
     {"--reference", "technique=soft"},
     "hard, pcf, vsm, esm, evsm, msm"},
    {"reference of an exponent past its range",
     {"--reference", "technique=evsm,exponents=50,5"},
     "'50,5'"},
    {"reference of an unknown truth",
     {"--reference", "view=truth,truth=exact"},
     "filtered or area"},
    {"output in a missing folder", {"--out", "missing/picture.png"}, "missing"},
    {"output that is a folder", {"--time", "0", "--out", "."}, "folder"},
};

struct SnapshotArgumentsTest : testing::TestWithParam<RefusedArguments> {
    std::string folder = makeScratchFolder();
    ~SnapshotArgumentsTest() override { removeScratchFolder(folder); }
};

// No size lines, no picture and no temporary file.
TEST_P(SnapshotArgumentsTest, RefusesBadArgumentsAndWritesNothing) {
    expectRefused(snapshotPath(), GetParam(), folder);
}

INSTANTIATE_TEST_SUITE_P(Snapshot, SnapshotArgumentsTest, testing::ValuesIn(kRefusedArguments),
                         caseName<RefusedArguments>);

TEST(SnapshotWithoutDisplay, SaysSoAndEndsWithStatusOne) {
    const std::string folder = makeScratchFolder();
    copyShaderFiles(folder);
    const std::vector<std::string> before = folderNames(folder);
    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(snapshotPath(), {"--time", "100"}, folder, &output,
                                               &errors, kExitTimeout, {"DISPLAY="});
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
    EXPECT_EQ(folderNames(folder), before);
    removeScratchFolder(folder);
}

TEST(SnapshotHelp, DescribesTheOptions) {
    const std::string folder = makeScratchFolder();
    std::string output;
    EXPECT_EQ(runProgram(snapshotPath(), {"--help"}, folder, &output, kExitTimeout), 0);
    for (const char* option : {"--time", "--frames", "--view", "--out", "moments", "visibility",
                               "plain", "--orbit", "--size", "--split", "--inset", "--probe X,Y",
                               "upper-left corner", "MS is from 0 to 2147483647"}) {
        EXPECT_NE(output.find(option), std::string::npos) << output;
    }
    // Every parameter's option, values and default, as the explorer's help gives them.
    EXPECT_NE(output.find(parameterUsage()), std::string::npos) << output;
    EXPECT_NE(output.find(techniqueUsage()), std::string::npos) << output;
    EXPECT_TRUE(folderNames(folder).empty());
    removeScratchFolder(folder);
}

const RefusedArguments kExplorerRefusedArguments[] = {
    {"negative time", {"--time", "-5"}, "-5"},
    {"time with a unit", {"--time", "500ms"}, "500ms"},
    {"time beyond its limit", {"--time", "2147483648"}, "from 0 to 2147483647"},
    {"time without a value", {"--time"}, "--time"},
    {"unknown view", {"--view", "shadows"}, "frame, moments, blurred, variance, visibility"},
    {"view without a name", {"--view"}, "--view"},
    {"unknown bound", {"--bound", "soft"}, "chebyshev, chebyshev-far, bleed-free, crease-free"},
    {"bound without a name", {"--bound"}, "--bound"},
    {"blur between the steps", {"--blur", "0.7"}, "0, 0.5, 1, 1.5, 2, 3"},
    {"unknown technique", {"--technique", "soft"}, "hard, pcf, vsm, esm, evsm, msm"},
    {"map of another shape", {"--map", "512x512"}, "256x192, 512x384, 1024x768, 2048x1536"},
    {"snapshot option", {"--frames", "2"}, "--frames"},
    {"camera below its lowest", {"--orbit", "30,5,80"}, "--orbit"},
    {"scene of no width", {"--size", "0x600"}, "--size"},
    {"inset of a camera view", {"--inset", "frame"}, "--inset"},
    {"probe outside the scene", {"--size", "800x600", "--probe", "800,10"}, "--probe"},
    {"seam outside the scene", {"--size", "800x600", "--seam", "801"}, "--seam"},
    {"loupe of too great a zoom", {"--loupe", "100,100,32"}, "--loupe"},
    {"reference of no parameter", {"--reference", "blur=2,colour=red"}, "--reference"},
    {"reference of a view but the truth", {"--reference", "view=visibility"}, "view=truth"},
    {"reference of a pair without its value", {"--reference", "taps"}, "'taps'"},
    {"stray argument", {"picture.png"}, "picture.png"},
};

struct ExplorerArgumentsTest : testing::TestWithParam<RefusedArguments> {
    std::string folder = makeScratchFolder();
    ~ExplorerArgumentsTest() override { removeScratchFolder(folder); }
};

// The message is one line, its first.
TEST_P(ExplorerArgumentsTest, RefusesBadArgumentsInOneLine) {
    const std::string errors =
        expectRefused(buildFolder() + "/velmora-explore", GetParam(), folder);
    EXPECT_EQ(errors.rfind("velmora-explore: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(errors.empty() || errors.back() != '\n') << errors;
}

INSTANTIATE_TEST_SUITE_P(Explorer, ExplorerArgumentsTest,
                         testing::ValuesIn(kExplorerRefusedArguments), caseName<RefusedArguments>);

TEST(ExplorerHelp, DescribesTheOptionsAndTheKeys) {
    const std::string folder = makeScratchFolder();
    std::string output;
    EXPECT_EQ(
        runProgram(buildFolder() + "/velmora-explore", {"--help"}, folder, &output, kExitTimeout),
        0);
    for (const char* named : {"--time", "0 to 2147483647", "--view", "visibility"}) {
        EXPECT_NE(output.find(named), std::string::npos) << named << "\n" << output;
    }
    EXPECT_NE(output.find(parameterUsage()), std::string::npos) << output;
    // Every key of the explorer's list, as h prints it too.
    EXPECT_NE(output.find(explorerKeysText()), std::string::npos) << output;
    EXPECT_TRUE(folderNames(folder).empty());
    removeScratchFolder(folder);
}

// Google Benchmark itself ends some of these in an exception (status 134) or in its help text
// with status 0.
const RefusedArguments kBenchRefusedArguments[] = {
    {"negative repetitions", {"--benchmark_repetitions=-5"}, "--benchmark_repetitions"},
    {"repetitions beyond the limit", {"--benchmark_repetitions=2147483647"}, "from 1 to 1000"},
    {"no repetitions", {"--benchmark_repetitions=0"}, "--benchmark_repetitions"},
    {"unknown format", {"--benchmark_format=xml"}, "--benchmark_format takes console, json or csv"},
    {"unknown output format", {"--benchmark_out_format=xml"}, "--benchmark_out_format"},
    {"unknown time unit", {"--benchmark_time_unit=h"}, "--benchmark_time_unit"},
    {"unknown flag", {"--benchmark_speed=2"}, "--benchmark_speed"},
    {"no rounds", {"--rounds", "0"}, "--rounds"},
    {"rounds beyond the limit", {"--rounds", "2147483648"}, "from 1 to 2147483647"},
    {"soak of no frames", {"--soak", "0"}, "FRAMES"},
    {"views of no rounds", {"--views", "0"}, "ROUNDS"},
    {"output file in a missing folder",
     {"--benchmark_out=missing/results.json"},
     "No such file or directory"},
    // Google Benchmark reads its flags from the environment as well.
    {"unknown format in the environment", {}, "BENCHMARK_FORMAT takes", {"BENCHMARK_FORMAT=bogus"}},
    {"unknown output format in the environment",
     {},
     "BENCHMARK_OUT_FORMAT takes",
     {"BENCHMARK_OUT_FORMAT=bogus"}},
    {"no repetitions in the environment",
     {},
     "BENCHMARK_REPETITIONS takes",
     {"BENCHMARK_REPETITIONS=0"}},
    {"unknown time unit in the environment",
     {},
     "BENCHMARK_TIME_UNIT takes",
     {"BENCHMARK_TIME_UNIT=xx"}},
    {"output file of the environment in a missing folder",
     {},
     "of BENCHMARK_OUT, 'missing/results.json'",
     {"BENCHMARK_OUT=missing/results.json"}},
};

struct BenchArgumentsTest : testing::TestWithParam<RefusedArguments> {
    std::string folder = makeScratchFolder();
    ~BenchArgumentsTest() override { removeScratchFolder(folder); }
};

// The message is one line.
TEST_P(BenchArgumentsTest, RefusesBadArgumentsBeforeAnyWindow) {
    const std::string bench = buildFolder() + "/velmora-bench";
    if (access(bench.c_str(), X_OK) != 0) GTEST_SKIP() << bench << " is not built";
    const std::string errors = expectRefused(bench, GetParam(), folder);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

INSTANTIATE_TEST_SUITE_P(Bench, BenchArgumentsTest, testing::ValuesIn(kBenchRefusedArguments),
                         caseName<RefusedArguments>);

struct ScreenshotRefusal {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    int status;         // 2 for bad arguments, 1 when there is nothing to grab
    const char* named;  // what the message must name
};

std::ostream& operator<<(std::ostream& out, const ScreenshotRefusal& refusal) {
    return out << refusal.what;
}

// No window of this id exists: ids in that range are handed to clients from the bottom up.
const char* const kAbsentWindow = "0x1fffffff";

const ScreenshotRefusal kScreenshotRefusals[] = {
    {"no arguments", {}, {}, 2, "window id"},
    {"one argument", {"12345"}, {}, 2, "window id"},
    {"window id not a number", {"Velmora", "shot.png"}, {}, 2, "Velmora"},
    {"window id beyond 29 bits", {"0x20000000", "shot.png"}, {}, 2, "1 to 0x1fffffff"},
    {"window id beyond 32 bits", {"4294967297", "shot.png"}, {}, 2, "1 to 0x1fffffff"},
    {"window id with a sign", {"+12345", "shot.png"}, {}, 2, "+12345"},
    {"hex window id without digits", {"0x", "shot.png"}, {}, 2, "'0x'"},
    {"output in a missing folder", {"12345", "missing/shot.png"}, {}, 2, "missing"},
    {"no display", {"12345", "shot.png"}, {"DISPLAY="}, 1, "no display"},
    {"no such window", {kAbsentWindow, "shot.png"}, {}, 1, "no window"},
};

struct ScreenshotArgumentsTest : testing::TestWithParam<ScreenshotRefusal> {
    std::string folder = makeScratchFolder();
    ~ScreenshotArgumentsTest() override { removeScratchFolder(folder); }
};

// The build-and-run script relies on these statuses; no picture is left behind either way.
TEST_P(ScreenshotArgumentsTest, RefusesAndWritesNothing) {
    const ScreenshotRefusal& refusal = GetParam();
    std::string output;
    std::string errors;
    const int status =
        runProgramReadingErrors(buildFolder() + "/velmora-screenshot", refusal.args, folder,
                                &output, &errors, kExitTimeout, refusal.environment);
    EXPECT_EQ(status, refusal.status);
    EXPECT_NE(errors.find("velmora-screenshot: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(refusal.named), std::string::npos) << errors;
    EXPECT_TRUE(folderNames(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Screenshot, ScreenshotArgumentsTest,
                         testing::ValuesIn(kScreenshotRefusals), caseName<ScreenshotRefusal>);

}  // namespace
