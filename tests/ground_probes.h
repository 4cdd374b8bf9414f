#pragma once

// Probing a picture of the scene at ground points whose light the scene's geometry decides.

#include "scene_math.h"

#include <functional>
#include <vector>

// The ground's own grey.
constexpr double kGroundGrey = 0.3;

// The filter footprint of the blurred shadow map, as an angle seen from the light, with a
// generous margin: the blur and the bilinear lookups reach some five texels of 0.11 degrees
// either way.
constexpr double kFootprintDegrees = 2.0;

struct GroundProbe {
    int pixelX, pixelY;
    Vec3 point;
    GroundLighting lighting;
    double cosine;  // between the ground's normal and the light
    double value;   // the pixel's grey, 0 to 1
};

// The ground points the camera sees clearly (rays well clear of every object, points away
// from the ground's edges) on a grid of window pixels, with what the geometry says of their
// light at that time; greyAt reads the picture's grey at a pixel.
std::vector<GroundProbe> probeGround(int elapsedMilliseconds, int spacing,
                                     const std::function<double(int, int)>& greyAt);

double median(std::vector<double> values);

// The grey of the ground outside the spot: full shadow.
double shadowLevel(const std::vector<GroundProbe>& probes);

// A point reads as lit when it is brighter than full shadow by a good part of the diffuse
// light its angle to the light allows; this is the dividing line.
bool readsAsLit(const GroundProbe& probe, double shadow);
