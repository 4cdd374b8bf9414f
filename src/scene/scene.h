#pragma once

// The fixed scene: the ground, three cubes and a sphere. Each object's offset goes onto
// the modelview and onto the shadow unit's texture matrix alike, so the light-space
// matrix there always carries the same object transform as the geometry. Expects
// GL_MODELVIEW with a view loaded; leaves both matrix stacks as it found them, the
// matrix mode at GL_MODELVIEW and the shadow unit active.
void drawSceneGeometry();

// The ground's height: the plane y = 2 in world units.
constexpr float kGroundPlaneHeight = 2.0f;

void beginObjectOffset(float dx, float dy, float dz);
void endObjectOffset();
