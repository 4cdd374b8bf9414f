#pragma once

// What the tools draw in the window around one view: the view split at a seam between a held
// state and the current one, and a map view inset in a corner of the camera's view. Everything is
// drawn on the GPU, the labels with GLUT's bitmap font.

#include "pipeline_views/pipeline_views.h"
#include "pipeline_views/shadow_probe.h"

#include "app/frame.h"

#include <algorithm>
#include <cstdint>

// What the split's left part, the flip and the difference view set against the current state:
// the shadow's parameters, the technique, and whether it shows the ray-traced truth (of the
// technique's truth settings) in place of the current view. The demo's state to begin with.
struct HeldState {
    ShadowParameters parameters = demoShadowParameters();
    TechniqueSettings technique;
    bool truthView = false;
};

bool operator==(const HeldState& a, const HeldState& b);
bool operator!=(const HeldState& a, const HeldState& b);

// The held state away from the demo's in a few words, "filtered truth, blur 2" or "blur 2,
// pcf, 4 taps"; empty at the demo's.
std::string heldStateText(const HeldState& held);

struct ViewLayout {
    PipelineView view = PipelineView::frame;
    ShadowParameters parameters = demoShadowParameters();
    // The technique the camera views draw with, and the truth they are judged by.
    TechniqueSettings technique;
    // The scene split at the seam, seam pixels from its left edge (the middle for -1): the
    // left part drawn in the held state, the demo's unless another is held, the right in the
    // current one, each labelled with its own.
    bool split = false;
    int seam = -1;
    HeldState reference;
    // The map view insetView drawn in the lower-right corner of a camera view (the frame or
    // the visibility view), labelled with its name; a map view has none.
    bool inset = false;
    PipelineView insetView = PipelineView::blurred;
    // The light drawn in a camera view: a marker where it stands, and its spot's cone as
    // lines from it to the depth of the point it looks at.
    bool light = false;
    // A probe pinned at probePixel, marked in the camera views.
    bool probe = false;
    ProbePixel probePixel;
    // A magnifier: the scene round loupePixel, loupeZoom times as large, nearest-neighbour, in
    // a box at the scene's lower-left corner.
    bool loupe = false;
    ProbePixel loupePixel;
    int loupeZoom = 4;
};

// The magnifier's zooms.
constexpr int kLeastLoupeZoom = 2;
constexpr int kGreatestLoupeZoom = 16;

// Where the magnifier takes its pixels from and where it draws them, in a scene of that size,
// from its lower-left corner: a square box a third of the scene's lesser side, rounded down to
// whole zooms, a margin in from the lower-left corner, and the source, side / zoom pixels
// square, centred on the pixel and kept within the scene.
struct LoupePlace {
    int boxLeft, boxBottom, boxSide;
    int sourceLeft, sourceBottom, sourceSide;
};
inline LoupePlace loupePlace(int sceneWidth, int sceneHeight, ProbePixel pixel, int zoom) {
    constexpr int kMargin = 8;
    const int source = std::max(1, std::min(sceneWidth, sceneHeight) / 3 / zoom);
    const int fromBottom = sceneHeight - 1 - pixel.y;
    const int left = std::clamp(pixel.x - source / 2, 0, std::max(0, sceneWidth - source));
    const int bottom = std::clamp(fromBottom - source / 2, 0, std::max(0, sceneHeight - source));
    return {kMargin, kMargin, source * zoom, left, bottom, source};
}

// The seam's place in a scene that wide: the layout's, within the scene, or the middle.
int splitSeam(const ViewLayout& layout, int sceneWidth);

// The parameters the pixel the layout probes is drawn with: left of the split view's seam the
// reference's, anywhere else the layout's.
ShadowParameters probedParameters(const ViewLayout& layout, int windowWidth);

// The technique the same pixel is drawn with.
TechniqueSettings probedTechnique(const ViewLayout& layout, int windowWidth);

// The map view the layout insets, if it insets one.
bool showsInset(const ViewLayout& layout);

// Whether the layout draws the light: in a camera view, not in a map view.
bool showsLight(const ViewLayout& layout);

// The light's marker: a square of kLightMarkerSide pixels in the cone's colour, in a black
// border one pixel wide, centred on the pixel where the light stands.
constexpr int kLightMarkerSide = 9;

// The inset's place in a window of that size, from its lower-left corner: a third of the
// window's width or height, whichever is less, at the map's aspect, a margin in from the
// lower-right corner.
struct InsetPlace {
    int left, bottom, width, height;
};
InsetPlace insetPlace(int windowWidth, int windowHeight);

// One frame of the layout, into the back buffer of the window whose size the camera's
// viewport gives, unswapped. Its view must have been prepared (prepareLightingForView).
void drawViewLayoutUnswapped(const ViewLayout& layout, std::int64_t lightMilliseconds,
                             const CameraView& camera);

// The labels' text: for the reference, "demo's settings" or what differs from them, "held:
// blur 2" or "held: filtered truth"; for the right part, the current parameters and technique,
// "now: blur 2, cut 0.3, pcf, 4 taps", or "now: the demo's settings".
std::string splitLabel(const HeldState& reference);
std::string splitLabel(const ShadowParameters& parameters, const TechniqueSettings& technique);
