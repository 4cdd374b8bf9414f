// velmora-bench: times the demo's frame and each of its passes against a bare frame of the
// same scene, at fixed light angles; velmora-bench --soak [FRAMES] renders many frames and
// checks for GL errors and growing memory instead.

#include "fixed_clock_window.h"
#include "whole_number.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;

// Light angles to time the frame at: 2.5 and 6 radians round the circle.
const int kBenchElapsedTimes[] = {5000, 12000};
constexpr int kWarmUpFrames = 5;

constexpr int kDefaultSoakFrames = 3000;
// 40 ms of clock a frame: the light goes once round in some 315 frames.
constexpr int kSoakStepMilliseconds = 40;
constexpr long kSoakMemoryGrowthLimitKiB = 8 * 1024;

// The camera's view of the same scene with none of the shadow work: fixed-function flat
// colour into the window. No frame of this scene can cost less.
void drawBareFrame() {
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEntryPoints.glUseProgramObjectARB(0);
    setPerspectiveView(cameraEye[0], cameraEye[1], cameraEye[2], cameraTarget[0], cameraTarget[1],
                       cameraTarget[2]);
    drawSceneGeometry();
}

void drawFrameAndSwap() {
    drawFrame();
    glutSwapBuffers();
}

void drawBareFrameAndSwap() {
    drawBareFrame();
    glutSwapBuffers();
}

struct Measured {
    const char* name;
    void (*work)();
};

// Both figures of the ratio leave the swap out, so they count the same kind of work; the
// two "+swap" figures add it to both.
const Measured kMeasured[] = {
    {"full_frame", drawFrame},
    {"bare_frame", drawBareFrame},
    {"light_pass", renderLightPass},
    {"blur", blurMomentTexture},
    {"camera_pass", renderCameraPass},
    {"full_frame+swap", drawFrameAndSwap},
    {"bare_frame+swap", drawBareFrameAndSwap},
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Only the work between the two glFinish calls is timed: the driver has nothing queued
// when the clock starts and has finished everything when it stops.
void timeWork(benchmark::State& state, void (*work)()) {
    setFixedClock(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpFrames; ++i) drawFrameAndSwap();
    for (auto _ : state) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        work();
        glFinish();
        state.SetIterationTime(secondsSince(start));
    }
    glutMainLoopEvent();
}

// Seconds per iteration of every timed run, by name and light time, as the console shows
// them; repetitions, if asked for, are pooled.
struct Pooled {
    double seconds = 0;
    double iterations = 0;
};
using Figures = std::map<std::string, Pooled>;

std::string figureKey(const std::string& name, const std::string& elapsed) {
    return name + "/" + elapsed;
}

struct SummaryReporter : benchmark::ConsoleReporter {
    Figures* figures = nullptr;

    // Colours only on a terminal, so that a saved report stays plain text.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Pooled& pooled = (*figures)[figureKey(run.run_name.function_name, run.run_name.args)];
            pooled.seconds += run.real_accumulated_time;
            pooled.iterations += static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int countProcessThreadsNamed(const char* prefix) {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0) ++count;
    }
    closedir(tasks);
    return count;
}

std::string threadCountLine() {
    const char* setting = std::getenv("LP_NUM_THREADS");
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    const int running = countProcessThreadsNamed("llvmpipe");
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

void printMilliseconds(const char* label, double seconds) {
    std::printf("  %-16s %8.3f ms  %8.1f fps\n", label, seconds * 1000, 1 / seconds);
}

void printSummary(const Figures& figures, double startUpSeconds) {
    std::printf("\nSummary, all from this run (%s):\n", threadCountLine().c_str());
    std::printf("Start-up to the first frame: %.0f ms\n", startUpSeconds * 1000);
    for (const int elapsed : kBenchElapsedTimes) {
        auto perIteration = [&](const char* name) {
            const auto found = figures.find(figureKey(name, std::to_string(elapsed)));
            if (found == figures.end() || found->second.iterations == 0) return -1.0;
            return found->second.seconds / found->second.iterations;
        };
        const double full = perIteration("full_frame");
        const double bare = perIteration("bare_frame");
        if (full <= 0 || bare <= 0) continue;
        std::printf("Light at %d ms:\n", elapsed);
        printMilliseconds("full frame", full);
        printMilliseconds("bare frame", bare);
        std::printf("  full / bare      %8.2f\n", full / bare);
        const double light = perIteration("light_pass");
        const double blur = perIteration("blur");
        const double camera = perIteration("camera_pass");
        if (light > 0 && blur > 0 && camera > 0) {
            std::printf("  passes: light %.3f ms, blur %.3f ms, camera %.3f ms (sum %.3f ms)\n",
                        light * 1000, blur * 1000, camera * 1000, (light + blur + camera) * 1000);
        }
        const double fullSwap = perIteration("full_frame+swap");
        const double bareSwap = perIteration("bare_frame+swap");
        if (fullSwap > 0 && bareSwap > 0) {
            printMilliseconds("full frame+swap", fullSwap);
            printMilliseconds("bare frame+swap", bareSwap);
            std::printf("  full / bare with the swap %.2f\n", fullSwap / bareSwap);
        }
    }
}

int runBenchmarks(double startUpSeconds) {
    for (const Measured& measured : kMeasured) {
        benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(
            measured.name,
            [work = measured.work](benchmark::State& state) { timeWork(state, work); });
        for (const int elapsed : kBenchElapsedTimes) registered->Arg(elapsed);
        registered->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    Figures figures;
    SummaryReporter reporter;
    reporter.figures = &figures;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(figures, startUpSeconds);
    return 0;
}

// VmRSS from /proc/self/status, in KiB; -1 if it cannot be read.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

int drainGlErrors(GLenum* first) {
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (count == 0 && *first == GL_NO_ERROR) *first = error;
        ++count;
    }
    return count;
}

int runSoak(int frames) {
    GLenum firstError = GL_NO_ERROR;
    int errors = drainGlErrors(&firstError);
    setFixedClock(0);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        renderFrame();
        glutMainLoopEvent();
    }
    glFinish();
    errors += drainGlErrors(&firstError);
    const long startKiB = residentKiB();

    for (int frame = 0; frame < frames; ++frame) {
        setFixedClock(frame * kSoakStepMilliseconds);
        renderFrame();
        glutMainLoopEvent();
        errors += drainGlErrors(&firstError);
    }
    glFinish();
    errors += drainGlErrors(&firstError);
    const long endKiB = residentKiB();

    std::printf("Soak: %d frames, the clock at 0 to %d ms in steps of %d ms\n", frames,
                (frames - 1) * kSoakStepMilliseconds, kSoakStepMilliseconds);
    if (errors == 0) {
        std::printf("GL errors: 0\n");
    } else {
        std::printf("GL errors: %d, the first 0x%04x\n", errors, firstError);
    }
    std::printf(
        "Resident memory: %ld KiB after warm-up, %ld KiB at the end (%+ld KiB; limit +%ld KiB)\n",
        startKiB, endKiB, endKiB - startKiB, kSoakMemoryGrowthLimitKiB);
    if (startKiB < 0 || endKiB < 0) {
        std::printf("Soak failed: cannot read the resident memory from /proc/self/status\n");
        return kFailed;
    }
    const bool grew = endKiB - startKiB > kSoakMemoryGrowthLimitKiB;
    if (errors > 0 || grew) {
        std::printf("Soak failed:%s%s\n", errors > 0 ? " GL errors occurred" : "",
                    grew ? " resident memory grew beyond the limit" : "");
        return kFailed;
    }
    std::printf("Soak passed\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto programStart = std::chrono::steady_clock::now();
    const bool soak = argc >= 2 && std::strcmp(argv[1], "--soak") == 0;
    int soakFrames = kDefaultSoakFrames;
    if (soak &&
        (argc > 3 || (argc == 3 && !parseWholeNumber(argv[2], 1, INT_MAX / kSoakStepMilliseconds,
                                                     &soakFrames)))) {
        std::fprintf(stderr,
                     "velmora-bench: usage: velmora-bench --soak [FRAMES], FRAMES a whole number "
                     "of frames, 1 or more (default %d).\n",
                     kDefaultSoakFrames);
        return kBadArguments;
    }
    if (!soak) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return kBadArguments;
    }
    if (!openFixedClockWindow("velmora-bench", argv[0])) return kFailed;
    if (soak) return runSoak(soakFrames);

    // From the start of main, with the window, the targets and the compiled shaders, to
    // the first finished frame.
    drawFrameAndSwap();
    glFinish();
    return runBenchmarks(secondsSince(programStart));
}
