#pragma once

#include "gpu/gpu.h"

// Blurs the passes' moment texture along x into their half-size blur target, then along y
// back into level 0 of the moment texture: every size the shader is handed follows the map's.
void blurMomentTexture(const ShadowPasses& passes);

// The demo's.
void blurMomentTexture();
