#pragma once

// The uniforms of the demo's programs that the tools set and the demo leaves as the shaders
// initialise them: the lighting shader's two switches, and the constants the shaders share
// with the program. Their locations are found once, when the tools' window has built the
// programs, as buildShaderPrograms finds the demo's.

#include <cstddef>

// Which upper bound on the lit fraction the lighting shader draws: the bleed-free one, the
// demo's, or Chebyshev's alone, which lets light bleed where two casters overlap.
enum class ShadowBound { bleedFree, plain };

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

// Looks up the locations in the demo's programs; openDemoWindow does, once it has
// built them.
void findLiveUniforms();

// Makes the lighting shader draw its shadow term alone, 1 white and 0 black, in place of the
// shaded frame, or the shaded frame again; false, with nothing changed, if it has no switch.
bool setVisibilityOnly(bool alone);

// The bound the lighting shader draws, for every following frame.
void setShadowBound(ShadowBound bound);

// Sets a constant in every program that declares it, for every following frame.
void setSharedConstant(SharedConstant constant, float value);
