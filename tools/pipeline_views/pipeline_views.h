#pragma once

// What the tools show of the demo: its frame, and views inside its shadow pipeline that show
// how the technique works. velmora-snapshot saves them; velmora-explore draws them live.

#include "output/png_file.h"
#include "pipeline_views/map_view_programs.h"
#include "settings/shadow_parameters.h"
#include "settings/shadow_technique.h"

#include "techniques/technique_passes.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <cstdint>
#include <string>

enum class PipelineView {
    frame,       // the demo's frame
    moments,     // the light pass's first moment, before the blur, at the map's size
    blurred,     // the same after both blur passes
    variance,    // the blurred moments' variance
    visibility,  // the camera's view of the lighting shader's shadow term alone
    truth,       // the ray-traced light the camera's points get, filtered or from a disk light
    error,       // the technique's shadow term less the truth, coloured
    difference,  // the shadow term against the held parameters', false-coloured where it differs
};

// The views with keys of their own, in the order of their names and keys; the truth and error
// views, which trace rays for seconds a frame on a software renderer, and the difference view,
// which needs a held state, are named alone.
inline constexpr PipelineView kPipelineViews[] = {PipelineView::frame, PipelineView::moments,
                                                  PipelineView::blurred, PipelineView::variance,
                                                  PipelineView::visibility};

// "frame, moments, blurred, variance, visibility", for usage and error messages.
std::string pipelineViewNames();

// The view a command-line name stands for; false if there is none of that name.
bool parsePipelineView(const std::string& name, PipelineView* view);

// The name of a view, as the command line gives it.
const char* pipelineViewName(PipelineView view);

// Whether the view shows the shadow map's texels rather than the camera's view: the frame, the
// visibility and the difference views do not.
bool isMapView(PipelineView view);

// Makes the following frames draw what the view needs from the lighting shader: the shadow
// term alone for the visibility view, the shaded frame for every other. False, with nothing
// changed, if the shader has no switch for it.
bool prepareLightingForView(PipelineView view);

// Builds what the map views, the other techniques and the truth draw with on the GPU: their
// shader files, which the demo does not read. False, with a message on standard error that
// starts with toolName, if a program failed to compile or link; ends the process, as the demo
// does, if a file cannot be read.
bool preparePipelineViews(const char* toolName);

// One frame of a prepared view with those parameters and the light at lightMilliseconds, into
// the back buffer of the window whose size the camera's viewport gives, unswapped; the map
// views show the map's texels scaled to fill it, nearest-neighbour, with their aspect kept,
// drawn on the GPU from the map's passes alone, with no camera pass.
void drawPipelineViewUnswapped(PipelineView view, const ShadowParameters& parameters,
                               std::int64_t lightMilliseconds, const CameraView& camera);

// The same drawn with a technique: the frame, visibility, truth and error views read it; the map
// views show the demo's moments whatever it is. The error view's counts are kept for
// lastErrorCounts.
void drawPipelineViewUnswapped(PipelineView view, const ShadowParameters& parameters,
                               const TechniqueSettings& technique, std::int64_t lightMilliseconds,
                               const CameraView& camera);

// The counts of the error view last drawn.
ErrorCounts lastErrorCounts();

// A map view alone, over the place: the passes up to the map it shows with the light at
// lightMilliseconds, and the map drawn there. The parameters' uniforms and targets must be in
// use (window/live_parameters.h).
void drawMapViewUnswapped(PipelineView view, std::int64_t lightMilliseconds,
                          const ShadowPasses& passes, const MapViewPlace& place);

// Renders frames frames of a prepared map view with those parameters and the light at
// lightMilliseconds, each swapped, and returns the last one's texels, at the map's size.
RgbPicture renderMapTexels(PipelineView view, const ShadowParameters& parameters,
                           std::int64_t lightMilliseconds, int frames);

// One paragraph on what the view shows and what its black, white and greys mean; for the
// moment views, with the depths their greys span in the frame just drawn, read back from the
// GPU.
std::string pipelineViewLegend(PipelineView view);

// The window's back buffer from its lower-left corner, width x height pixels.
RgbPicture readWindowPicture(int width, int height);

// A pale blue for where there is nothing to see: the visibility view's sky, which the
// window's white would make read as lit, and the margins around a map.
inline constexpr unsigned char kNothingSeenColour[3] = {150, 180, 225};
