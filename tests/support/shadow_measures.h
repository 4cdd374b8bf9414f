#pragma once

// Measures of the shadows in a picture of the demo's camera, judged against what the scene's
// geometry puts in the light's view: whether ground reads lit or dark as it should, how wide a
// penumbra is, and how dark the deep shadows of one caster and of two are. The in-process GL
// tests measure their own frames, the tools' tests the PNG files of the real programs.

#include "ground_probes.h"

#include <cstddef>
#include <functional>
#include <vector>

struct AngleFigures {
    int lit = 0, dark = 0, misread = 0;
    std::vector<double> litValues, darkValues;
    std::vector<double> bleedValues;  // umbrae of overlapping or distant casters
    double darkLevel = 0;             // the linear light of ground outside the spot
};

// The probes' lit and dark ground, which reads as which, and the umbrae that bleeding would
// lighten.
AngleFigures classifyProbes(const std::vector<GroundProbe>& probes);

// Where something holds of the light's ray through the shadow map, on a grid of perTexel x
// perTexel cells a texel over the whole map, with a summed-area table for counting the cells
// where it holds in a window.
struct TexelGrid {
    int perTexel = 1;
    int width = 0, height = 0;
    std::vector<unsigned char> holds;
    std::vector<int> summed;  // (width + 1) x (height + 1)

    bool at(int i, int j) const {
        i = std::clamp(i, 0, width - 1);
        j = std::clamp(j, 0, height - 1);
        return holds[static_cast<size_t>(j) * width + i] != 0;
    }
    // Cells where it holds among columns [i0, i1) and rows [j0, j1).
    int count(int i0, int j0, int i1, int j1) const {
        auto s = [&](int i, int j) {
            return summed[static_cast<size_t>(std::clamp(j, 0, height)) * (width + 1) +
                          std::clamp(i, 0, width)];
        };
        return s(i1, j1) - s(i0, j1) - s(i1, j0) + s(i0, j0);
    }
};

TexelGrid texelGridOf(int perTexel, const std::function<bool(double, double)>& holdsAt);

// Where the light's ray stops before the ground, and where it meets nothing at all.
TexelGrid stoppedGridAt(int elapsedMilliseconds, int perTexel);
TexelGrid skyGridAt(int elapsedMilliseconds);

// The texels the filter reaches either side of a map point: the blur's taps 3 texels out,
// each reading two texels of the half-size level, whose texels are two wide, reach 5 texels;
// the second pass's magnification from the half-size target 1.5 more, the lookup's bilinear
// filter one more, and a texel's rounding the last half.
constexpr int kFootprintTexels = 8;

// Texels either side of an edge that the demo's penumbra and the plateaus beyond it span.
constexpr double kEdgeReach = 8.0;

struct PenumbraWidths {
    double alongX = 0, alongY = 0;  // texels of the demo's map
    size_t samplesX = 0, samplesY = 0;
    // What a texel of the demo's map spans on the ground along each axis, in world units: the
    // median over the samples.
    double worldPerTexelX = 0, worldPerTexelY = 0;
};

// The penumbra's width along the map's two axes, measured in the picture: ground pixels near
// a straight stretch of shadow edge (the objects' shadows and the spot's rim) that is about
// square to the axis, their distance from the edge as the geometry places it, and their light
// as a fraction of full light at their angle.
// The probes are of the picture at that time; distances are measured in texels of the demo's
// 512 x 384 map, whatever the map the picture was drawn with, out to kEdgeReach times
// reachScale either side, for a penumbra reachScale times as wide as the demo's.
PenumbraWidths measurePenumbra(const std::vector<GroundProbe>& probes, int elapsedMilliseconds,
                               double reachScale = 1.0);

// The same in the visibility view, whose probes' values are the shadow term itself, 0 to 1,
// on all the ground the light reaches however it grazes it.
PenumbraWidths measureTermPenumbra(const std::vector<GroundProbe>& probes, int elapsedMilliseconds);

// The same on the objects' faces, in visibility views of one moment (shadowTermsAt read each
// view's term, 0 to 1), one set of widths for each: pixels of a face turned to the light by
// more than 10 degrees, near a straight stretch of another object's shadow on it, where the
// light sees that face alone (no other surface, no covered part, nothing near the spot's rim)
// over kEdgeReach texels either side. A crease's other face never comes within that reach, so
// what narrows an edge where its caster stands near the face is seen, and no crease is.
std::vector<PenumbraWidths> measureFacePenumbrae(
    const std::vector<std::function<double(int, int)>>& shadowTermsAt, int elapsedMilliseconds);

struct DeepUmbrae {
    std::vector<double> single, overlap;  // the picture's grey, 0 to 1
    std::vector<double> overlapShadowTerm;
    double outsideSpot = 0;  // the grey of the ground outside the spot
};

// Ground in the deep shadow of one caster and of two: the light's ray to the point crosses
// one object, or two, and every ray the filter reaches around it, over the footprint of the
// map point, is stopped by an object, well inside the spot; greyAt reads the picture,
// shadowTermAt the visibility view of the same moment.
DeepUmbrae deepUmbrae(int elapsedMilliseconds, const std::function<double(int, int)>& greyAt,
                      const std::function<double(int, int)>& shadowTermAt);
