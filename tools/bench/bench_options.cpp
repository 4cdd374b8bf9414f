#include "bench/bench_options.h"

#include "bench/soak.h"
#include "bench/technique_rates.h"
#include "bench/view_rates.h"
#include "command_line/tool_options.h"
#include "output/output_file.h"
#include "settings/whole_number.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>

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

bool isFileName(const std::string& value) { return !value.empty(); }

// As the library reads a number, the whole of it; a time of no effect here (a repetition is a
// set number of rounds), but a value it cannot read is a mistake all the same.
bool isSeconds(const std::string& value) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    return !value.empty() && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The spellings the library reads as true or false; it takes any other word for true.
bool isTruth(const std::string& value) {
    static const std::set<std::string> kTruths = {"true", "false", "yes", "no", "on", "off",
                                                  "t",    "f",     "y",   "n",  "1",  "0"};
    return kTruths.count(lowerCase(value)) > 0;
}

bool isColour(const std::string& value) { return value == "auto" || isTruth(value); }

// KEY=VALUE pairs, a comma between two, each key once; none at all is no context.
bool isContext(const std::string& value) {
    std::set<std::string> keys;
    size_t start = 0;
    while (!value.empty() && start <= value.size()) {
        const size_t end = std::min(value.find(',', start), value.size());
        const std::string pair = value.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals == std::string::npos || pair.find('=', equals + 1) != std::string::npos ||
            !keys.insert(pair.substr(0, equals)).second) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The library's filter: a regular expression in the extended syntax it compiles the filter
// with, matched anywhere in a benchmark's name; a leading - leaves out what the rest matches.
bool isFilter(const std::string& value) {
    const std::string expression = value.rfind('-', 0) == 0 ? value.substr(1) : value;
    try {
        const std::regex compiled(expression, std::regex::extended | std::regex::nosubs);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
}

// The Google Benchmark flags whose values the bench checks, and what each takes: every flag
// that the library also reads from the environment under the name BENCHMARK_..., that
// variable checked as the flag is (BENCHMARK_MIN_TIME for --benchmark_min_time). The names of
// --benchmark_perf_counters are the library's to judge, as it takes them.
struct CheckedFlag {
    const char* name;
    bool (*valid)(const std::string& value);
    std::string takes;
};

const char kTruthWords[] = "true or false (yes or no, on or off, 1 or 0)";

const CheckedFlag kCheckedFlags[] = {
    {"--benchmark_repetitions", isRepetitionCount,
     "a whole number of repetitions from 1 to " + std::to_string(kMaximumRepetitions)},
    {"--benchmark_format", isReportFormat, "console, json or csv"},
    {"--benchmark_out_format", isReportFormat, "console, json or csv"},
    {"--benchmark_time_unit", isTimeUnit, "ns, us, ms or s"},
    {"--benchmark_out", isFileName, "the name of a file"},
    {"--benchmark_filter", isFilter,
     "a regular expression (POSIX extended), after a - for the benchmarks it leaves out"},
    {"--benchmark_min_time", isSeconds, "a number of seconds"},
    {"--benchmark_min_warmup_time", isSeconds, "a number of seconds"},
    {"--benchmark_list_tests", isTruth, kTruthWords},
    {"--benchmark_enable_random_interleaving", isTruth, kTruthWords},
    {"--benchmark_report_aggregates_only", isTruth, kTruthWords},
    {"--benchmark_display_aggregates_only", isTruth, kTruthWords},
    {"--benchmark_counters_tabular", isTruth, kTruthWords},
    {"--benchmark_color", isColour, std::string("auto, ") + kTruthWords},
    {"--benchmark_context", isContext, "KEY=VALUE pairs, a comma between two, each key once"},
};

// The value of --NAME=VALUE when argument is that flag.
bool flagValue(const char* argument, const char* name, std::string* value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') return false;
    *value = argument + length + 1;
    return true;
}

// False, with the message printed, if value is one that the checked flag named by name
// cannot take; givenAs is the flag or the environment variable it came from.
bool checkBenchmarkValue(const char* name, const std::string& value, const std::string& givenAs) {
    for (const CheckedFlag& flag : kCheckedFlags) {
        if (std::strcmp(flag.name, name) != 0 || flag.valid(value)) continue;
        std::fprintf(stderr, "velmora-bench: %s takes %s; '%s' is not one.\n", givenAs.c_str(),
                     flag.takes.c_str(), value.c_str());
        return false;
    }
    return true;
}

// The flags whose values the bench needs itself. The library reads each of its flags from the
// environment variable of its name in capitals as well, which the command line overrides:
// these variables are taken as flags given before the command line's, after the bench's
// default repetitions.
const char* const kTakenFlags[] = {"--benchmark_repetitions", "--benchmark_format",
                                   "--benchmark_out", "--benchmark_out_format",
                                   "--benchmark_time_unit"};

std::string variableOf(const char* flag) {
    std::string variable = flag + std::strlen("--");
    for (char& c : variable) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return variable;
}

// Checks a taken flag's value and keeps what the bench needs of it, then hands it on to the
// library; false, with the message printed, if the value cannot be used.
bool takeBenchmarkValue(const char* name, const std::string& value, const std::string& givenAs,
                        BenchOptions* options) {
    if (!checkBenchmarkValue(name, value, givenAs)) return false;
    if (std::strcmp(name, "--benchmark_format") == 0) {
        options->summaryOnStandardError = value != "console";
    }
    if (std::strcmp(name, "--benchmark_out_format") == 0) options->outFormat = value;
    // The library is never told the results file: it would empty the file as it opens it,
    // before the runs; the bench writes it whole once they are over.
    if (std::strcmp(name, "--benchmark_out") == 0) {
        options->outPath = value;
        options->outGivenAs = givenAs;
        return true;
    }
    options->benchmarkArgs.push_back(std::string(name) + "=" + value);
    return true;
}

bool isTaken(const char* flag) {
    for (const char* taken : kTakenFlags) {
        if (std::strcmp(taken, flag) == 0) return true;
    }
    return false;
}

// Every variable is checked, in every mode: the library reads them all as it starts, and a
// value it cannot use is as wrong under --soak as in a timed run.
bool takeEnvironment(BenchOptions* options) {
    for (const CheckedFlag& flag : kCheckedFlags) {
        const std::string variable = variableOf(flag.name);
        const char* value = std::getenv(variable.c_str());
        if (!value) continue;
        if (!isTaken(flag.name)) {
            if (!checkBenchmarkValue(flag.name, value, variable)) return false;
            continue;
        }
        if (!takeBenchmarkValue(flag.name, value, variable, options)) return false;
    }
    return true;
}

// False, with the message printed, if argument is a flag whose value cannot be used.
bool takeBenchmarkFlag(const char* argument, BenchOptions* options) {
    for (const CheckedFlag& flag : kCheckedFlags) {
        std::string value;
        if (!flagValue(argument, flag.name, &value)) continue;
        if (isTaken(flag.name)) return takeBenchmarkValue(flag.name, value, flag.name, options);
        if (!checkBenchmarkValue(flag.name, value, flag.name)) return false;
    }
    options->benchmarkArgs.push_back(argument);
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

bool parseViewOptions(int argc, char** argv, BenchOptions* options) {
    options->views = true;
    options->viewRounds = kDefaultViewRounds;
    if (argc == 2) return true;
    if (argc == 3 && parseWholeNumber(argv[2], 1, 1000, &options->viewRounds)) return true;
    std::fprintf(stderr,
                 "velmora-bench: usage: velmora-bench --views [ROUNDS], ROUNDS a whole number "
                 "from 1 to 1000 (default %d).\n",
                 kDefaultViewRounds);
    return false;
}

bool parseTechniqueRateOptions(int argc, char** argv, BenchOptions* options) {
    options->techniques = true;
    options->techniqueRounds = kDefaultTechniqueRounds;
    int i = 2;
    if (i < argc && argv[i][0] != '-') {
        if (!parseWholeNumber(argv[i], 1, 1000, &options->techniqueRounds)) i = argc + 1;
        ++i;
    }
    if (i + 1 < argc && std::strcmp(argv[i], "--technique") == 0 &&
        parseShadowTechnique(argv[i + 1], &options->technique)) {
        options->allTechniques = false;
        i += 2;
    }
    if (i == argc) return true;
    std::fprintf(stderr,
                 "velmora-bench: usage: velmora-bench --techniques [ROUNDS] [--technique NAME], "
                 "ROUNDS a whole number from 1 to 1000 (default %d), NAME one of %s.\n",
                 kDefaultTechniqueRounds, shadowTechniqueNames().c_str());
    return false;
}

}  // namespace

bool parseBenchOptions(int argc, char** argv, BenchOptions* options) {
    options->benchmarkArgs = {argv[0],
                              "--benchmark_repetitions=" + std::to_string(kDefaultRepetitions)};
    if (!takeEnvironment(options)) return false;
    if (argc >= 2 && std::strcmp(argv[1], "--soak") == 0) {
        return parseSoakOptions(argc, argv, options);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--views") == 0) {
        return parseViewOptions(argc, argv, options);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--techniques") == 0) {
        return parseTechniqueRateOptions(argc, argv, options);
    }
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
        if (!takeBenchmarkFlag(argv[i], options)) return false;
    }
    // In place of whatever BENCHMARK_OUT says: the library opens its file, and writes nothing
    // there when it is handed a reporter for it.
    options->benchmarkArgs.push_back(std::string("--benchmark_out=") +
                                     (options->outPath.empty() ? "" : kNullDevice));
    return true;
}

void printBenchHelp() {
    std::printf(
        "Usage: velmora-bench [--rounds N] [Google Benchmark flags]\n"
        "       velmora-bench --soak [FRAMES]\n"
        "       velmora-bench --views [ROUNDS]\n"
        "       velmora-bench --techniques [ROUNDS] [--technique NAME]\n"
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
        "  --views [ROUNDS] times velmora-explore's frames, the light running, in each view\n"
        "                   with the panel hidden and shown, %.0f s a case, ROUNDS rounds\n"
        "                   (default %d) interleaved: the panel's cost in each view, and\n"
        "                   each view's rate against the frame view's\n"
        "  --techniques [ROUNDS] [--technique NAME]  times the demo's frame drawn with\n"
        "                   each shadow technique at its defaults (or vsm and NAME alone),\n"
        "                   ROUNDS rounds (default %d), against vsm's, the demo's own\n"
        "  --help           this text\n"
        "\n"
        "Google Benchmark's flags are accepted as well; --benchmark_repetitions=%d is the\n"
        "default here (at most %d), and --benchmark_min_time has no effect, as a repetition\n"
        "is a set number of rounds. With --benchmark_format=json or csv, the summary goes to\n"
        "standard error. The exit status is 1 when a frame leaves a GL error or the results\n"
        "cannot be written (to standard output or to --benchmark_out), 2 for arguments it\n"
        "cannot use, on the command line or in the environment, where the library reads its\n"
        "flags too (BENCHMARK_OUT for --benchmark_out), checked in every mode, and for a\n"
        "filter that matches no benchmark. The --benchmark_out file is replaced once whole,\n"
        "through a link to its target, and kept as it was when nothing is timed or the run\n"
        "fails; a character device (/dev/null, a terminal) or /dev/stdout is written in\n"
        "place, and a FIFO, socket or folder refused. Google Benchmark's flags:\n",
        kDefaultRounds, kDefaultSoakFrames, kViewCaseSeconds, kDefaultViewRounds,
        kDefaultTechniqueRounds, kDefaultRepetitions, kMaximumRepetitions);
    benchmark::PrintDefaultHelp();
}
