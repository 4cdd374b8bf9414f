#pragma once

#include "scene/viewpoints.h"

#include <array>
#include <cstdint>

// The clock a frame reads, twice: milliseconds since start-up. Tools that render at a fixed
// time replace it.
extern int (*readFrameClock)();

// GLUT's clock is an int of milliseconds and wraps to negative after 24.8 days; the frames
// carry it on in 64 bits. Each reading moves the time by its difference from the previous
// reading, taken as the nearest of the two ways round the int's range: one millisecond
// across the wrap, or a step back when a tool sets its fixed clock to an earlier time.
struct FrameClock {
    std::int64_t elapsedMilliseconds = 0;
    int lastReading = 0;
};

extern FrameClock frameClock;

// The elapsed time after one more reading.
std::int64_t advanceFrameClock(FrameClock* clock, int reading);

// Opens the window, prints the target sizes and makes every GPU resource, then sets the
// GL state that all passes share. Ends the process with status 1 if the driver lacks
// something or a shader file cannot be read.
void startUp(int* argc, char** argv);

// Where the camera pass draws and from where: a viewport from the window's lower-left
// corner, the perspective it sees through, and the eye, which looks at cameraTarget.
struct CameraView {
    int viewportWidth;
    int viewportHeight;
    Perspective perspective;
    std::array<float, 3> eye;
};

// The demo's: its whole 1024 x 768 window at 4:3, from cameraEye.
CameraView demoCameraView();

// One frame: moves the light, renders the shadow map, blurs it, draws the camera's view.
// drawFrame stops short of the swap so that a tool can read the finished back buffer. The
// forms without a camera view draw the demo's.
void moveLight();
void renderCameraPass(const CameraView& camera);
void renderCameraPass();
void drawFrame(const CameraView& camera);
void drawFrame();
void renderFrame();

void onKeyboard(unsigned char key, int x, int y);
