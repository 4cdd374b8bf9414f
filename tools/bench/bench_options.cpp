#include "bench/bench_options.h"

#include "bench/soak.h"
#include "command_line/tool_options.h"
#include "command_line/whole_number.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool isRepetitionCount(const std::string& value) {
    int count = 0;
    return parseWholeNumber(value.c_str(), 1, kMaximumRepetitions, &count);
}

bool isReportFormat(const std::string& value) {
    return value == "console" || value == "json" || value == "csv";
}

bool isTimeUnit(const std::string& value) {
    return value == "ns" || value == "us" || value == "ms" || value == "s";
}

// The Google Benchmark flags whose values the bench checks, and what each takes.
struct CheckedFlag {
    const char* name;
    bool (*valid)(const std::string& value);
    std::string takes;
};

const CheckedFlag kCheckedFlags[] = {
    {"--benchmark_repetitions", isRepetitionCount,
     "a whole number of repetitions from 1 to " + std::to_string(kMaximumRepetitions)},
    {"--benchmark_format", isReportFormat, "console, json or csv"},
    {"--benchmark_out_format", isReportFormat, "console, json or csv"},
    {"--benchmark_time_unit", isTimeUnit, "ns, us, ms or s"},
};

// The value of --NAME=VALUE when argument is that flag.
bool flagValue(const char* argument, const char* name, std::string* value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') return false;
    *value = argument + length + 1;
    return true;
}

// False, with the message printed, if argument is a checked flag with a value it cannot take.
bool checkBenchmarkFlag(const char* argument) {
    for (const CheckedFlag& flag : kCheckedFlags) {
        std::string value;
        if (!flagValue(argument, flag.name, &value) || flag.valid(value)) continue;
        std::fprintf(stderr, "velmora-bench: %s takes %s; '%s' is not one.\n", flag.name,
                     flag.takes.c_str(), value.c_str());
        return false;
    }
    return true;
}

bool parseSoakOptions(int argc, char** argv, BenchOptions* options) {
    options->soak = true;
    options->soakFrames = kDefaultSoakFrames;
    if (argc == 2) return true;
    const int maximum = INT_MAX / kSoakStepMilliseconds;
    if (argc == 3 && parseWholeNumber(argv[2], 1, maximum, &options->soakFrames)) return true;
    std::fprintf(stderr,
                 "velmora-bench: usage: velmora-bench --soak [FRAMES], FRAMES a whole number of "
                 "frames from 1 to %d (default %d).\n",
                 maximum, kDefaultSoakFrames);
    return false;
}

}  // namespace

bool parseBenchOptions(int argc, char** argv, BenchOptions* options) {
    if (argc >= 2 && std::strcmp(argv[1], "--soak") == 0) {
        return parseSoakOptions(argc, argv, options);
    }
    options->benchmarkArgs = {argv[0],
                              "--benchmark_repetitions=" + std::to_string(kDefaultRepetitions)};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            options->help = true;
            return true;
        }
        if (std::strcmp(argv[i], "--rounds") == 0) {
            // A missing count is told as an empty one.
            const ToolOption rounds = {argv[i], i + 1 == argc ? "" : argv[i + 1]};
            if (!parseToolCount("velmora-bench", rounds, 1, "rounds", &options->rounds)) {
                return false;
            }
            ++i;
            continue;
        }
        if (!checkBenchmarkFlag(argv[i])) return false;
        std::string value;
        if (flagValue(argv[i], "--benchmark_format", &value)) {
            options->summaryOnStandardError = value != "console";
        }
        if (flagValue(argv[i], "--benchmark_out", &value)) options->outPath = value;
        if (flagValue(argv[i], "--benchmark_out_format", &value)) options->outFormat = value;
        options->benchmarkArgs.push_back(argv[i]);
    }
    return true;
}

void printBenchHelp() {
    std::printf(
        "Usage: velmora-bench [--rounds N] [Google Benchmark flags]\n"
        "       velmora-bench --soak [FRAMES]\n"
        "Run from the folder that holds the shader files, on an X display.\n"
        "\n"
        "Times the demo's frame at two light angles against the pass floor (the same frame\n"
        "with one-fetch shaders) and a bare frame (the scene in flat colour), with each\n"
        "pass alone and each frame with the swap, all interleaved, and ends with a summary\n"
        "of medians and spreads over the repetitions.\n"
        "\n"
        "  --rounds N       rounds a repetition (default %d); each round times every\n"
        "                   figure once\n"
        "  --soak [FRAMES]  renders FRAMES frames (default %d) round the light's circle and\n"
        "                   fails on any GL error or growth of the memory in use\n"
        "  --help           this text\n"
        "\n"
        "Google Benchmark's flags are accepted as well; --benchmark_repetitions=%d is the\n"
        "default here (at most %d), and --benchmark_min_time has no effect, as a repetition\n"
        "is a set number of rounds. With --benchmark_format=json or csv, the summary goes to\n"
        "standard error. The exit status is 1 when a frame leaves a GL error or the results\n"
        "cannot be written (to standard output or to --benchmark_out), 2 for arguments it\n"
        "cannot use. Google Benchmark's flags:\n",
        kDefaultRounds, kDefaultSoakFrames, kDefaultRepetitions, kMaximumRepetitions);
    benchmark::PrintDefaultHelp();
}
