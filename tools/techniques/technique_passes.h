#pragma once

// The tools' other shadow techniques and the ray-traced truth, on the GPU: each technique's
// light pass into a map of its own, the blur of that map with the demo's weights, the camera
// pass that reads it, the truth's pass, and the error view that sets the two side by side. Their
// shader files are the tools' own; the demo reads none of them, and vsm is the demo's own passes.

#include "settings/shadow_parameters.h"
#include "settings/shadow_technique.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Reads, compiles and links the programs and finds their uniforms. Ends the process with status
// 1, as the demo does, if a file cannot be read; false, with the driver's log printed, if a
// program failed to compile or link.
bool buildTechniquePrograms();

// One frame of a technique other than vsm with the light at lightMilliseconds: its light pass,
// its blur where the parameters blur, and its camera pass into the framebuffer (0 for the
// window's back buffer), shaded, or its shadow term alone, 1 white and 0 black. The parameters'
// targets must be in use (window/live_parameters.h).
void drawTechniqueFrameInto(GLuint framebuffer, const TechniqueSettings& technique,
                            const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                            const CameraView& camera, bool visibilityOnly);

// The truth at the light's time, as a grey from black to white, into the framebuffer; where the
// camera sees nothing the clear colour stays.
void drawTruthInto(GLuint framebuffer, const TechniqueSettings& technique,
                   const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                   const CameraView& camera);

// The technique's shadow term and the truth at every pixel of the camera's viewport, from its
// lower-left corner: whether the truth counts the pixel (it sees the scene, its face is turned to
// the light, and no footprint ray passes within a texel of the sphere's silhouette).
struct ShadowTermPictures {
    int width = 0;
    int height = 0;
    std::vector<float> technique;
    std::vector<float> truth;
    std::vector<unsigned char> counted;
};
ShadowTermPictures renderShadowTerms(const TechniqueSettings& technique,
                                     const ShadowParameters& parameters,
                                     std::int64_t lightMilliseconds, const CameraView& camera);

// What the probe's plot reads at a pixel of the camera's viewport, x from the left and row from
// the bottom, beyond the lighting shader's parts: the truth there and whether it counts the
// pixel; and for msm the blurred moments its lookup reads, before the moment bias it mixes in,
// the receiver's rise per map texel (over the far plane) and the share of light it found.
struct TechniqueProbe {
    bool counted = false;
    float truth = 0.0f;
    bool moments = false;
    std::array<float, 4> mapMoments{};
    double momentBias = 0.0;
    float depthSlope = 0.0f;
    float visibility = 0.0f;
};
TechniqueProbe probeTechniqueAt(const TechniqueSettings& technique,
                                const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                                const CameraView& camera, int x, int row);

// What the error view counts: pixels whose term is lighter or darker than the truth by more than
// kErrorCountMargin, and the largest difference either way.
inline constexpr double kErrorCountMargin = 0.1;
struct ErrorCounts {
    long counted = 0;
    long tooLight = 0;
    long tooDark = 0;
    double worstLight = 0.0;
    double worstDark = 0.0;
};
ErrorCounts countErrors(const ShadowTermPictures& pictures);

// "error against the filtered truth: 1234 of 300000 pixels too light (worst 0.62), 56 too dark
// (worst 0.31)".
std::string errorCountsLine(const ErrorCounts& counts, ShadowTruth truth);

// The error view into the window's back buffer, unswapped, with its legend; returns its counts.
ErrorCounts drawErrorViewUnswapped(const TechniqueSettings& technique,
                                   const ShadowParameters& parameters,
                                   std::int64_t lightMilliseconds, const CameraView& camera);

// The legend's lines, top to bottom, for the help and the README's check.
std::vector<std::string> errorLegendLines(ShadowTruth truth);
