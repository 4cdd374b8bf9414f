#pragma once

// The uniforms of the tools' programs that the tools set: the lighting shader's view switch and
// probe, the uniforms of the live parameters, and the constants the shaders share with the
// program. The demo's shaders hold them as constants marked "live", which the demo's compiler
// folds; the tools load each marked line as a uniform initialised to the same value. Their
// locations are found once, when the tools' window has built the programs, as
// buildShaderPrograms finds the demo's.

#include "settings/shadow_parameters.h"

#include <cstddef>
#include <string>
#include <vector>

// A shader's text with each line "const TYPE NAME = VALUE;  // live ..." made
// "uniform TYPE NAME = VALUE;  // live ...", every other byte as it is.
std::string liveShaderText(const std::string& text);

// Makes every shader file the process compiles from now on load as liveShaderText gives it;
// openDemoWindow does, unless told to build the demo's own programs.
void loadShadersLive();

// Every shader that uses one of these declares it as a constant marked live at the program's
// value.
enum class SharedConstant {
    lightNearPlane,
    lightFarPlane,
    lightViewHeight,
    warpNear,
    warpFar,
    warpPowers
};

struct SharedConstantUniform {
    SharedConstant constant;
    const char* uniform;
    float programValue;
};

constexpr size_t kSharedConstantCount = 6;
extern const SharedConstantUniform kSharedConstants[kSharedConstantCount];

// A uniform a live parameter sets, with the value it takes; a switch is 1 on and 0 off.
struct ParameterUniform {
    const char* uniform;
    float value;
};

// The uniforms that the parameters set and their values for those parameters: the blur's
// reach, the cut, the exponential channel's strength, the bound's three switches, the
// far-edge mend (where farEdgeMendApplies), Markov's bound and the crease test, and the crease
// test's thresholds. At the demo's
// parameters these are the values every shader initialises them to.
std::vector<ParameterUniform> parameterUniforms(const ShadowParameters& parameters);

// A uniform that parameters set to a value other than the demo's, which a shader that should
// hold it lacks (a line renamed, or its "live" mark gone), and that shader's file.
struct MissingUniform {
    std::string uniform;
    std::string shader;
};

// The first such uniform, in the order of parameterUniforms; false if there is none. The
// frames would draw the demo's value in its place.
bool findMissingUniform(const ShadowParameters& parameters, MissingUniform* missing);

// False, with a message on standard error that starts with toolName and names the uniform and
// its shader, if findMissingUniform finds one.
bool hasParameterUniforms(const char* toolName, const ShadowParameters& parameters);

// Looks up the locations in the demo's programs; openDemoWindow does, once it has
// built them.
void findLiveUniforms();

// Makes the lighting shader draw its shadow term alone, 1 white and 0 black, in place of the
// shaded frame, or the shaded frame again; false, with nothing changed, if it has no switch.
bool setVisibilityOnly(bool alone);

// Makes the lighting shader write group 1, 2 or 3 of its shadow term's parts in place of the
// colour, or the colour again for 0; false, with nothing changed, if it has no probe.
bool setProbeTerms(int group);

// Sets a constant in every program that declares it, for every following frame.
void setSharedConstant(SharedConstant constant, float value);

// Sets the parameters' uniforms in every program that declares them, for every following
// frame.
void setParameterUniforms(const ShadowParameters& parameters);
