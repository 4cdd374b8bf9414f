#pragma once

#include "gpu/gpu.h"

// Blurs the moment texture along x into the half-size blur target, then along y back into
// level 0 of the moment texture.
void blurMomentTexture();

// The same in targets made for a map of that size: every size the shader is handed follows it.
void blurMomentTexture(ShadowMapSize map);
