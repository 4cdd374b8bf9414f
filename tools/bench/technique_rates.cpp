#include "bench/technique_rates.h"

#include "bench/gl_errors.h"
#include "command_line/exit_status.h"
#include "pipeline_views/pipeline_views.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The demo's frame drawn with the technique, the light running from startMilliseconds at the
// demo's speed, over kTechniqueCaseSeconds after one frame to settle; seconds a frame.
double timeCase(const TechniqueSettings& technique, std::int64_t startMilliseconds) {
    const CameraView camera = demoCameraView();
    const ShadowParameters parameters = demoShadowParameters();
    drawPipelineViewUnswapped(PipelineView::frame, parameters, technique, startMilliseconds,
                              camera);
    glutSwapBuffers();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    do {
        const auto elapsed = static_cast<std::int64_t>(secondsSince(start) * 1000.0);
        drawPipelineViewUnswapped(PipelineView::frame, parameters, technique,
                                  startMilliseconds + elapsed, camera);
        glutSwapBuffers();
        glutMainLoopEvent();
        ++frames;
    } while (secondsSince(start) < kTechniqueCaseSeconds);
    glFinish();
    return secondsSince(start) / frames;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr std::int64_t kLightStartMilliseconds[] = {5000, 12000};

}  // namespace

std::vector<TechniqueSettings> techniqueCases(bool all, ShadowTechnique named) {
    std::vector<TechniqueSettings> cases{TechniqueSettings{}};
    for (ShadowTechnique technique : kShadowTechniques) {
        if (technique == ShadowTechnique::vsm || (!all && technique != named)) continue;
        TechniqueSettings settings;
        settings.technique = technique;
        cases.push_back(settings);
        if (technique == ShadowTechnique::pcf) {
            settings.taps = 14;
            cases.push_back(settings);
        }
    }
    return cases;
}

int runTechniqueRates(int rounds, const std::vector<TechniqueSettings>& cases) {
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < cases.size(); ++k) {
            const size_t index = (static_cast<size_t>(round) + k) % cases.size();
            times[index].push_back(timeCase(cases[index], kLightStartMilliseconds[round % 2]));
        }
    }
    if (!timedPassesLeftNoGlError("frame")) return kFailed;
    std::printf(
        "Techniques: %d rounds of %.1f s a case, the light running from 5 s or 12 s by turns,\n"
        "the demo's frame at its parameters; medians, the ratios taken within each round.\n"
        "%-28s %10s %14s\n",
        rounds, kTechniqueCaseSeconds, "technique", "ms a frame", "over vsm's");
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            ratios.push_back(times[c][static_cast<size_t>(round)] /
                             times[0][static_cast<size_t>(round)]);
        }
        std::printf("%-28s %10.2f %13.2fx\n", techniqueSummary(cases[c]).c_str(),
                    median(times[c]) * 1000.0, median(ratios));
    }
    return 0;
}
