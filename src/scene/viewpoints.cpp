/*
 * Places the light from elapsed time and turns an eye, a target and a perspective into matrices. A
 * pass record can carry the result of perspectiveViewMatrices among its other steps, while
 * setPerspectiveView applies it alone.
 */
#include "scene/viewpoints.h"

#include <cmath>

const float cameraEye[3] = {-40.0f, 20.0f, -25.0f};
const float cameraTarget[3] = {0.0f, 0.0f, -10.0f};
// x and z are overwritten by every frame before any use.
float lightPosition[4] = {3.0f, 15.0f, 0.0f, 1.0f};
const float lightTarget[3] = {0.0f, 0.0f, -5.0f};

// The division is done in double, and only the result is narrowed to float. At 0 ms x is 50; at
// 2000 ms, one radian, it is about 27.0.
float lightCircleX(std::int64_t elapsedMilliseconds) {
    return static_cast<float>(
        std::cos(static_cast<double>(elapsedMilliseconds) / kLightMillisecondsPerRadian) * 50.0);
}

// At 2000 ms z is about 42.1; it peaks at 50 after a quarter turn, near 3142 ms.
float lightCircleZ(std::int64_t elapsedMilliseconds) {
    return static_cast<float>(
        std::sin(static_cast<double>(elapsedMilliseconds) / kLightMillisecondsPerRadian) * 50.0);
}

PassMatrices perspectiveViewMatrices(float eyeX, float eyeY, float eyeZ, float targetX,
                                     float targetY, float targetZ, Perspective perspective) {
    PassMatrices matrices;
    matrices.projection = PassMatrices::Projection::perspective;
    matrices.frame = {perspective.verticalFieldOfView, perspective.aspect, kLightNearPlane,
                      kLightFarPlane};
    matrices.lookAt = true;
    matrices.eye = {eyeX, eyeY, eyeZ};
    matrices.target = {targetX, targetY, targetZ};
    return matrices;
}

void setPerspectiveView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, Perspective perspective) {
    PassRecord view;
    view.steps = {PassStep::matrices};
    view.matrices =
        perspectiveViewMatrices(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, perspective);
    applyPass(view);
}
