#include "fixed_clock_window.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

int fixedElapsedMilliseconds = 0;

int fixedClock() { return fixedElapsedMilliseconds; }

}  // namespace

void setFixedClock(int elapsedMilliseconds) { fixedElapsedMilliseconds = elapsedMilliseconds; }

bool openFixedClockWindow(const char* toolName, char* programName) {
    // glutInit would end the process itself if it could not open the display. This
    // connection stays open until GLUT has its own: the X server may turn away a connection
    // made the instant another one closes.
    Display* displayProbe = XOpenDisplay(nullptr);
    if (!displayProbe) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: no display: cannot open the X display '%s'. It renders in a window; "
                     "run it where an X display is reachable, or under Xvfb.\n",
                     toolName, name ? name : "");
        return false;
    }
    readFrameClock = fixedClock;
    int glutArgc = 1;
    char* glutArgv[] = {programName, nullptr};
    startUp(&glutArgc, glutArgv);
    XCloseDisplay(displayProbe);
    // The demo runs on with a broken program; a tool would draw and save a wrong picture.
    const RenderResources& r = renderResources;
    if (!shaderProgramLinked(r.lightingProgram) || !shaderProgramLinked(r.momentStoreProgram) ||
        !shaderProgramLinked(r.blurProgram)) {
        std::fprintf(stderr,
                     "%s: a shader program failed to compile or link (its log is above); "
                     "nothing is drawn.\n",
                     toolName);
        return false;
    }

    // The frames are drawn by the caller; GLUT only needs a display callback to map the
    // window before anything reads its pixels.
    glutDisplayFunc([] {});
    for (int i = 0; i < 5; ++i) glutMainLoopEvent();
    return true;
}
