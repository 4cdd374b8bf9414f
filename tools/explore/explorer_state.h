#pragma once

#include "explore/frame_rate.h"
#include "explore/light_clock.h"
#include "explore/orbit_camera.h"
#include "pipeline_views/pipeline_views.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <cstdint>
#include <string>

// What the learner has chosen, and what the frames need to follow the window and the clock:
// the explorer's one record, which its keys, its mouse and its frames read and write.
struct Explorer {
    PipelineView view = PipelineView::frame;
    ShadowBound bound = ShadowBound::bleedFree;
    LightClock light;
    LightClock startLight;  // what r goes back to
    Orbit orbit = demoOrbit();
    int windowWidth = kWindowWidth;
    int windowHeight = kWindowHeight;
    bool dragging = false;
    int dragX = 0;
    int dragY = 0;
    FrameClock programClock;
    FrameRate frameRate;
    std::string title;
    // Set by p: the next frame is saved once the scene is drawn.
    bool saveRequested = false;
    bool panelShown = true;
    // The light's time in the frame being drawn.
    std::int64_t lightMilliseconds = 0;
};

// What a key and the panel's control for it both do.
void showView(Explorer* state, PipelineView view);
void useBound(Explorer* state, ShadowBound bound);
void pauseOrResumeLight(Explorer* state);
void doubleLightSpeed(Explorer* state, int doublings);
