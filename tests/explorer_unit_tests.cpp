// The explorer's pieces that need no window: the light's clock, the orbiting camera fitted to
// the window, and the frame rate.

#include "explore/frame_rate.h"
#include "explore/light_clock.h"
#include "explore/orbit_camera.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The light goes once round in 4 pi seconds.
constexpr double kTurnMilliseconds = 4000.0 * kPi;

TEST(LightClock, RunsWithTheProgramsClockUntilPausedAndResumesWithoutAJump) {
    LightClock clock;
    clock.anchorReading = 1000;
    EXPECT_EQ(lightTime(clock, 1000), 0);
    EXPECT_EQ(lightTime(clock, 1750), 750);

    pauseOrResume(&clock, 1750);
    EXPECT_TRUE(clock.paused);
    EXPECT_EQ(lightTime(clock, 1750), 750);
    EXPECT_EQ(lightTime(clock, 9000), 750);

    pauseOrResume(&clock, 9000);
    EXPECT_FALSE(clock.paused);
    EXPECT_EQ(lightTime(clock, 9000), 750);
    EXPECT_EQ(lightTime(clock, 9016), 766);
}

TEST(LightClock, StepsAFortyEighthOfTheCircleOnlyWhilePaused) {
    LightClock clock;
    clock.anchorMilliseconds = 3100;
    stepLight(&clock, 1);
    EXPECT_EQ(lightTime(clock, 0), 3100) << "a running light is not stepped";

    pauseOrResume(&clock, 0);
    stepLight(&clock, 1);
    EXPECT_EQ(lightTime(clock, 0), 3100 + std::llround(kTurnMilliseconds / 48));
    stepLight(&clock, -2);
    EXPECT_EQ(lightTime(clock, 0), 3100 - std::llround(kTurnMilliseconds / 48));

    // Twelve steps are a quarter turn: from (50, 0) to (0, 50).
    LightClock quarter;
    pauseOrResume(&quarter, 0);
    stepLight(&quarter, 12);
    const std::int64_t t = lightTime(quarter, 0);
    EXPECT_NEAR(lightCircleX(t), 0.0, 0.03);
    EXPECT_NEAR(lightCircleZ(t), 50.0, 0.03);
}

TEST(LightClock, FortyEightStepsEitherWayReturnExactlyToTheStart) {
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        LightClock clock;
        clock.anchorMilliseconds = 8000;
        pauseOrResume(&clock, 0);
        for (int step = 0; step < 47; ++step) {
            stepLight(&clock, direction);
            EXPECT_NE(lightTime(clock, 0), 8000) << step;
        }
        stepLight(&clock, direction);
        EXPECT_EQ(lightTime(clock, 0), 8000);
        // And round again, any number of times.
        for (int step = 0; step < 5 * 48; ++step) stepLight(&clock, direction);
        EXPECT_EQ(lightTime(clock, 0), 8000);
    }
}

TEST(OrbitCamera, TheDemosOrbitInTheDemosWindowIsTheDemosCameraPass) {
    const std::array<float, 3> eye = orbitEye(demoOrbit());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(eye[i], cameraEye[i]) << i;

    const CameraView demo = demoCameraView();
    const CameraView view = orbitCameraView(demoOrbit(), kWindowWidth, kWindowHeight);
    EXPECT_EQ(view.viewportWidth, demo.viewportWidth);
    EXPECT_EQ(view.viewportHeight, demo.viewportHeight);
    EXPECT_EQ(view.perspective.verticalFieldOfView, demo.perspective.verticalFieldOfView);
    EXPECT_EQ(view.perspective.aspect, demo.perspective.aspect);
    EXPECT_EQ(view.eye, demo.eye);
}

TEST(OrbitCamera, FillsAWindowOfAnyAspectKeepingTheVerticalFieldOfView) {
    struct Window {
        int width, height;
        int viewportWidth, viewportHeight;
    };
    const Window windows[] = {
        {640, 480, 640, 480}, {1100, 600, 1100, 600}, {300, 900, 300, 900}, {500, 0, 500, 1}};
    for (const Window& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        const CameraView view = orbitCameraView(demoOrbit(), window.width, window.height);
        EXPECT_EQ(view.viewportWidth, window.viewportWidth);
        EXPECT_EQ(view.viewportHeight, window.viewportHeight);
        EXPECT_EQ(view.perspective.verticalFieldOfView, 45.0);
        EXPECT_DOUBLE_EQ(view.perspective.aspect,
                         static_cast<double>(window.viewportWidth) / window.viewportHeight);
    }
}

double distanceBetween(const std::array<float, 3>& a, double x, double y, double z) {
    return std::sqrt((a[0] - x) * (a[0] - x) + (a[1] - y) * (a[1] - y) + (a[2] - z) * (a[2] - z));
}

// Dragged and zoomed as far as it goes every way, the camera stays above the ground, its near
// plane (5 units out) clear of every object, and the ground's square inside the view's reach.
TEST(OrbitCamera, LimitsKeepTheCameraAboveTheGroundAndTheSceneInView) {
    for (const int zoom : {100, -100}) {
        for (const int dy : {10000, -10000}) {
            for (int dx = 0; dx < 2600; dx += 100) {
                SCOPED_TRACE(std::to_string(zoom) + " " + std::to_string(dx) + " " +
                             std::to_string(dy));
                const Orbit orbit = zoomedOrbit(draggedOrbit(demoOrbit(), dx, dy), zoom);
                EXPECT_GE(orbit.distance, kOrbitNearest);
                EXPECT_LE(orbit.distance, kOrbitFarthest);
                const std::array<float, 3> eye = orbitEye(orbit);
                EXPECT_GT(eye[1], 2.0 + 1.0);
                // The sphere, radius 4, and the balls round the cubes, half-diagonal 2 sqrt 3.
                EXPECT_GT(distanceBetween(eye, 0, 3, 0), 4.0 + 5.0);
                for (const double cubeX : {0.0, -4.0, 4.0}) {
                    const double cubeY = cubeX == 0.0 ? 8.0 : 4.0;
                    EXPECT_GT(distanceBetween(eye, cubeX, cubeY, -16), 2 * std::sqrt(3.0) + 5.0);
                }
                // The far plane beyond the ground's farthest corner.
                EXPECT_LT(distanceBetween(eye, -45, 2, 55) + 1, kLightFarPlane);
                EXPECT_LT(distanceBetween(eye, 55, 2, -45) + 1, kLightFarPlane);
            }
        }
    }
}

TEST(OrbitCamera, DraggingTurnsAndTiltsAndZoomingMovesAlongTheLineOfSight) {
    const Orbit start = demoOrbit();
    const Orbit turned = draggedOrbit(start, 100, 0);
    EXPECT_GT(turned.azimuth, start.azimuth);
    EXPECT_EQ(turned.elevation, start.elevation);
    EXPECT_EQ(turned.distance, start.distance);
    EXPECT_GT(draggedOrbit(start, 0, 100).elevation, start.elevation);
    EXPECT_LT(zoomedOrbit(start, 1).distance, start.distance);
    EXPECT_GT(zoomedOrbit(start, -1).distance, start.distance);
    EXPECT_EQ(zoomedOrbit(start, 1).azimuth, start.azimuth);
}

TEST(FrameRate, AveragesOverAboutHalfASecond) {
    FrameRate rate;
    // A frame every 10 ms, from 1000 ms on: the first figure comes with the frame that ends
    // half a second, and says 100.
    int figures = 0;
    for (std::int64_t now = 1000; now <= 2000; now += 10) {
        if (countFrame(&rate, now)) {
            ++figures;
            EXPECT_GE(now, 1000 + kFrameRatePeriodMilliseconds);
            EXPECT_DOUBLE_EQ(rate.framesPerSecond, 100.0);
        }
    }
    EXPECT_EQ(figures, 2);

    // Slow frames, 400 ms apart: each figure covers two of them over 800 ms.
    FrameRate slow;
    EXPECT_FALSE(countFrame(&slow, 0));
    EXPECT_FALSE(countFrame(&slow, 400));
    EXPECT_EQ(slow.framesPerSecond, 0.0);
    EXPECT_TRUE(countFrame(&slow, 800));
    EXPECT_DOUBLE_EQ(slow.framesPerSecond, 2.5);
}

}  // namespace
