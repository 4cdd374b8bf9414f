#include "bench/view_rates.h"

#include "bench/bench_figures.h"
#include "bench/gl_errors.h"
#include "command_line/exit_status.h"
#include "explore/explorer_state.h"
#include "explore/panel.h"

#include <GL/freeglut.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct ViewCase {
    PipelineView view;
    bool panelShown;
};

constexpr size_t kViewCount = std::size(kPipelineViews);
constexpr size_t kCaseCount = 2 * kViewCount;

ViewCase caseAt(size_t index) { return {kPipelineViews[index / 2], index % 2 == 1}; }

// The explorer's record, the light running at the demo's speed from the start.
Explorer explorer;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One frame as the explorer draws it while the light runs: the layout at the light's time,
// the panel over it, the swap, and the window's events.
void drawExplorerFrame() {
    const std::int64_t now = explorerClock(&explorer);
    explorer.lightMilliseconds = lightTime(explorer.light, now);
    drawViewLayoutUnswapped(explorerLayout(explorer), explorer.lightMilliseconds,
                            orbitCameraView(explorer.orbit, kWindowWidth, kWindowHeight));
    drawPanel(&explorer);
    glutSwapBuffers();
    countFrame(&explorer.frameRate, now);
    glutMainLoopEvent();
}

// Seconds a frame over kViewCaseSeconds of frames in that case, after one to settle in it.
double timeCase(const ViewCase& viewCase) {
    showView(&explorer, viewCase.view);
    explorer.panelShown = viewCase.panelShown;
    drawExplorerFrame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    do {
        drawExplorerFrame();
        ++frames;
    } while (secondsSince(start) < kViewCaseSeconds);
    glFinish();
    return secondsSince(start) / frames;
}

}  // namespace

int runViewRates(int rounds) {
    startPanel();
    explorer.light.anchorReading = explorerClock(&explorer);
    std::vector<std::array<double, kCaseCount>> seconds;
    for (int round = 0; round < rounds; ++round) {
        std::array<double, kCaseCount> times{};
        for (size_t k = 0; k < kCaseCount; ++k) {
            const size_t index = (static_cast<size_t>(round) + k) % kCaseCount;
            times[index] = timeCase(caseAt(index));
        }
        seconds.push_back(times);
    }
    GLenum firstError = GL_NO_ERROR;
    if (drainGlErrors(&firstError) > 0) {
        std::fprintf(stderr, "velmora-bench: a frame left GL error 0x%04x; no figures.\n",
                     firstError);
        return kFailed;
    }
    std::printf(
        "Views: %d rounds of %.0f s a case, the light running, as velmora-explore draws them\n"
        "%-11s %9s %6s %9s %6s %13s %15s\n",
        rounds, kViewCaseSeconds, "view", "hidden ms", "fps", "shown ms", "fps", "panel's cost",
        "rate / frame's");
    const auto median = [&](auto take) {
        std::vector<double> values;
        for (const auto& times : seconds) values.push_back(take(times));
        return medianOf(values);
    };
    for (size_t v = 0; v < kViewCount; ++v) {
        const double hidden = median([&](const auto& t) { return t[2 * v]; });
        const double shown = median([&](const auto& t) { return t[2 * v + 1]; });
        // Ratios within a round, between cases timed moments apart, before the median.
        const double cost = median([&](const auto& t) { return t[2 * v + 1] / t[2 * v] - 1; });
        const double rate = median([&](const auto& t) { return t[0] / t[2 * v]; });
        std::printf("%-11s %9.2f %6.1f %9.2f %6.1f %12.1f%% %14.1f%%\n",
                    pipelineViewName(kPipelineViews[v]), hidden * 1000, 1 / hidden, shown * 1000,
                    1 / shown, cost * 100, rate * 100);
    }
    return 0;
}
