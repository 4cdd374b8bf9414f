#include "bench/bench_figures.h"

#include "bench/bench_floor.h"

#include "pipeline_views/pipeline_views.h"

#include "app/frame.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"

#include <GL/freeglut.h>

namespace {

void drawFullFrame(std::int64_t lightMilliseconds) {
    drawFrameUnswapped(lightMilliseconds, demoCameraView());
}

void drawFullFrameAndSwap(std::int64_t lightMilliseconds) {
    drawFullFrame(lightMilliseconds);
    glutSwapBuffers();
}

// The explorer's map views, drawn on the GPU in the demo's window: the frame's passes up to
// the map each shows, and the map over the window.
template <PipelineView view>
void drawMapView(std::int64_t lightMilliseconds) {
    drawPipelineViewUnswapped(view, demoShadowParameters(), lightMilliseconds, demoCameraView());
}

}  // namespace

// The frames leave the swap out, so the ratios between them count the same kind of work;
// the "+swap" figures add it to each.
const Figure kFigures[kFigureCount] = {
    {"full frame", "full_ms", drawFullFrame},
    {"pass floor", "floor_ms", drawFloorFrame},
    {"bare frame", "bare_ms", [](std::int64_t) { drawBareFrame(); }},
    {"light pass", "light_ms", [](std::int64_t) { renderLightPass(); }},
    {"blur", "blur_ms", [](std::int64_t) { blurMomentTexture(); }},
    {"camera pass", "camera_ms", [](std::int64_t) { renderCameraPassUnswapped(demoCameraView()); }},
    {"full frame+swap", "full+swap_ms", drawFullFrameAndSwap},
    {"pass floor+swap", "floor+swap_ms", drawFloorFrameAndSwap},
    {"bare frame+swap", "bare+swap_ms", [](std::int64_t) { drawBareFrameAndSwap(); }},
    {"moments view", "moments_ms", drawMapView<PipelineView::moments>},
    {"blurred view", "blurred_ms", drawMapView<PipelineView::blurred>},
    {"variance view", "variance_ms", drawMapView<PipelineView::variance>},
};

const Ratio kRatios[kRatioCount] = {
    {"full / floor", kFullFrame, kFloorFrame},
    {"full / bare", kFullFrame, kBareFrame},
    {"full / floor, with the swap", kFullFrameSwap, kFloorFrameSwap},
    {"full / bare, with the swap", kFullFrameSwap, kBareFrameSwap},
    {"moments view / full", kMomentsView, kFullFrame},
    {"blurred view / full", kBlurredView, kFullFrame},
    {"variance view / full", kVarianceView, kFullFrame},
};

const SwapPair kSwapPairs[kSwapPairCount] = {
    {"full", kFullFrame, kFullFrameSwap},
    {"floor", kFloorFrame, kFloorFrameSwap},
    {"bare", kBareFrame, kBareFrameSwap},
};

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
