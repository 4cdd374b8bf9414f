#include "bench/bench_median.h"
#include "program_runner.h"
#include "test_case_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A timed run of a few repetitions takes some seconds; generous for a loaded machine.
constexpr double kRunTimeout = 120.0;
constexpr double kHelpTimeout = 10.0;

std::string benchPath() { return buildFolder() + "/velmora-bench"; }

const char* const kFigureNames[] = {
    "full frame",   "pass floor",      "bare frame",      "light pass",      "blur",
    "camera pass",  "full frame+swap", "pass floor+swap", "bare frame+swap", "moments view",
    "blurred view", "variance view",
};

const char* const kRatioNames[] = {
    "full / floor",
    "full / bare",
    "full / floor, with the swap",
    "full / bare, with the swap",
    "moments view / full",
    "blurred view / full",
    "variance view / full",
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The summary's line that starts, after its indent, with name followed by the figures.
std::string summaryLine(const std::string& section, const std::string& name) {
    std::istringstream lines(section);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
        const std::string rest = line.substr(start + name.size());
        // "full frame" also starts "full frame+swap": the figures follow only spaces.
        const size_t value = rest.find_first_not_of(' ');
        if (value != std::string::npos && value > 0 &&
            std::isdigit(static_cast<unsigned char>(rest[value]))) {
            return rest;
        }
    }
    return "";
}

// The part of the summary for one light time: from its heading to the next one or the end.
std::string lightSection(const std::string& output, int elapsed) {
    const std::string summary = output.substr(std::min(output.find("\nSummary"), output.size()));
    std::string heading = std::to_string(elapsed) + " ms:";
    const size_t start = summary.find(heading);
    if (start == std::string::npos) return "";
    const size_t end = summary.find("Light at", start + heading.size());
    return summary.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A figure's median and spread as the summary prints them: "  6.123 ms   4.2 %".
struct Printed {
    double median = -1;
    double spreadPercent = -1;
};

Printed printedFigure(const std::string& rest) {
    Printed printed;
    std::istringstream in(rest);
    std::string unit;
    in >> printed.median;
    if (rest.find(" ms ") != std::string::npos) in >> unit;
    in >> printed.spreadPercent;
    return printed;
}

// The summary's medians, of rounds and of repetitions, of either count.
struct MedianCase {
    const char* what;
    std::vector<double> values;
    double median;
};

std::ostream& operator<<(std::ostream& out, const MedianCase& medianCase) {
    return out << medianCase.what;
}

const MedianCase kMedianCases[] = {
    {"odd count", {3, 1, 2}, 2},
    {"even count", {4, 1, 3, 2}, 2.5},
    {"one value", {7}, 7},
};

struct BenchMedianTest : testing::TestWithParam<MedianCase> {};

TEST_P(BenchMedianTest, TakesTheMiddleValueOrTheMeanOfTheMiddleTwo) {
    EXPECT_DOUBLE_EQ(medianOf(GetParam().values), GetParam().median);
}

INSTANTIATE_TEST_SUITE_P(Bench, BenchMedianTest, testing::ValuesIn(kMedianCases),
                         caseName<MedianCase>);

struct SummaryCase {
    const char* what;
    std::vector<std::string> args;
    int repetitions;
    int rounds;
    std::vector<int> lightTimes;  // the sections the summary must have
    std::vector<int> absentLightTimes;
    bool summaryOnErrors = false;  // when standard output carries another format
};

std::ostream& operator<<(std::ostream& out, const SummaryCase& summaryCase) {
    return out << summaryCase.what;
}

const SummaryCase kSummaryCases[] = {
    {"reports aggregates only",
     {"--benchmark_repetitions=2", "--benchmark_report_aggregates_only=true"},
     2,
     20,
     {5000, 12000},
     {}},
    {"displays aggregates only, own round count",
     {"--benchmark_repetitions=3", "--benchmark_display_aggregates_only=true", "--rounds", "4"},
     3,
     4,
     {5000, 12000},
     {}},
    {"default repetitions, one light time",
     {"--benchmark_filter=light_ms:5000", "--rounds", "3"},
     5,
     3,
     {5000},
     {12000}},
    {"JSON on standard output",
     {"--benchmark_format=json", "--benchmark_repetitions=2"},
     2,
     20,
     {5000, 12000},
     {},
     true},
};

struct BenchSummaryTest : testing::TestWithParam<SummaryCase> {
    std::string folder = makeScratchFolder();
    ~BenchSummaryTest() override { removeScratchFolder(folder); }
};

// Whatever Google Benchmark is told to print, the summary has every figure and ratio of
// every light time it timed, each with a median and a spread over the repetitions asked for.
TEST_P(BenchSummaryTest, SummaryHasEveryFigureWithMedianAndSpread) {
    const SummaryCase& summaryCase = GetParam();
    copyShaderFiles(folder);
    std::string output;
    std::string errors;
    ASSERT_EQ(runProgramReadingErrors(benchPath(), summaryCase.args, folder, &output, &errors,
                                      kRunTimeout),
              0)
        << output << errors;
    if (summaryCase.summaryOnErrors) {
        EXPECT_FALSE(contains(output, "Summary")) << output;
        EXPECT_TRUE(contains(output, "\"benchmarks\"")) << output;
        output = errors;
    }
    EXPECT_TRUE(contains(output, "Medians of " + std::to_string(summaryCase.repetitions) +
                                     " repetitions of " + std::to_string(summaryCase.rounds) +
                                     " rounds"))
        << output;
    for (const int elapsed : summaryCase.lightTimes) {
        const std::string section = lightSection(output, elapsed);
        ASSERT_NE(section, "") << elapsed << " ms\n" << output;
        for (const char* name : kFigureNames) {
            const Printed figure = printedFigure(summaryLine(section, name));
            EXPECT_GT(figure.median, 0) << elapsed << " ms, " << name << "\n" << section;
            EXPECT_GE(figure.spreadPercent, 0) << elapsed << " ms, " << name << "\n" << section;
        }
        for (const char* name : kRatioNames) {
            const Printed ratio = printedFigure(summaryLine(section, name));
            EXPECT_GT(ratio.median, 0) << elapsed << " ms, " << name << "\n" << section;
            EXPECT_GE(ratio.spreadPercent, 0) << elapsed << " ms, " << name << "\n" << section;
        }
        for (const char* swap : {"the swap adds: full ", ", floor ", ", bare "}) {
            EXPECT_TRUE(contains(section, swap)) << elapsed << " ms, " << swap << "\n" << section;
        }
    }
    for (const int elapsed : summaryCase.absentLightTimes) {
        EXPECT_EQ(lightSection(output, elapsed), "") << elapsed << " ms\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Bench, BenchSummaryTest, testing::ValuesIn(kSummaryCases),
                         caseName<SummaryCase>);

// A frame that leaves a GL error gives no figures and status 1, in the timed runs as in the
// soak. A lighting shader that does not compile leaves a program that cannot be used.
TEST(BenchGlErrors, AFrameWithAGlErrorEndsWithStatusOne) {
    const std::vector<std::vector<std::string>> runs = {
        {"--rounds", "2", "--benchmark_repetitions=1"},
        {"--soak", "20"},
        {"--views", "1"},
        {"--camera", "1"}};
    for (const std::vector<std::string>& args : runs) {
        const std::string folder = makeScratchFolder();
        copyShaderFiles(folder);
        writeFile(folder + "/FragmentShader.glsl", "#version 120\nvoid main() { broken }\n");
        std::string output;
        std::string errors;
        EXPECT_EQ(runProgramReadingErrors(benchPath(), args, folder, &output, &errors, kRunTimeout),
                  1)
            << args[0] << "\n"
            << output << errors;
        EXPECT_FALSE(contains(output, "Summary")) << output;
        EXPECT_FALSE(contains(output, "Soak passed")) << output;
        EXPECT_FALSE(contains(output, "Views:")) << output;
        EXPECT_FALSE(contains(output, "Camera pass alone")) << output;
        removeScratchFolder(folder);
    }
}

// The line of the camera variants' table that starts with the variant's name.
std::string variantLine(const std::string& output, const std::string& variant) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(variant + " ", 0) == 0) return line;
    }
    return "";
}

// The tools load the lighting shader's live constants as uniforms, which the demo's compiler
// folds: at the demo's values both draw the camera pass to the byte, with the crease test on
// and off, and the crease test changes the picture.
TEST(BenchCamera, TheToolsUniformsDrawTheDemosPicture) {
    const std::string folder = makeScratchFolder();
    copyShaderFiles(folder);
    std::string output;
    std::string errors;
    ASSERT_EQ(runProgramReadingErrors(benchPath(), {"--camera", "1"}, folder, &output, &errors,
                                      kRunTimeout),
              0)
        << output << errors;
    EXPECT_TRUE(contains(variantLine(output, "consts, crease on"), "its own")) << output;
    EXPECT_TRUE(contains(variantLine(output, "consts, crease off"), "its own")) << output;
    EXPECT_TRUE(
        contains(variantLine(output, "uniforms, crease on"), "the same as consts, crease on"))
        << output;
    EXPECT_TRUE(
        contains(variantLine(output, "uniforms, crease off"), "the same as consts, crease off"))
        << output;
    removeScratchFolder(folder);
}

// Where the results go, and what the run must end with.
struct BenchOutput {
    const char* what;
    std::vector<std::string> args;
    bool standardOutputFull;  // standard output is /dev/full
    int status;
    const char* errorsNamed;  // what standard error must hold, or nullptr
    const char* fileHolds;    // what results.txt must hold afterwards, or nullptr
    std::vector<std::string> environment = {};
    // results.txt holds an old file, and the disk fails the sync of what is to replace it, as
    // a full one may.
    bool oldFileOnAFullDisk = false;
    // What else stands in the folder before the run.
    void (*make)(const std::string& folder) = nullptr;
};

std::ostream& operator<<(std::ostream& out, const BenchOutput& output) {
    return out << output.what;
}

// One round at one light time: a run of a few seconds.
const std::vector<std::string> kShortRun = {"--rounds", "1", "--benchmark_repetitions=1",
                                            "--benchmark_filter=light_ms:5000"};

std::vector<std::string> shortRunWith(std::vector<std::string> args) {
    args.insert(args.begin(), kShortRun.begin(), kShortRun.end());
    return args;
}

// A column of the console table; the JSON report names its fields in lower case.
const char* const kConsoleTable = "Iterations";
const char* const kOldContent = "the old content";
const char* const kFullResults =
    "cannot write the results to 'results.txt': No space left on device";

void makeFifo(const std::string& folder) {
    ASSERT_EQ(mkfifo((folder + "/results.txt").c_str(), 0644), 0);
}

void makeLinkToResults(const std::string& folder) {
    ASSERT_EQ(symlink("results.txt", (folder + "/out.json").c_str()), 0);
}

void makeOldResults(const std::string& folder) { writeFile(folder + "/results.txt", kOldContent); }

// A lighting shader that does not compile: the bench fails before the first round.
void makeLinkAndBrokenShader(const std::string& folder) {
    makeLinkToResults(folder);
    writeFile(folder + "/FragmentShader.glsl", "#version 120\nvoid main() { broken }\n");
}

const char* const kFifoRefused = "'results.txt' is a FIFO (a named pipe)";

const BenchOutput kBenchOutputs[] = {
    {"JSON file", shortRunWith({"--benchmark_out=results.txt"}), false, 0, nullptr,
     "\"benchmarks\""},
    {"console file",
     shortRunWith({"--benchmark_out=results.txt", "--benchmark_out_format=console"}), false, 0,
     nullptr, kConsoleTable},
    {"file on a full disk", shortRunWith({"--benchmark_out=/dev/full"}), false, 1,
     "cannot write the results to '/dev/full': No space left on device", nullptr},
    {"old file on a full disk",
     shortRunWith({"--benchmark_out=results.txt"}),
     false,
     1,
     kFullResults,
     kOldContent,
     {},
     true},
    {"full standard output", kShortRun, true, 1,
     "cannot write the results to standard output: No space left on device", nullptr},
    {"soak on a full standard output",
     {"--soak", "5"},
     true,
     1,
     "cannot write the results to standard output: No space left on device",
     nullptr},
    // Google Benchmark reads its flags from the environment as well.
    {"console file of the environment",
     kShortRun,
     false,
     0,
     nullptr,
     kConsoleTable,
     {"BENCHMARK_OUT=results.txt", "BENCHMARK_OUT_FORMAT=console"}},
    {"file of the environment on a full disk",
     kShortRun,
     false,
     1,
     "cannot write the results to '/dev/full': No space left on device",
     nullptr,
     {"BENCHMARK_OUT=/dev/full"}},
    {"old file of the environment on a full disk",
     kShortRun,
     false,
     1,
     kFullResults,
     kOldContent,
     {"BENCHMARK_OUT=results.txt"},
     true},
    {"file of the command line over the environment's",
     shortRunWith({"--benchmark_out=results.txt"}),
     false,
     0,
     nullptr,
     "\"benchmarks\"",
     {"BENCHMARK_OUT=/dev/full"}},
    // Refused before the first round: a FIFO with no reader would hold the run for ever.
    {"FIFO",
     shortRunWith({"--benchmark_out=results.txt"}),
     false,
     2,
     kFifoRefused,
     nullptr,
     {},
     false,
     makeFifo},
    {"FIFO of the environment",
     kShortRun,
     false,
     2,
     kFifoRefused,
     nullptr,
     {"BENCHMARK_OUT=results.txt"},
     false,
     makeFifo},
    // The file a link leads to is replaced as a file named directly is; the link stays.
    {"link to an old file",
     shortRunWith({"--benchmark_out=out.json"}),
     false,
     0,
     nullptr,
     "\"benchmarks\"",
     {},
     false,
     [](const std::string& folder) {
         makeOldResults(folder);
         makeLinkToResults(folder);
     }},
    {"link to an old file on a full disk",
     shortRunWith({"--benchmark_out=out.json"}),
     false,
     1,
     "cannot write the results to 'out.json': No space left on device",
     kOldContent,
     {},
     true,
     makeLinkToResults},
    // Nothing is made through the link before the run: a failed run leaves no file.
    {"link to no file yet and a failed run",
     shortRunWith({"--benchmark_out=out.json"}),
     false,
     1,
     "a shader program failed",
     nullptr,
     {},
     false,
     makeLinkAndBrokenShader},
    // Nothing timed is a failure, and the old file is kept.
    {"filter that matches nothing",
     {"--rounds", "1", "--benchmark_filter=light_ms:6000", "--benchmark_out=results.txt"},
     false,
     2,
     "matches none of round/light_ms:5000 and round/light_ms:12000",
     kOldContent,
     {},
     false,
     makeOldResults},
    {"filter that is no regular expression",
     {"--rounds", "1", "--benchmark_filter=[", "--benchmark_out=results.txt"},
     false,
     2,
     "--benchmark_filter takes a regular expression",
     kOldContent,
     {},
     false,
     makeOldResults},
    {"filter of the environment that is no regular expression",
     {"--benchmark_out=results.txt"},
     false,
     2,
     "BENCHMARK_FILTER takes a regular expression",
     kOldContent,
     {"BENCHMARK_FILTER=light_ms:(5000"},
     false,
     makeOldResults},
    {"empty output file name", shortRunWith({"--benchmark_out="}), false, 2,
     "--benchmark_out takes the name of a file; '' is not one", nullptr},
    // Every variable the library reads is checked as its flag is, in every mode.
    {"minimum time of the environment that is no number",
     kShortRun,
     false,
     2,
     "BENCHMARK_MIN_TIME takes a number of seconds; 'abc' is not one",
     nullptr,
     {"BENCHMARK_MIN_TIME=abc"}},
    {"minimum time that is no number", shortRunWith({"--benchmark_min_time=abc"}), false, 2,
     "--benchmark_min_time takes a number of seconds", nullptr},
    {"soak with a minimum time of the environment that is no number",
     {"--soak", "5"},
     false,
     2,
     "BENCHMARK_MIN_TIME takes a number of seconds",
     nullptr,
     {"BENCHMARK_MIN_TIME=abc"}},
    {"soak with a results file of the environment that is a FIFO",
     {"--soak", "5"},
     false,
     2,
     kFifoRefused,
     nullptr,
     {"BENCHMARK_OUT=results.txt"},
     false,
     makeFifo},
    {"views with a report flag of the environment that is no truth",
     {"--views", "1"},
     false,
     2,
     "BENCHMARK_REPORT_AGGREGATES_ONLY takes true or false",
     nullptr,
     {"BENCHMARK_REPORT_AGGREGATES_ONLY=maybe"}},
    {"context of the environment without a value",
     kShortRun,
     false,
     2,
     "BENCHMARK_CONTEXT takes KEY=VALUE pairs",
     nullptr,
     {"BENCHMARK_CONTEXT=machine"}},
};

mode_t entryMode(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode;
}

struct BenchOutputTest : testing::TestWithParam<BenchOutput> {
    std::string folder = makeScratchFolder();
    ~BenchOutputTest() override { removeScratchFolder(folder); }
};

// Results that cannot be written are a failure, with the reason; those that can are whole.
// An old file that cannot be replaced is kept as it was, and no other file is left behind.
TEST_P(BenchOutputTest, WritesTheResultsOrSaysWhyNot) {
    const BenchOutput& benchOutput = GetParam();
    copyShaderFiles(folder);
    std::vector<std::string> args = benchOutput.args;
    std::string program = benchPath();
    if (benchOutput.standardOutputFull) {
        args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" >/dev/full", program});
        program = "/bin/sh";
    }
    std::vector<std::string> environment = benchOutput.environment;
    if (benchOutput.make) benchOutput.make(folder);
    if (benchOutput.oldFileOnAFullDisk) {
        writeFile(folder + "/results.txt", kOldContent);
        const std::vector<std::string> preloading = preloadingEnvironment(VELMORA_SIGNAL_AT_SYNC);
        environment.insert(environment.end(), preloading.begin(), preloading.end());
        environment.push_back("VELMORA_FAIL_SYNC=" + std::to_string(ENOSPC));
    }
    std::vector<std::string> namesAfter = folderNames(folder);
    if (benchOutput.fileHolds &&
        std::find(namesAfter.begin(), namesAfter.end(), "results.txt") == namesAfter.end()) {
        namesAfter.push_back("results.txt");
        std::sort(namesAfter.begin(), namesAfter.end());
    }
    const bool outIsLink = S_ISLNK(entryMode(folder + "/out.json"));
    std::string output;
    std::string errors;
    EXPECT_EQ(
        runProgramReadingErrors(program, args, folder, &output, &errors, kRunTimeout, environment),
        benchOutput.status)
        << output << errors;
    if (benchOutput.errorsNamed) {
        EXPECT_TRUE(contains(errors, benchOutput.errorsNamed)) << errors;
    }
    if (benchOutput.fileHolds) {
        EXPECT_TRUE(contains(readFile(folder + "/results.txt"), benchOutput.fileHolds))
            << readFile(folder + "/results.txt");
    }
    EXPECT_EQ(folderNames(folder), namesAfter);
    EXPECT_EQ(S_ISLNK(entryMode(folder + "/out.json")), outIsLink);
}

INSTANTIATE_TEST_SUITE_P(Bench, BenchOutputTest, testing::ValuesIn(kBenchOutputs),
                         caseName<BenchOutput>);

// The bench's own options and Google Benchmark's, before any window opens.
TEST(BenchHelp, ListsItsOwnOptionsAndGoogleBenchmarksFlags) {
    const std::string folder = makeScratchFolder();
    std::string output;
    EXPECT_EQ(runProgram(benchPath(), {"--help"}, folder, &output, kHelpTimeout), 0);
    for (const char* part : {"--soak", "--views", "--rounds", "Google Benchmark",
                             "--benchmark_filter", "--benchmark_repetitions", "at most 1000"}) {
        EXPECT_TRUE(contains(output, part)) << part << "\n" << output;
    }
    EXPECT_FALSE(contains(output, "Shadow Map:")) << output;
    removeScratchFolder(folder);
}

}  // namespace
