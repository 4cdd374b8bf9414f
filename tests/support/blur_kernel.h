#pragma once

// The shadow filter along one axis of the shadow map as the light pass, the two blur passes
// and the lighting pass's lookup apply it, for judging the penumbrae it should give.

enum class MapAxis { x, y };

// The 10 to 90 % rise, in map texels, of the light across a straight shadow edge square to
// the axis, between an occluder and a receiver each at one depth: the light is the share of
// the filter's footprint that sees the receiver, cut as the lighting pass cuts it (shares
// below cutoff read as shadow, the rest rescaled to [0, 1]), averaged over where the edge
// falls within a texel. The blur's side taps lie reach times the demo's 3 texels out; at a
// reach of 0 there is no blur, and the lookup reads the light pass's own moments.
double filteredEdgeRise(MapAxis axis, double cutoff, double reach = 1.0);
