/*
 * Turns the repetitions timed at each light time into a printed table of medians and spreads.
 * printSummary goes through the light times in ascending order, and printLightTime reduces each
 * figure, ratio and swap cost to one value through acrossRepetitions. Remarks gather in a single
 * SummaryNotes on the way and are printed after the last table, so that they do not break the
 * tables up. With no repetitions at all, the summary ends after the start-up time and a line that
 * says so.
 */
#include "bench/bench_summary.h"

#include "bench/bench_options.h"
#include "bench/thread_count.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// A spread beyond this makes the medians doubtful: the machine was busy.
constexpr double kSpreadWarning = 0.10;

// The setting is quoted as the environment gives it, beside the count of threads found running, so
// a reader can compare the two. A count below zero means that the threads could not be counted,
// and is put in words.
std::string threadCountLine() {
    const char* setting = std::getenv("LP_NUM_THREADS");
    const long cpus = countOnlineCpus();
    const int running = countThreadsNamed("llvmpipe");
    std::string line = "llvmpipe threads: ";
    line += running >= 0 ? std::to_string(running) + " running" : std::string("not counted");
    if (setting) {
        line += std::string(" (LP_NUM_THREADS=") + setting + ")";
    } else {
        line += " (LP_NUM_THREADS unset: llvmpipe's default, one per CPU; " + std::to_string(cpus) +
                " CPUs online here)";
    }
    return line;
}

struct Spread {
    double median = 0;
    double spread = 0;  // (largest - smallest) / median
};

// One value of every repetition: its median and how far the repetitions stray from it.
template <typename Take>
Spread acrossRepetitions(const std::vector<Repetition>& repetitions, Take take) {
    std::vector<double> values;
    for (const Repetition& repetition : repetitions) values.push_back(take(repetition));
    // The iterators are dereferenced below, so there must be at least one repetition. Values of
    // 0.010, 0.011 and 0.012 have the median 0.011 and the spread 0.002 / 0.011, about 18 %.
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    Spread result;
    result.median = medianOf(values);
    result.spread = (*largest - *smallest) / result.median;
    return result;
}

// What the summary says after the figures, gathered while they are printed.
struct SummaryNotes {
    std::int64_t elapsed = 0;  // the light time of the figures being printed
    // Every value checked, wide or not: the total that the warning sets the wide ones against.
    int values = 0;
    std::vector<std::string> wideSpreads;
    std::vector<std::string> swapsBelowFrames;
};

// A spread of exactly 10 % still passes. The light time goes into the text at once, because
// notes->elapsed changes with the next table.
void checkSpread(const char* label, Spread value, SummaryNotes* notes) {
    ++notes->values;
    if (value.spread <= kSpreadWarning) return;
    notes->wideSpreads.push_back(std::string(label) + " at " + std::to_string(notes->elapsed) +
                                 " ms");
}

void printLightTime(FILE* out, const std::vector<Repetition>& repetitions, SummaryNotes* notes) {
    std::fprintf(out, "Light at %5s ms:                 median   spread\n",
                 std::to_string(notes->elapsed).c_str());
    for (size_t k = 0; k < kFigureCount; ++k) {
        // The index k picks both the name in kFigures and the time in seconds, so the two must
        // keep the same order; the ratios and the swap costs below are paired in the same way.
        const Spread figure =
            acrossRepetitions(repetitions, [k](const Repetition& r) { return r.seconds[k]; });
        // A median of 0.004 s prints as 4.000 ms and 250.0 fps.
        std::fprintf(out, "  %-28s %8.3f ms %6.1f %% %8.1f fps\n", kFigures[k].name,
                     figure.median * 1000, figure.spread * 100, 1 / figure.median);
        checkSpread(kFigures[k].name, figure, notes);
    }
    for (size_t j = 0; j < kRatioCount; ++j) {
        const Spread ratio =
            acrossRepetitions(repetitions, [j](const Repetition& r) { return r.ratios[j]; });
        std::fprintf(out, "  %-28s %8.2f    %6.1f %%\n", kRatios[j].name, ratio.median,
                     ratio.spread * 100);
        checkSpread(kRatios[j].name, ratio, notes);
    }

    // A frame with the swap can only cost more than the frame alone; a swap that comes out
    // below nothing is lost in the run's noise, and the summary says so.
    std::fprintf(out, "  the swap adds:");
    for (size_t j = 0; j < kSwapPairCount; ++j) {
        const SwapPair& pair = kSwapPairs[j];
        // Only the median is used: a swap cost can lie near zero or below it, where a spread
        // divided by the median would say little. For that reason it does not go through
        // checkSpread either.
        const Spread added =
            acrossRepetitions(repetitions, [j](const Repetition& r) { return r.swapSeconds[j]; });
        std::fprintf(out, "%s %s %.3f ms", j ? "," : "", pair.name, added.median * 1000);
        if (added.median >= 0) continue;
        // withSwap and frame are indexes into kFigures, so the note carries the same names as the
        // table above it.
        notes->swapsBelowFrames.push_back(std::string(kFigures[pair.withSwap].name) +
                                          " came out below " + kFigures[pair.frame].name + " at " +
                                          std::to_string(notes->elapsed) +
                                          " ms: the swap is lost in the noise");
    }
    std::fprintf(out, "\n");
}

}  // namespace

void printSummary(FILE* out, const TimedRuns& runs, double startUpSeconds) {
    std::fprintf(out, "\nSummary, all from this run (%s):\n", threadCountLine().c_str());
    std::fprintf(out, "Start-up to the first frame: %.0f ms\n", startUpSeconds * 1000);
    if (runs.repetitions.empty()) {
        std::fprintf(out, "Nothing was timed: the benchmark filter left no light angle.\n");
        return;
    }
    // Read from the first light time; the heading and the note on a single repetition speak for
    // all of them.
    const size_t repetitionCount = runs.repetitions.begin()->second.size();
    std::fprintf(out,
                 "Medians of %zu repetitions of %d rounds, each round timing every figure once, "
                 "in turn; spread: (largest - smallest) / median.\n",
                 repetitionCount, runs.rounds);
    // One set of notes serves all light times, so elapsed must be set before each table is
    // printed.
    SummaryNotes notes;
    for (const auto& [elapsed, repetitions] : runs.repetitions) {
        notes.elapsed = elapsed;
        printLightTime(out, repetitions, &notes);
    }
    // With one repetition the smallest value is also the largest, so each spread is 0 and the
    // warning below cannot appear.
    if (repetitionCount < 2) {
        std::fprintf(out,
                     "One repetition, so no spread: --benchmark_repetitions=%d is the default.\n",
                     kDefaultRepetitions);
    }
    for (const std::string& line : notes.swapsBelowFrames)
        std::fprintf(out, "Note: %s.\n", line.c_str());
    if (!notes.wideSpreads.empty()) {
        std::string names;
        for (const std::string& name : notes.wideSpreads) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::fprintf(out,
                     "Warning: spread above %.0f %% in %zu of %d values (%s). The machine was busy "
                     "while it ran; those medians may not hold in another run.\n",
                     kSpreadWarning * 100, notes.wideSpreads.size(), notes.values, names.c_str());
    }
}
