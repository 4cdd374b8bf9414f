#pragma once

// Probing a picture of the scene at ground points whose light the scene's geometry decides.

#include "scene_math.h"

#include <functional>
#include <vector>

// The ground's own grey, and the cubes' and the sphere's.
constexpr double kGroundGrey = 0.3;
constexpr double kObjectGrey = 0.9;

// The picture holds light encoded for the display, as a power of 1 / 2.2 of the linear
// light; these turn one into the other (both from 0 to 1).
constexpr double kDisplayGamma = 2.2;
double decodedLight(double encoded);
double encodedLight(double linear);

// The filter footprint of the blurred shadow map, as an angle seen from the light, with a
// generous margin: the blur and the bilinear lookups reach some five texels of 0.11 degrees
// either way.
constexpr double kFootprintDegrees = 2.0;

struct GroundProbe {
    int pixelX, pixelY;
    Vec3 point;
    GroundLighting lighting;
    double cosine;  // between the ground's normal and the light
    double value;   // the pixel's grey as the picture holds it, 0 to 1
    double light;   // the same decoded to linear light
};

// The ground points the camera sees clearly (rays well clear of every object, points away
// from the ground's edges) on a grid of window pixels, with what the geometry says of their
// light at that time, judged with a filter footprint of footprintDegrees; greyAt reads the
// picture's grey at a pixel.
std::vector<GroundProbe> probeGround(int elapsedMilliseconds, int spacing,
                                     const std::function<double(int, int)>& greyAt,
                                     double footprintDegrees = kFootprintDegrees);

double median(std::vector<double> values);

// The linear light of the ground outside the spot: full shadow.
double shadowLevel(const std::vector<GroundProbe>& probes);

// A point reads as lit when its linear light exceeds full shadow by a good part of the
// diffuse light a white light at its angle gives; this is the dividing line.
bool readsAsLit(const GroundProbe& probe, double shadow);

// The linear light that lit ground gets above full shadow for each unit of its cosine to
// the light: the median over the probes the geometry lights.
double lightPerCosine(const std::vector<GroundProbe>& probes, double shadow);
