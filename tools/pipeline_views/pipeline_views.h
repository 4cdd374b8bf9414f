#pragma once

// What the tools show of the demo: its frame, and views inside its shadow pipeline that show
// how the technique works. velmora-snapshot saves them; velmora-explore draws them live.

#include "output/png_file.h"
#include "settings/shadow_parameters.h"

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
};

// "frame, moments, blurred, variance, visibility", for usage and error messages.
std::string pipelineViewNames();

// The view a command-line name stands for; false if there is none of that name.
bool parsePipelineView(const std::string& name, PipelineView* view);

// The name of a view, as the command line gives it.
const char* pipelineViewName(PipelineView view);

// Whether the view shows the shadow map's texels rather than the camera's view.
bool isMapView(PipelineView view);

// Makes the following frames draw what the view needs from the lighting shader: the shadow
// term alone for the visibility view, the shaded frame for every other. False, with nothing
// changed, if the shader has no switch for it.
bool prepareLightingForView(PipelineView view);

// One frame of a prepared view with those parameters and the light at lightMilliseconds, into
// the back buffer of the window whose size the camera's viewport gives, unswapped; the map
// views show the map's texels scaled to fill it, nearest-neighbour, with their aspect kept.
void drawPipelineViewUnswapped(PipelineView view, const ShadowParameters& parameters,
                               std::int64_t lightMilliseconds, const CameraView& camera);

// A map view of the frame just drawn, whose targets are of that size, over that rectangle of
// the window's back buffer, fitted as drawPipelineViewUnswapped fits it to the window.
void drawMapViewInViewport(PipelineView view, ShadowMapSize map, int left, int bottom, int width,
                           int height);

// Renders frames frames of a prepared map view with those parameters and the light at
// lightMilliseconds, each swapped, and returns the last one's texels, at the map's size.
RgbPicture renderMapTexels(PipelineView view, const ShadowParameters& parameters,
                           std::int64_t lightMilliseconds, int frames);

// The window's back buffer from its lower-left corner, width x height pixels.
RgbPicture readWindowPicture(int width, int height);

// The picture scaled by one factor to fit a width x height picture, centred, each pixel the
// source pixel under its centre; the margins where it does not reach are kNothingSeenColour.
RgbPicture fittedPicture(const RgbPicture& picture, int width, int height);

// A pale blue for where there is nothing to see: the visibility view's sky, which the
// window's white would make read as lit, and the margins around a map.
inline constexpr unsigned char kNothingSeenColour[3] = {150, 180, 225};
