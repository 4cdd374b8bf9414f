// velmora-bench [--rounds N] [Google Benchmark flags]: times the demo's frame and each of
// its passes against a pass floor (the same frame with the cheapest shaders) and a bare frame
// of the same scene, at fixed light angles, all interleaved, and sums up medians and spreads
// over repeated runs. velmora-bench --soak [FRAMES] renders many frames and checks for GL
// errors and growing memory instead; velmora-bench --views [ROUNDS] times the explorer's
// views with and without its panel; velmora-bench --camera [ROUNDS] [FILE...] times the
// camera pass with variants of the lighting shader.

#include "bench/bench_figures.h"
#include "bench/bench_floor.h"
#include "bench/bench_options.h"
#include "bench/bench_reports.h"
#include "bench/bench_summary.h"
#include "bench/camera_variants.h"
#include "bench/gl_errors.h"
#include "bench/soak.h"
#include "bench/technique_rates.h"
#include "bench/view_rates.h"
#include "command_line/exit_status.h"
#include "output/output_file.h"
#include "pipeline_views/pipeline_views.h"
#include "window/demo_window.h"

#include "app/frame.h"
#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Light angles to time the frame at: 2.5 and 6 radians round the circle.
const std::int64_t kBenchElapsedTimes[] = {5000, 12000};
constexpr int kWarmUpFrames = 5;

// What the timed runs leave behind them.
struct BenchRecord {
    TimedRuns runs;
    GLenum firstGlError = GL_NO_ERROR;
};

BenchRecord benchRecord;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Clears the pending GL errors, keeping the first of the run; true if there were any.
bool noteGlError() { return drainGlErrors(&benchRecord.firstGlError) > 0; }

// Every figure once at the light time, so that no timed run is the first of its kind.
void warmUp(std::int64_t lightMilliseconds) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        drawFrameUnswapped(lightMilliseconds, demoCameraView());
        glutSwapBuffers();
    }
    for (const Figure& figure : kFigures) figure.work(lightMilliseconds);
    glFinish();
    glutMainLoopEvent();
}

// One repetition: state's iterations are rounds. Only the work between the two glFinish
// calls is timed: the driver has nothing queued when the clock starts and has finished
// everything when it stops. Each round starts one figure further on, so that no figure
// always follows the same one (a swap, say).
void timeRounds(benchmark::State& state) {
    const std::int64_t elapsed = state.range(0);
    warmUp(elapsed);
    if (noteGlError()) {
        state.SkipWithError("the warm-up frames left a GL error");
        return;
    }
    std::vector<Round> rounds;
    for (auto _ : state) {
        Round round{};
        double roundSeconds = 0;
        for (size_t k = 0; k < kFigureCount; ++k) {
            const size_t index = (rounds.size() + k) % kFigureCount;
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            kFigures[index].work(elapsed);
            glFinish();
            round[index] = secondsSince(start);
            roundSeconds += round[index];
        }
        state.SetIterationTime(roundSeconds);
        glutMainLoopEvent();
        rounds.push_back(round);
    }
    if (noteGlError()) {
        state.SkipWithError("the timed frames left a GL error");
        return;
    }
    const Repetition repetition = summariseRounds(rounds);
    for (size_t k = 0; k < kFigureCount; ++k) {
        state.counters[kFigures[k].counter] = repetition.seconds[k] * 1000;
    }
    benchRecord.runs.repetitions[elapsed].push_back(repetition);
}

// Any format but the console's is left to Google Benchmark's own display reporters; the
// file of --benchmark_out is written here, once the runs are over.
int runBenchmarks(const BenchOptions& options, double startUpSeconds) {
    for (const std::int64_t elapsed : kBenchElapsedTimes) {
        warmUp(elapsed);
        if (noteGlError()) break;
    }
    std::unique_ptr<KeptReport> kept;
    size_t matched = 0;
    if (!options.outPath.empty()) kept = std::make_unique<KeptReport>(options.outFormat);
    if (benchRecord.firstGlError == GL_NO_ERROR) {
        benchmark::RegisterBenchmark("round", timeRounds)
            ->ArgName("light_ms")
            ->Arg(kBenchElapsedTimes[0])
            ->Arg(kBenchElapsedTimes[1])
            ->Iterations(options.rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        BenchReporter console;
        matched = benchmark::RunSpecifiedBenchmarks(
            options.summaryOnStandardError ? nullptr : &console, kept.get());
    }
    benchmark::Shutdown();
    if (benchRecord.firstGlError != GL_NO_ERROR) {
        std::fprintf(stderr, "velmora-bench: a frame left a GL error (0x%04x, %s); no figures.\n",
                     benchRecord.firstGlError,
                     reinterpret_cast<const char*>(gluErrorString(benchRecord.firstGlError)));
        return kFailed;
    }
    // Nothing measured leaves the results file as it was.
    if (matched == 0) {
        std::fprintf(stderr,
                     "velmora-bench: the benchmark filter matches none of round/light_ms:%lld "
                     "and round/light_ms:%lld; nothing was timed%s.\n",
                     static_cast<long long>(kBenchElapsedTimes[0]),
                     static_cast<long long>(kBenchElapsedTimes[1]),
                     kept ? ", and the results file was not written" : "");
        return kBadArguments;
    }
    // --benchmark_list_tests: the names are the whole answer.
    if (benchRecord.runs.repetitions.empty()) return 0;
    std::string reason;
    // Standard output first, where the results file may be /dev/stdout.
    std::fflush(stdout);
    if (kept && !writeOutputTo(options.outPath, kept->text.str(), OutputKind::kResults, &reason)) {
        std::fprintf(stderr, "velmora-bench: cannot write the results to %s.\n", reason.c_str());
        return kFailed;
    }
    benchRecord.runs.rounds = options.rounds;
    printSummary(options.summaryOnStandardError ? stderr : stdout, benchRecord.runs,
                 startUpSeconds);
    return 0;
}

// What was printed on standard output is lost when it cannot be written (a full disk): that
// is a failure too.
int withStandardOutputWritten(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "velmora-bench: cannot write the results to standard output: %s.\n",
                 std::strerror(errno));
    return kFailed;
}

// Google Benchmark reads its flags from a C command line.
bool initializeBenchmark(const BenchOptions& options) {
    std::vector<char*> args;
    for (const std::string& arg : options.benchmarkArgs)
        args.push_back(const_cast<char*>(arg.c_str()));
    int argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&argc, args.data(), printBenchHelp);
    return !benchmark::ReportUnrecognizedArguments(argc, args.data());
}

}  // namespace

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    argv = utf8Arguments(argc, argv);
    const auto programStart = std::chrono::steady_clock::now();
    if (argc >= 2 && std::strcmp(argv[1], "--camera") == 0) {
        int rounds = 0;
        std::vector<std::string> files;
        if (!parseCameraOptions(argc, argv, &rounds, &files)) return kBadArguments;
        if (!openDemoWindow("velmora-bench", argv[0], ShaderForm::demo)) return kFailed;
        return withStandardOutputWritten(runCameraVariants(rounds, files));
    }
    BenchOptions options;
    if (!parseBenchOptions(argc, argv, &options)) return kBadArguments;
    if (options.help) {
        printBenchHelp();
        return 0;
    }
    std::string reason;
    if (!options.outPath.empty() &&
        !canWriteOutputTo(options.outPath, OutputKind::kResults, &reason)) {
        std::fprintf(stderr, "velmora-bench: cannot write the output file of %s, %s.\n",
                     options.outGivenAs.c_str(), reason.c_str());
        return kBadArguments;
    }
    if (options.soak) {
        if (!openDemoWindow("velmora-bench", argv[0], ShaderForm::demo)) return kFailed;
        return withStandardOutputWritten(runSoak(options.soakFrames));
    }
    if (options.views) {
        if (!openDemoWindow("velmora-bench", argv[0]) || !preparePipelineViews("velmora-bench")) {
            return kFailed;
        }
        return withStandardOutputWritten(runViewRates(options.viewRounds));
    }
    if (options.techniques) {
        if (!openDemoWindow("velmora-bench", argv[0]) || !preparePipelineViews("velmora-bench")) {
            return kFailed;
        }
        return withStandardOutputWritten(runTechniqueRates(
            options.techniqueRounds, techniqueCases(options.allTechniques, options.technique)));
    }
    if (!initializeBenchmark(options)) return kBadArguments;
    if (!openDemoWindow("velmora-bench", argv[0], ShaderForm::demo)) return kFailed;
    if (!buildFloorResources() || !preparePipelineViews("velmora-bench")) return kFailed;
    // From the start of main, with the window, the targets and the compiled shaders, to
    // the first finished frame.
    drawFrameUnswapped(0, demoCameraView());
    glutSwapBuffers();
    glFinish();
    return withStandardOutputWritten(runBenchmarks(options, secondsSince(programStart)));
}
