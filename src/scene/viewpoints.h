#pragma once

#include "gpu/pass_record.h"

#include <cstdint>

// Where the passes look from: the camera, fixed, and the light on its circle. World units,
// y up. lightPosition has a w of 1 because it is handed whole to glLightfv as a positional
// light; the view transforms use x, y and z.
extern const float cameraEye[3];
extern const float cameraTarget[3];
extern float lightPosition[4];
extern const float lightTarget[3];

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

// The light circles the vertical axis on a radius of 50, one radian every two seconds,
// starting at x = 50, z = 0 and moving towards positive z.
constexpr double kLightMillisecondsPerRadian = 2000.0;
constexpr double kLightTurnMilliseconds = 2.0 * kPi * kLightMillisecondsPerRadian;
float lightCircleX(std::int64_t elapsedMilliseconds);
float lightCircleZ(std::int64_t elapsedMilliseconds);

// The near and far planes of the light's view, which the camera's shares, in world units
// along the line of sight. The lighting shader's lightNearPlane and the moment store's
// lightFarPlane, the depth it writes as 1, are the same values.
constexpr float kLightNearPlane = 5.0f;
constexpr float kLightFarPlane = 500.0f;

// A perspective between those planes: its vertical field of view in degrees and its aspect,
// width over height.
struct Perspective {
    double verticalFieldOfView;
    double aspect;
};

// 45 degrees at 4:3, which the light's 512 x 384 map and the demo's 1024 x 768 window share.
constexpr Perspective kDemoPerspective{45.0, 4.0 / 3.0};

// A pass's matrices looking from eye to target with y up through the perspective, from the
// light's near plane to its far plane.
PassMatrices perspectiveViewMatrices(float eyeX, float eyeY, float eyeZ, float targetX,
                                     float targetY, float targetZ,
                                     Perspective perspective = kDemoPerspective);

// Loads those matrices within a pass. Leaves the matrix mode at GL_MODELVIEW.
void setPerspectiveView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, Perspective perspective = kDemoPerspective);
