#pragma once

// The uniforms of the demo's programs that the tools set and the demo leaves as the shaders
// initialise them: the lighting shader's view switch, the uniforms of the live parameters, and
// the constants the shaders share with the program. Their locations are found once, when the
// tools' window has built the programs, as buildShaderPrograms finds the demo's.

#include "settings/shadow_parameters.h"

#include <cstddef>
#include <vector>

// Every shader that uses one of these declares it as a uniform initialised to the program's
// value.
enum class SharedConstant { lightNearPlane, lightFarPlane, warpNear, warpFar, warpPowers };

struct SharedConstantUniform {
    SharedConstant constant;
    const char* uniform;
    float programValue;
};

constexpr size_t kSharedConstantCount = 5;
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
