#pragma once

#include <array>
#include <vector>

// One quad of the spot ring in the screen frame: inner and outer point at one angle, then
// outer and inner point at the next.
using SpotMaskQuad = std::array<std::array<float, 3>, 4>;

// The ring that covers the shadow map outside the spot: 32 quads between a 32-sided
// polygon on the ellipse of half-axes 384 and 379 and a circle of radius 1024 beyond the
// frame's corners.
std::vector<SpotMaskQuad> spotMaskQuads();

// The edge of the spot the ring leaves lit, as the light's view sees it: the directions
// through the corners of the ring's inner polygon in the light's eye space, scaled to a depth
// of 1 (z = -1), one for each of the ring's quads, in the ring's order.
std::vector<std::array<float, 3>> spotEdgeDirections();

// The ring's eye depth from the light, in front of the whole scene.
constexpr float kSpotMaskDepth = 5.1f;

// Draws the ring at kSpotMaskDepth, so that the light sees nothing outside the spot. Expects
// the light pass's framebuffer and program.
void drawSpotMask();
