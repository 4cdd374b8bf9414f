#pragma once

// velmora-bench's command line: its own options, and the Google Benchmark flags it checks
// before handing them on, from the command line and from the environment, as the library
// meets some values it cannot use with an exception or with its help text and status 0.

#include "settings/shadow_technique.h"

#include <string>
#include <vector>

// Each repetition times this many rounds; a round times every figure once, one after the
// other, so that a burst of load on the machine falls on all of them alike.
constexpr int kDefaultRounds = 20;
constexpr int kDefaultRepetitions = 5;
// Google Benchmark keeps a record of every repetition before it reports.
constexpr int kMaximumRepetitions = 1000;

struct BenchOptions {
    bool help = false;
    bool soak = false;
    int soakFrames = 0;
    bool views = false;
    int viewRounds = 0;
    // --techniques [ROUNDS] [--technique NAME]: every technique, or vsm and the one named.
    bool techniques = false;
    int techniqueRounds = 0;
    bool allTechniques = true;
    ShadowTechnique technique = ShadowTechnique::vsm;
    int rounds = kDefaultRounds;
    // For Google Benchmark: the program's name, the default repetitions, then the flags of
    // the environment and of the command line, so that the user's override the default.
    std::vector<std::string> benchmarkArgs;
    // With JSON or CSV on standard output, the summary goes to standard error.
    bool summaryOnStandardError = false;
    std::string outPath;             // --benchmark_out, or empty
    std::string outGivenAs;          // the flag or the environment variable that named it
    std::string outFormat = "json";  // --benchmark_out_format
};

// Fills options from the command line and the environment; false, with the message printed,
// if either is wrong.
bool parseBenchOptions(int argc, char** argv, BenchOptions* options);

void printBenchHelp();
