#include "explore/explorer_state.h"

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
