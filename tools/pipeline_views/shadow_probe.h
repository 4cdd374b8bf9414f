#pragma once

// The probe: what the lighting shader computed for one pixel of the camera's view, read back
// from the GPU. The shader writes its shadow term's parts in place of the colour, a group of
// four at a time, into a float target where only that pixel is drawn.

#include "settings/shadow_parameters.h"

#include "app/frame.h"

#include <cstdint>
#include <string>

// A window pixel from its upper-left corner, x to the right and y down, as the pointer gives
// it.
struct ProbePixel {
    int x = 0;
    int y = 0;
};

// How far from the probed pixel its marker's arms reach, in pixels.
constexpr int kProbeMarkerReach = 9;

// The parts of the shadow term at a pixel, as the lighting shader's ShadowTerms names them:
// depth is the point's light-space depth d over the light's far plane, and the mean and
// variance are in the same units, as the bounds read them. Where the light does not see the
// point, every part but the cut, the diffuse term and the light is 0.
struct ShadowProbe {
    bool surface = false;  // false where the camera sees nothing at the pixel
    float depth = 0.0f;
    float mean = 0.0f;
    float variance = 0.0f;
    float farShare = 0.0f;
    float chebyshev = 0.0f;
    float markov = 0.0f;
    float lift = 0.0f;
    float bound = 0.0f;
    float cut = 0.0f;
    float visibility = 0.0f;
    float diffuse = 0.0f;  // the cosine of the light's angle to the surface
    float light = 0.0f;    // linear, before the display's encoding: ambient + diffuse x visibility
};

// Where the probed point lies against the light's spot, as the moments the bounds read there
// tell: inside it; at its rim, where the filter takes in the ring that masks the map outside
// the spot; outside it, where the map holds the ring alone; or outside the light's view.
enum class SpotPlace { inside, rim, outside, unseen };
SpotPlace spotPlace(const ShadowProbe& probe);

// "X,Y", each a whole number, X below width and Y below height; false if it is not one.
bool parseProbePixel(const std::string& text, int width, int height, ProbePixel* pixel);

// "X,Y".
std::string probePixelText(ProbePixel pixel);

// Runs the passes with those parameters and the light at lightMilliseconds, then the camera
// pass once for each group of the shader's parts, at the pixel alone, into a float target of
// the camera's viewport's size, and reads them back. Leaves the window's framebuffer bound and
// the shader writing its colour. False if the lighting shader has no probe.
bool probeShadowTerms(const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                      const CameraView& camera, ProbePixel pixel, ShadowProbe* probe);

// The probe as one line: "probe X,Y: d 0.2133 mean 0.2098 ..." with every part named as the
// "Exploring" in docs/explorer.md lists them, then the depths and the spread in world units
// from the light and the point's place against the spot ("... d-units 73.37 mean-units 66.05
// sigma-units 1.2 spot inside"); or "probe X,Y: nothing drawn there".
std::string shadowProbeLine(ProbePixel pixel, const ShadowProbe& probe);
