#pragma once

#include "gpu/gpu.h"

#include <array>

// The moment store's third channel: 2^(k (u - 1)), u the depth over the range from kWarpNear
// to kWarpFar units from the light, k = kWarpPowers. The shaders' warpNear, warpFar and
// warpPowers are the same values.
constexpr float kWarpNear = 16.0f;
constexpr float kWarpFar = 144.0f;
constexpr float kWarpPowers = 114.0f;

// Column-major 4 x 4 matrices, as GL reads them.
using Matrix4d = std::array<double, 16>;

// The light's matrices as the last light pass saw them.
extern Matrix4d lightProjectionSnapshot;
extern Matrix4d lightModelviewSnapshot;

// Scales x, y and z by 0.5 and adds 0.5: clip coordinates from [-1, 1] to [0, 1].
Matrix4d biasMatrix();

// Renders the scene from the light into the passes' moment texture, loads the light-space
// matrix on the shadow unit, covers the map outside the spot and rebuilds the mipmaps; the
// moment texture stays bound on the shadow unit for the camera pass.
void renderLightPass(const ShadowPasses& passes);

// The demo's.
void renderLightPass();

// Puts bias x light projection x light view on the shadow unit's texture matrix. Expects
// the light's projection and view to be current; leaves GL_MODELVIEW selected and the
// shadow unit active.
void loadLightTextureMatrix();
