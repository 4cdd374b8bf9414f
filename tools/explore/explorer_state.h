#pragma once

#include "explore/frame_rate.h"
#include "explore/light_clock.h"
#include "pipeline_views/pipeline_views.h"
#include "pipeline_views/shadow_probe.h"
#include "pipeline_views/view_layout.h"
#include "settings/orbit_camera.h"
#include "settings/shadow_parameters.h"
#include "settings/shadow_technique.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <cstdint>
#include <string>

// The width of the panel's column beside the scene, in pixels.
constexpr int kPanelColumnWidth = 340;

// What the learner has chosen, and what the frames need to follow the window and the clock:
// the explorer's one record, which its keys, its mouse and its frames read and write.
struct Explorer {
    PipelineView view = PipelineView::frame;
    ShadowParameters parameters = demoShadowParameters();
    // The shadow technique the camera views draw with, and the truth they are judged by.
    TechniqueSettings technique;
    // v: the frame split between the demo's parameters and these; i: the map view last shown
    // (blurred at first) inset in a corner of the camera views.
    bool split = false;
    bool inset = false;
    // The split's seam, in scene pixels from the left (-1 for the middle), dragged with the
    // mouse; and its left part's state, held with j, the demo's to begin with.
    int seam = -1;
    HeldState reference;
    bool draggingSeam = false;
    // f: the held state on the whole frame in place of the current one, the split aside, to
    // see the two in turn.
    bool flipped = false;
    PipelineView insetView = PipelineView::blurred;
    // l: the light and its spot's cone drawn in the camera views.
    bool lightDrawn = false;
    LightClock light;
    LightClock startLight;  // what r goes back to
    Orbit orbit = demoOrbit();
    Orbit startOrbit = demoOrbit();  // what r goes back to
    // The scene's size, at the window's lower-left corner, so that each scene pixel has the
    // window coordinates it has in velmora-snapshot's frame; the panel's column lies to its
    // right while the panel is shown. The window's size as GLUT last reported it.
    int sceneWidth = kWindowWidth;
    int sceneHeight = kWindowHeight;
    int windowWidth = kWindowWidth + kPanelColumnWidth;
    int windowHeight = kWindowHeight;
    // A left drag orbits the camera; with shift held at the press it turns the light round
    // its circle, from where the light stood and the pointer's angle round the circle's axis
    // then.
    bool dragging = false;
    bool draggingLight = false;
    int dragX = 0;
    int dragY = 0;
    std::int64_t dragLightMilliseconds = 0;
    double dragPointerRadians = 0.0;
    FrameClock programClock;
    FrameRate frameRate;
    std::string title;
    // The light's time of the frame last drawn, which the title shows.
    std::int64_t lightMilliseconds = 0;
    bool panelShown = true;
    // A right click's probe: the scene pixel it is pinned at, what the lighting shader
    // computed there in the frame last drawn, and whether that line is still to be printed.
    bool probe = false;
    ProbePixel probePixel;
    ShadowProbe probeTerms;
    // What the probe's plot reads there beyond them: the truth, and msm's moments.
    TechniqueProbe probeTechnique;
    bool probeToPrint = false;
    // z: the magnifier, on the scene pixel under the pointer, which it follows; and where the
    // pointer was last seen over the scene.
    bool loupe = false;
    ProbePixel loupePixel;
    int loupeZoom = 4;
    ProbePixel pointer;
    // The experiment last chosen in the panel, whose paragraph it shows; -1 for none.
    int experiment = -1;
};

// The window's width that holds the scene and, while it is shown, the panel's column
// (explore/panel_page.h).
int panelColumnWidth();
inline int explorerWindowWidth(const Explorer& explorer) {
    return explorer.sceneWidth + (explorer.panelShown ? panelColumnWidth() : 0);
}

// The program's clock in 64 bits, which GLUT's int would wrap after 24.8 days.
std::int64_t explorerClock(Explorer* state);

// What a key and the panel's control for it both do.
void showView(Explorer* state, PipelineView view);
void pauseOrResumeLight(Explorer* state);
void doubleLightSpeed(Explorer* state, int doublings);
// Holds the parameters, the technique and, in the truth view, the truth for the split.
void holdCurrentState(Explorer* state);

// What the view options give, the scene's size and the light's time aside: the view, the
// parameters, the technique, the split, the reference, the inset, the light drawn, the probe,
// the loupe and the camera; everything they leave out at its default.
struct ViewOptions;
void showViewOptions(Explorer* state, const ViewOptions& options);

// Sets the state of the experiment at that place in the list (explore/explorer_experiments.h),
// the light paused at its time; false, with the options' message printed, if they are wrong.
bool chooseExperiment(Explorer* state, size_t place);

// What the frames draw: the view, the parameters, the split and the inset; flipped, the held
// state in place of the current one.
inline ViewLayout explorerLayout(const Explorer& explorer) {
    ViewLayout layout;
    const bool heldTruth = explorer.flipped && explorer.reference.truthView;
    layout.view = heldTruth ? PipelineView::truth : explorer.view;
    layout.parameters = explorer.flipped ? explorer.reference.parameters : explorer.parameters;
    layout.technique = explorer.flipped ? explorer.reference.technique : explorer.technique;
    layout.split = explorer.split && !explorer.flipped;
    layout.seam = explorer.seam;
    layout.reference = explorer.reference;
    layout.inset = explorer.inset;
    layout.insetView = explorer.insetView;
    layout.light = explorer.lightDrawn;
    layout.probe = explorer.probe;
    layout.probePixel = explorer.probePixel;
    layout.loupe = explorer.loupe;
    layout.loupePixel = explorer.loupePixel;
    layout.loupeZoom = explorer.loupeZoom;
    return layout;
}
