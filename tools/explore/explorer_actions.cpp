#include "explore/explorer_state.h"

#include "command_line/view_options.h"
#include "explore/explorer_experiments.h"

#include <GL/freeglut.h>

#include <cstdio>

std::int64_t explorerClock(Explorer* state) {
    return advanceFrameClock(&state->programClock, glutGet(GLUT_ELAPSED_TIME));
}

void showView(Explorer* state, PipelineView view) {
    if (prepareLightingForView(view)) {
        state->view = view;
        if (isMapView(view)) state->insetView = view;
    } else {
        std::printf("The lighting shader has no switch for the %s view.\n", pipelineViewName(view));
    }
}

void pauseOrResumeLight(Explorer* state) { pauseOrResume(&state->light, explorerClock(state)); }

void holdCurrentState(Explorer* state) {
    state->reference = {state->parameters, state->technique, state->view == PipelineView::truth};
}

void doubleLightSpeed(Explorer* state, int doublings) {
    changeLightSpeed(&state->light, doublings, explorerClock(state));
}

void showViewOptions(Explorer* state, const ViewOptions& options) {
    const ViewLayout& layout = options.layout;
    showView(state, layout.view);
    state->parameters = layout.parameters;
    state->technique = layout.technique;
    state->split = layout.split;
    state->seam = layout.seam;
    state->reference = layout.reference;
    state->flipped = false;
    state->inset = layout.inset;
    if (layout.inset) state->insetView = layout.insetView;
    state->lightDrawn = layout.light;
    state->probe = layout.probe;
    state->probePixel = layout.probePixel;
    state->probeToPrint = layout.probe;
    state->loupe = layout.loupe;
    state->loupePixel = layout.loupePixel;
    state->loupeZoom = layout.loupeZoom;
    state->orbit = options.orbit;
}

bool chooseExperiment(Explorer* state, size_t place) {
    const Experiment& experiment = explorerExperiments().at(place);
    ViewOptions options;
    // At the scene's size the explorer has: an experiment's pixels are the scene's.
    options.sceneWidth = state->sceneWidth;
    options.sceneHeight = state->sceneHeight;
    if (!parseViewWords("velmora-explore", experimentWords(experiment), &options)) return false;
    showViewOptions(state, options);
    turnLight(&state->light, options.elapsedMilliseconds, 0.0);
    state->experiment = static_cast<int>(place);
    return true;
}
