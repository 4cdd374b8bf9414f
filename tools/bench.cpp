// velmora-bench [--rounds N] [Google Benchmark flags]: times the demo's frame and each of
// its passes against a pass floor (the same frame with the cheapest shaders) and a bare frame
// of the same scene, at fixed light angles, all interleaved, and sums up medians and spreads
// over repeated runs. velmora-bench --soak [FRAMES] renders many frames and checks for GL
// errors and growing memory instead.

#include "fixed_clock_window.h"
#include "memory_in_use.h"
#include "whole_number.h"

#include "app/frame.h"
#include "app/standard_descriptors.h"
#include "gpu/gpu.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;

// Light angles to time the frame at: 2.5 and 6 radians round the circle.
const int kBenchElapsedTimes[] = {5000, 12000};
constexpr int kWarmUpFrames = 5;

// Each repetition times this many rounds; a round times every figure once, one after the
// other, so that a burst of load on the machine falls on all of them alike.
constexpr int kDefaultRounds = 20;
constexpr int kDefaultRepetitions = 5;
// A spread beyond this makes the medians doubtful: the machine was busy.
constexpr double kSpreadWarning = 0.10;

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

// The pass floor: the demo's frame, every pass with its clear, mipmap rebuild and draw into
// the same targets, but with fragment shaders that do no more than one texture fetch (the
// moment store none: it writes the depth as it comes). What the full frame costs beyond it
// is the shading itself.
const char* const kFloorMomentStoreVertex = R"(#version 120
// The light's eye-space depth over the far plane, as the demo's moment store keeps it.
varying float lightDepth;
void main()
{
    lightDepth = -(gl_ModelViewMatrix * gl_Vertex).z / 500.0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFloorMomentStoreFragment = R"(#version 120
// The two moments without the demo's slope term.
varying float lightDepth;
void main()
{
    gl_FragColor = vec4(lightDepth, lightDepth * lightDepth, 0.0, 1.0);
}
)";

const char* const kFloorBlurVertex = R"(#version 120
varying vec2 texCoord;
void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFloorBlurFragment = R"(#version 120
// One fetch at the centre tap: the source copied, not blurred.
uniform sampler2D textureSource;
varying vec2 texCoord;
void main()
{
    gl_FragColor = vec4(texture2D(textureSource, texCoord).rgb, 1.0);
}
)";

const char* const kFloorLightingVertex = R"(#version 120
varying vec4 shadowCoord;
void main()
{
    shadowCoord = gl_TextureMatrix[7] * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFloorLightingFragment = R"(#version 120
#extension GL_ARB_shader_texture_lod : require
// One fetch of the map's level 0, where the demo's lighting reads it, kept alive by
// darkening the colour with it.
uniform sampler2D ShadowMap;
varying vec4 shadowCoord;
void main()
{
    float moment = texture2DLod(ShadowMap, shadowCoord.xy / shadowCoord.w, 0.0).x;
    gl_FragColor = vec4(gl_Color.rgb * moment, gl_Color.a);
}
)";

// The demo's targets with the floor's programs and their own uniform locations: uniform
// locations belong to a program, so the floor frame swaps this whole record in.
RenderResources floorResources;

// The floor's texts are the bench's own, so a failure is the driver's: its log is printed
// and the bench stops.
GLhandleARB buildFloorProgram(const char* name, const char* vertexText, const char* fragmentText,
                              bool* ok) {
    const std::string vertexName = std::string("the pass floor's ") + name + " vertex shader";
    const std::string fragmentName = std::string("the pass floor's ") + name + " fragment shader";
    const GLhandleARB program = linkShaderProgram(
        compileShaderText(vertexName.c_str(), vertexText, GL_VERTEX_SHADER_ARB), vertexName.c_str(),
        compileShaderText(fragmentName.c_str(), fragmentText, GL_FRAGMENT_SHADER_ARB),
        fragmentName.c_str());
    *ok = shaderProgramLinked(program) && *ok;
    return program;
}

bool buildFloorResources() {
    bool ok = true;
    RenderResources& f = floorResources;
    f = renderResources;
    f.lightingProgram =
        buildFloorProgram("lighting", kFloorLightingVertex, kFloorLightingFragment, &ok);
    f.momentStoreProgram =
        buildFloorProgram("moment store", kFloorMomentStoreVertex, kFloorMomentStoreFragment, &ok);
    f.blurProgram = buildFloorProgram("blur", kFloorBlurVertex, kFloorBlurFragment, &ok);

    // The floor's shaders leave out the offsets, so those come back as -1, and a uniform
    // call on -1 does nothing.
    const auto locate = glEntryPoints.glGetUniformLocationARB;
    f.shadowMapLoc = locate(f.lightingProgram, "ShadowMap");
    f.xPixelOffsetLoc = locate(f.lightingProgram, "xPixelOffset");
    f.yPixelOffsetLoc = locate(f.lightingProgram, "yPixelOffset");
    f.scaleULoc = locate(f.blurProgram, "ScaleU");
    f.textureSourceLoc = locate(f.blurProgram, "textureSource");
    return ok;
}

void drawFloorFrame() {
    std::swap(renderResources, floorResources);
    drawFrame();
    std::swap(renderResources, floorResources);
}

void drawFloorFrameAndSwap() {
    drawFloorFrame();
    glutSwapBuffers();
}

void drawBareFrameAndSwap() {
    drawBareFrame();
    glutSwapBuffers();
}

struct Figure {
    const char* name;
    const char* counter;  // the column in Google Benchmark's table: the median round, in ms
    void (*work)();
};

enum FigureIndex {
    kFullFrame,
    kFloorFrame,
    kBareFrame,
    kLightPass,
    kBlur,
    kCameraPass,
    kFullFrameSwap,
    kFloorFrameSwap,
    kBareFrameSwap,
    kFigureCount
};

// The frames leave the swap out, so the ratios between them count the same kind of work;
// the "+swap" figures add it to each.
const Figure kFigures[kFigureCount] = {
    {"full frame", "full_ms", drawFrame},
    {"pass floor", "floor_ms", drawFloorFrame},
    {"bare frame", "bare_ms", drawBareFrame},
    {"light pass", "light_ms", renderLightPass},
    {"blur", "blur_ms", blurMomentTexture},
    {"camera pass", "camera_ms", renderCameraPass},
    {"full frame+swap", "full+swap_ms", renderFrame},
    {"pass floor+swap", "floor+swap_ms", drawFloorFrameAndSwap},
    {"bare frame+swap", "bare+swap_ms", drawBareFrameAndSwap},
};

// Ratios of two frames measured side by side.
struct Ratio {
    const char* name;
    FigureIndex over;
    FigureIndex under;
};

const Ratio kRatios[] = {
    {"full / floor", kFullFrame, kFloorFrame},
    {"full / bare", kFullFrame, kBareFrame},
    {"full / floor, with the swap", kFullFrameSwap, kFloorFrameSwap},
    {"full / bare, with the swap", kFullFrameSwap, kBareFrameSwap},
};
constexpr size_t kRatioCount = std::size(kRatios);

// Each frame without and with the swap; the difference is what the swap adds.
struct SwapPair {
    const char* name;
    FigureIndex frame;
    FigureIndex withSwap;
};

const SwapPair kSwapPairs[] = {
    {"full", kFullFrame, kFullFrameSwap},
    {"floor", kFloorFrame, kFloorFrameSwap},
    {"bare", kBareFrame, kBareFrameSwap},
};
constexpr size_t kSwapPairCount = std::size(kSwapPairs);

// Seconds of every figure in one round.
using Round = std::array<double, kFigureCount>;

// One repetition, each value the median over its rounds: a short burst of load moves a few
// rounds, not the median. Ratios and swap costs are taken round by round, from figures
// measured moments apart, before the median.
struct Repetition {
    std::array<double, kFigureCount> seconds{};
    std::array<double, kRatioCount> ratios{};
    std::array<double, kSwapPairCount> swapSeconds{};
};

// What the timed runs leave for the summary, gathered by the benchmark itself rather than
// from the reports, which Google Benchmark's flags may cut down to aggregates or nothing.
struct BenchRecord {
    int rounds = kDefaultRounds;
    std::map<int, std::vector<Repetition>> repetitions;  // by light time
    GLenum firstGlError = GL_NO_ERROR;
    // Standard error when Google Benchmark writes JSON or CSV to standard output, so that
    // the summary does not get mixed into it.
    FILE* summaryOut = stdout;
};

BenchRecord benchRecord;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Clears the pending GL errors and counts them; *first takes the first of them unless it
// already holds one.
int drainGlErrors(GLenum* first) {
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (count == 0 && *first == GL_NO_ERROR) *first = error;
        ++count;
    }
    return count;
}

// Clears the pending GL errors, keeping the first of the run; true if there were any.
bool noteGlError() { return drainGlErrors(&benchRecord.firstGlError) > 0; }

// Every figure once at the light time, so that no timed run is the first of its kind.
void warmUp(int elapsedMilliseconds) {
    setFixedClock(elapsedMilliseconds);
    for (int i = 0; i < kWarmUpFrames; ++i) renderFrame();
    for (const Figure& figure : kFigures) figure.work();
    glFinish();
    glutMainLoopEvent();
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Take>
double medianOverRounds(const std::vector<Round>& rounds, Take take) {
    std::vector<double> values;
    for (const Round& round : rounds) values.push_back(take(round));
    return medianOf(values);
}

Repetition summariseRounds(const std::vector<Round>& rounds) {
    Repetition repetition;
    for (size_t k = 0; k < kFigureCount; ++k) {
        repetition.seconds[k] = medianOverRounds(rounds, [k](const Round& r) { return r[k]; });
    }
    for (size_t j = 0; j < kRatioCount; ++j) {
        const Ratio& ratio = kRatios[j];
        repetition.ratios[j] = medianOverRounds(
            rounds, [&](const Round& r) { return r[ratio.over] / r[ratio.under]; });
    }
    for (size_t j = 0; j < kSwapPairCount; ++j) {
        const SwapPair& pair = kSwapPairs[j];
        repetition.swapSeconds[j] = medianOverRounds(
            rounds, [&](const Round& r) { return r[pair.withSwap] - r[pair.frame]; });
    }
    return repetition;
}

// One repetition: state's iterations are rounds. Only the work between the two glFinish
// calls is timed: the driver has nothing queued when the clock starts and has finished
// everything when it stops. Each round starts one figure further on, so that no figure
// always follows the same one (a swap, say).
void timeRounds(benchmark::State& state) {
    const int elapsed = static_cast<int>(state.range(0));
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
            kFigures[index].work();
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
    benchRecord.repetitions[elapsed].push_back(repetition);
}

// Google Benchmark's console table, in plain text when saved, and a note under the library's
// DEBUG banner, which says how the library was built, not this program.
struct BenchReporter : benchmark::ConsoleReporter {
    BenchReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    bool ReportContext(const Context& context) override {
        std::ostringstream text;
        std::ostream& errors = GetErrorStream();
        SetErrorStream(&text);
        const bool goOn = ConsoleReporter::ReportContext(context);
        SetErrorStream(&errors);
        errors << text.str();
        if (text.str().find("Library was built as DEBUG") != std::string::npos) {
            errors << "(That is the build of the Google Benchmark library that this system "
                      "provides. It does not affect the figures: the frame code timed here is "
                      "velmora's own, built in Release.)\n";
        }
        return goOn;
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

struct Spread {
    double median = 0;
    double spread = 0;  // (largest - smallest) / median
};

// One value of every repetition: its median and how far the repetitions stray from it.
template <typename Take>
Spread acrossRepetitions(const std::vector<Repetition>& repetitions, Take take) {
    std::vector<double> values;
    for (const Repetition& repetition : repetitions) values.push_back(take(repetition));
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    Spread result;
    result.median = medianOf(values);
    result.spread = (*largest - *smallest) / result.median;
    return result;
}

// What the summary says after the figures, gathered while they are printed.
struct SummaryNotes {
    int elapsed = 0;  // the light time of the figures being printed
    int values = 0;
    std::vector<std::string> wideSpreads;
    std::vector<std::string> swapsBelowFrames;
};

void checkSpread(const char* label, Spread value, SummaryNotes* notes) {
    ++notes->values;
    if (value.spread <= kSpreadWarning) return;
    notes->wideSpreads.push_back(std::string(label) + " at " + std::to_string(notes->elapsed) +
                                 " ms");
}

void printLightTime(const std::vector<Repetition>& repetitions, SummaryNotes* notes) {
    std::fprintf(benchRecord.summaryOut, "Light at %5d ms:                 median   spread\n",
                 notes->elapsed);
    for (size_t k = 0; k < kFigureCount; ++k) {
        const Spread figure =
            acrossRepetitions(repetitions, [k](const Repetition& r) { return r.seconds[k]; });
        std::fprintf(benchRecord.summaryOut, "  %-28s %8.3f ms %6.1f %% %8.1f fps\n",
                     kFigures[k].name, figure.median * 1000, figure.spread * 100,
                     1 / figure.median);
        checkSpread(kFigures[k].name, figure, notes);
    }
    for (size_t j = 0; j < kRatioCount; ++j) {
        const Spread ratio =
            acrossRepetitions(repetitions, [j](const Repetition& r) { return r.ratios[j]; });
        std::fprintf(benchRecord.summaryOut, "  %-28s %8.2f    %6.1f %%\n", kRatios[j].name,
                     ratio.median, ratio.spread * 100);
        checkSpread(kRatios[j].name, ratio, notes);
    }

    // A frame with the swap can only cost more than the frame alone; a swap that comes out
    // below nothing is lost in the run's noise, and the summary says so.
    std::fprintf(benchRecord.summaryOut, "  the swap adds:");
    for (size_t j = 0; j < kSwapPairCount; ++j) {
        const SwapPair& pair = kSwapPairs[j];
        const Spread added =
            acrossRepetitions(repetitions, [j](const Repetition& r) { return r.swapSeconds[j]; });
        std::fprintf(benchRecord.summaryOut, "%s %s %.3f ms", j ? "," : "", pair.name,
                     added.median * 1000);
        if (added.median >= 0) continue;
        notes->swapsBelowFrames.push_back(std::string(kFigures[pair.withSwap].name) +
                                          " came out below " + kFigures[pair.frame].name + " at " +
                                          std::to_string(notes->elapsed) +
                                          " ms: the swap is lost in the noise");
    }
    std::fprintf(benchRecord.summaryOut, "\n");
}

void printSummary(double startUpSeconds) {
    std::fprintf(benchRecord.summaryOut, "\nSummary, all from this run (%s):\n",
                 threadCountLine().c_str());
    std::fprintf(benchRecord.summaryOut, "Start-up to the first frame: %.0f ms\n",
                 startUpSeconds * 1000);
    if (benchRecord.repetitions.empty()) {
        std::fprintf(benchRecord.summaryOut,
                     "Nothing was timed: the benchmark filter left no light angle.\n");
        return;
    }
    const size_t repetitionCount = benchRecord.repetitions.begin()->second.size();
    std::fprintf(benchRecord.summaryOut,
                 "Medians of %zu repetitions of %d rounds, each round timing every figure once, "
                 "in turn; spread: (largest - smallest) / median.\n",
                 repetitionCount, benchRecord.rounds);
    SummaryNotes notes;
    for (const auto& [elapsed, repetitions] : benchRecord.repetitions) {
        notes.elapsed = elapsed;
        printLightTime(repetitions, &notes);
    }
    if (repetitionCount < 2) {
        std::fprintf(benchRecord.summaryOut,
                     "One repetition, so no spread: --benchmark_repetitions=%d is the default.\n",
                     kDefaultRepetitions);
    }
    for (const std::string& line : notes.swapsBelowFrames)
        std::fprintf(benchRecord.summaryOut, "Note: %s.\n", line.c_str());
    if (!notes.wideSpreads.empty()) {
        std::string names;
        for (const std::string& name : notes.wideSpreads) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::fprintf(benchRecord.summaryOut,
                     "Warning: spread above %.0f %% in %zu of %d values (%s). The machine was busy "
                     "while it ran; those medians may not hold in another run.\n",
                     kSpreadWarning * 100, notes.wideSpreads.size(), notes.values, names.c_str());
    }
}

void printHelp() {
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
        "                   fails on any GL error or growth of resident memory\n"
        "  --help           this text\n"
        "\n"
        "Google Benchmark's flags are accepted as well; --benchmark_repetitions=%d is the\n"
        "default here, and --benchmark_min_time has no effect, as a repetition is a set\n"
        "number of rounds. With --benchmark_format=json or csv, the summary goes to\n"
        "standard error. The exit status is 1 when a frame leaves a GL error, 2 for\n"
        "arguments it cannot use. Google Benchmark's flags:\n",
        kDefaultRounds, kDefaultSoakFrames, kDefaultRepetitions);
    benchmark::PrintDefaultHelp();
}

int runBenchmarks(double startUpSeconds) {
    for (const int elapsed : kBenchElapsedTimes) {
        warmUp(elapsed);
        if (noteGlError()) break;
    }
    if (benchRecord.firstGlError == GL_NO_ERROR) {
        benchmark::RegisterBenchmark("round", timeRounds)
            ->ArgName("light_ms")
            ->Arg(kBenchElapsedTimes[0])
            ->Arg(kBenchElapsedTimes[1])
            ->Iterations(benchRecord.rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        // Any format but the console's is left to Google Benchmark's own reporters.
        if (benchRecord.summaryOut == stdout) {
            BenchReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
        } else {
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    benchmark::Shutdown();
    if (benchRecord.firstGlError != GL_NO_ERROR) {
        std::fprintf(stderr, "velmora-bench: a frame left a GL error (0x%04x, %s); no figures.\n",
                     benchRecord.firstGlError,
                     reinterpret_cast<const char*>(gluErrorString(benchRecord.firstGlError)));
        return kFailed;
    }
    printSummary(startUpSeconds);
    return 0;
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
    const MemoryInUse start = readMemoryInUse();

    for (int frame = 0; frame < frames; ++frame) {
        setFixedClock(frame * kSoakStepMilliseconds);
        renderFrame();
        glutMainLoopEvent();
        errors += drainGlErrors(&firstError);
    }
    glFinish();
    errors += drainGlErrors(&firstError);
    const MemoryInUse end = readMemoryInUse();

    std::printf("Soak: %d frames, the clock at 0 to %d ms in steps of %d ms\n", frames,
                (frames - 1) * kSoakStepMilliseconds, kSoakStepMilliseconds);
    if (errors == 0) {
        std::printf("GL errors: 0\n");
    } else {
        std::printf("GL errors: %d, the first 0x%04x\n", errors, firstError);
    }
    std::printf("%s: %ld KiB after warm-up, %ld KiB at the end (%+ld KiB; limit +%ld KiB)\n",
                start.what, start.kib, end.kib, end.kib - start.kib, kSoakMemoryGrowthLimitKiB);
    if (start.kib < 0 || end.kib < 0) {
        std::printf("Soak failed: cannot read the memory in use\n");
        return kFailed;
    }
    const bool grew = end.kib - start.kib > kSoakMemoryGrowthLimitKiB;
    if (errors > 0 || grew) {
        std::printf("Soak failed:%s%s\n", errors > 0 ? " GL errors occurred" : "",
                    grew ? " memory in use grew beyond the limit" : "");
        return kFailed;
    }
    std::printf("Soak passed\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    const auto programStart = std::chrono::steady_clock::now();
    if (argc >= 2 && std::strcmp(argv[1], "--soak") == 0) {
        int soakFrames = kDefaultSoakFrames;
        if (argc > 3 || (argc == 3 && !parseWholeNumber(argv[2], 1, INT_MAX / kSoakStepMilliseconds,
                                                        &soakFrames))) {
            std::fprintf(stderr,
                         "velmora-bench: usage: velmora-bench --soak [FRAMES], FRAMES a whole "
                         "number of frames, 1 or more (default %d).\n",
                         kDefaultSoakFrames);
            return kBadArguments;
        }
        if (!openFixedClockWindow("velmora-bench", argv[0])) return kFailed;
        return runSoak(soakFrames);
    }

    // The bench's own options come out; the rest goes to Google Benchmark after the default
    // repetitions, so that a flag of the user's overrides them.
    std::string repetitionsFlag = "--benchmark_repetitions=" + std::to_string(kDefaultRepetitions);
    std::vector<char*> benchmarkArgs = {argv[0], repetitionsFlag.data()};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--rounds") == 0) {
            if (i + 1 == argc || !parseWholeNumber(argv[i + 1], 1, INT_MAX, &benchRecord.rounds)) {
                std::fprintf(stderr,
                             "velmora-bench: --rounds takes a whole number of rounds, 1 or more; "
                             "'%s' is not one.\n",
                             i + 1 == argc ? "" : argv[i + 1]);
                return kBadArguments;
            }
            ++i;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 &&
            std::strcmp(argv[i] + 19, "console") != 0) {
            benchRecord.summaryOut = stderr;
        }
        benchmarkArgs.push_back(argv[i]);
    }
    int benchmarkArgc = static_cast<int>(benchmarkArgs.size());
    benchmarkArgs.push_back(nullptr);
    benchmark::Initialize(&benchmarkArgc, benchmarkArgs.data(), printHelp);
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, benchmarkArgs.data())) {
        return kBadArguments;
    }

    if (!openFixedClockWindow("velmora-bench", argv[0])) return kFailed;
    if (!buildFloorResources()) return kFailed;
    // From the start of main, with the window, the targets and the compiled shaders, to
    // the first finished frame.
    renderFrame();
    glFinish();
    return runBenchmarks(secondsSince(programStart));
}
