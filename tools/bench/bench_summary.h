#pragma once

// The summary that the bench prints after Google Benchmark's report: for each light time, the
// figures, ratios and swap costs as medians over the repetitions with their spreads, and a
// warning where a spread makes a median doubtful.

#include "bench/bench_figures.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

// What the timed runs leave for the summary, gathered by the benchmark itself rather than
// from the reports, which Google Benchmark's flags may cut down to aggregates or nothing.
struct TimedRuns {
    int rounds = 0;
    std::map<std::int64_t, std::vector<Repetition>> repetitions;  // by light time
};

void printSummary(FILE* out, const TimedRuns& runs, double startUpSeconds);
