#include "bench/view_rates.h"

#include "bench/bench_figures.h"
#include "bench/gl_errors.h"
#include "bench/process_time.h"
#include "command_line/exit_status.h"
#include "explore/explorer_state.h"
#include "explore/panel.h"
#include "window/demo_window.h"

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
    const CameraView camera = orbitCameraView(explorer.orbit, kWindowWidth, kWindowHeight);
    drawViewLayoutUnswapped(explorerLayout(explorer), explorer.lightMilliseconds, camera);
    drawPanel(&explorer);
    glutSwapBuffers();
    countFrame(&explorer.frameRate, now);
    glutMainLoopEvent();
}

// A case's seconds a frame, on the clock and in processor time.
struct CaseTime {
    double wall;
    double processor;
};

// The frames over kViewCaseSeconds in that case, after one to settle in it, the light running
// from startMilliseconds: every case of a round sees the same arc of the light's circle, and
// the shadows that the frame's cost follows.
CaseTime timeCase(const ViewCase& viewCase, std::int64_t startMilliseconds) {
    showView(&explorer, viewCase.view);
    explorer.panelShown = viewCase.panelShown;
    // The panel's column beside the scene, as the explorer's window has it.
    explorer.windowWidth = explorerWindowWidth(explorer);
    sizeDemoWindow(explorer.windowWidth, explorer.windowHeight);
    drawExplorerFrame();
    glFinish();
    explorer.light.anchorMilliseconds = startMilliseconds;
    explorer.light.anchorReading = explorerClock(&explorer);
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processSeconds();
    int frames = 0;
    do {
        drawExplorerFrame();
        ++frames;
    } while (secondsSince(start) < kViewCaseSeconds);
    glFinish();
    return {secondsSince(start) / frames, (processSeconds() - processorStart) / frames};
}

// The bench's two light angles, 2.5 and 6 radians round the circle, by turns.
constexpr std::int64_t kLightStartMilliseconds[] = {5000, 12000};

using ViewRound = std::array<CaseTime, kCaseCount>;

}  // namespace

int runViewRates(int rounds) {
    startPanel();
    std::vector<ViewRound> timed;
    for (int round = 0; round < rounds; ++round) {
        ViewRound times{};
        for (size_t k = 0; k < kCaseCount; ++k) {
            const size_t index = (static_cast<size_t>(round) + k) % kCaseCount;
            times[index] = timeCase(caseAt(index), kLightStartMilliseconds[round % 2]);
        }
        timed.push_back(times);
    }
    if (!timedPassesLeftNoGlError("frame")) return kFailed;
    std::printf(
        "Views: %d rounds of %.0f s a case, the light running from 5 s or 12 s by turns, as\n"
        "velmora-explore draws them;\n"
        "medians, the ratios taken within each round. Milliseconds a frame on the clock (and\n"
        "in processor time, all threads), with the panel hidden and shown; what showing it\n"
        "adds; the view's frame rate over the frame view's, both with the panel hidden.\n"
        "%-11s %16s %16s %16s %16s\n",
        rounds, kViewCaseSeconds, "view", "hidden ms", "shown ms", "panel adds", "rate / frame's");
    // A case's median milliseconds, and the median ratio of two cases' times.
    const auto milliseconds = [&](size_t c, double CaseTime::*time) {
        return medianOverRounds(timed, [&](const ViewRound& r) { return r[c].*time; }) * 1000;
    };
    const auto ratio = [&](size_t a, size_t b, double CaseTime::*time) {
        return medianOverRounds(timed, [&](const ViewRound& r) { return r[a].*time / r[b].*time; });
    };
    for (size_t v = 0; v < kViewCount; ++v) {
        const size_t hidden = 2 * v;
        const size_t shown = 2 * v + 1;
        std::printf("%-11s %6.2f (%6.2f) %6.2f (%6.2f) %+5.1f%% (%+5.1f%%) %5.1f%% (%5.1f%%)\n",
                    pipelineViewName(kPipelineViews[v]), milliseconds(hidden, &CaseTime::wall),
                    milliseconds(hidden, &CaseTime::processor),
                    milliseconds(shown, &CaseTime::wall), milliseconds(shown, &CaseTime::processor),
                    (ratio(shown, hidden, &CaseTime::wall) - 1) * 100,
                    (ratio(shown, hidden, &CaseTime::processor) - 1) * 100,
                    ratio(0, hidden, &CaseTime::wall) * 100,
                    ratio(0, hidden, &CaseTime::processor) * 100);
    }
    return 0;
}
