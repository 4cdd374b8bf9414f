#include "window/demo_window.h"

#include "window/display_probe.h"
#include "window/live_parameters.h"
#include "window/live_uniforms.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

bool openDemoWindow(const char* toolName, char* programName) {
    if (!openDisplayProbe(toolName)) return false;
    int glutArgc = 1;
    char* glutArgv[] = {programName, nullptr};
    startUp(&glutArgc, glutArgv);
    closeDisplayProbe();
    // The demo runs on with a broken program; a tool would draw and save a wrong picture.
    const ShadowPrograms& r = renderResources.programs;
    if (!shaderProgramLinked(r.lightingProgram) || !shaderProgramLinked(r.momentStoreProgram) ||
        !shaderProgramLinked(r.blurProgram)) {
        std::fprintf(stderr,
                     "%s: a shader program failed to compile or link (its log is above); "
                     "nothing is drawn.\n",
                     toolName);
        return false;
    }
    findLiveUniforms();

    // The frames are drawn by the caller; GLUT only needs a display callback to map the
    // window before anything reads its pixels.
    glutDisplayFunc([] {});
    for (int i = 0; i < 5; ++i) glutMainLoopEvent();
    return true;
}

bool sizeDemoWindow(int width, int height) {
    const auto hasSize = [&] {
        return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height;
    };
    if (hasSize()) return true;
    glutReshapeWindow(width, height);
    constexpr int kWaits = 500;
    for (int wait = 0; wait < kWaits; ++wait) {
        glutMainLoopEvent();
        if (hasSize()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
