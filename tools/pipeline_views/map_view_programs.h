#pragma once

// The map views drawn on the GPU, from the moment texture where the frame's passes leave it:
// the scene's depth range found by MapRangeFragmentShader.glsl, the greys drawn by
// MapViewFragmentShader.glsl. Both are the tools' own shader files; the demo reads neither.

// The greys the scene's depth range spans in the moment views, leaving black to the ring and
// white to the far plane.
inline constexpr float kSceneGreyNear = 0.15f;
inline constexpr float kSceneGreyFar = 0.85f;

// The standard deviation, in world units, that shows white in the variance view: an edge
// between an object and the ground some ten units behind it spreads the blurred depths by a
// few units.
inline constexpr float kVarianceFullScale = 4.0f;

// Reads, compiles and links both programs and makes the depth range's two small targets.
// Ends the process with status 1, as the demo does, if a file cannot be read; false, with the
// driver's log printed, if a program failed to compile or link.
bool buildMapViewPrograms();

#include "app/frame.h"
#include "gpu/gpu.h"

// The scene's nearest and farthest depths in the targets' moment texture's level 0, which must
// hold the light pass's moments before the blur; the moment views' greys span them.
void findSceneDepthRange(const ShadowTargets& targets);

// The scene's nearest and farthest depths, as stored, that the moment views' greys span.
struct SceneDepthRange {
    float nearest;
    float farthest;
};

// The range findSceneDepthRange last found, as the view's shader takes it: read back from
// its last pass's one texel.
SceneDepthRange readSceneDepthRange();

// Where a map view goes: a rectangle of a framebuffer's pixels, from their lower-left corner;
// framebuffer 0 is the window's back buffer.
struct MapViewPlace {
    int left;
    int bottom;
    int width;
    int height;
    GLuint framebuffer = 0;
};

// Draws the targets' moment texture's level 0 over the place, scaled to fit by one
// factor and centred, the rest of the place cleared to kNothingSeenColour: its first moment on
// the depth range last found, or its variance. Leaves the place's framebuffer bound, with a
// viewport over the place.
void drawMapView(bool variance, const ShadowTargets& targets, const MapViewPlace& place);
