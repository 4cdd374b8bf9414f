#pragma once

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"

#include <array>
#include <cstdint>

// GLUT's clock is an int of milliseconds and wraps to negative after 24.8 days; the demo's
// frames and the explorer carry it on in 64 bits. Each reading moves the time by its
// difference from the previous reading, taken as the nearest of the two ways round the int's
// range: one millisecond across the wrap, and back for a reading below the previous one.
struct FrameClock {
    std::int64_t elapsedMilliseconds = 0;
    int lastReading = 0;
};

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

// Puts the light where its circle has it at that time.
void moveLight(std::int64_t lightMilliseconds);

// The camera pass: the scene through the lighting shaders into the window's back buffer,
// which it leaves unswapped, reading the moments of the passes' targets.
void renderCameraPassUnswapped(const CameraView& camera,
                               const ShadowPasses& passes = demoShadowPasses());

// The same into a framebuffer of the tools' own, of the camera's viewport's size.
void renderCameraPassInto(GLuint framebuffer, const CameraView& camera, const ShadowPasses& passes);

// One frame with the light at lightMilliseconds: moves the light, renders the shadow map,
// blurs it and draws the camera's view, leaving it in the back buffer unswapped, where a tool
// can read it.
void drawFrameUnswapped(std::int64_t lightMilliseconds, const CameraView& camera,
                        const ShadowPasses& passes = demoShadowPasses());

// The demo's frame, drawn and swapped: the light at the time GLUT's clock gives, the demo's
// camera.
void renderFrame();

void onKeyboard(unsigned char key, int x, int y);
