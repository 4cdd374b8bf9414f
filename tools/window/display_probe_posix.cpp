#include "window/display_probe.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The connection stays open until GLUT has its own: the X server may turn away a
// connection made the instant another one closes.
Display* displayProbe = nullptr;

}  // namespace

bool openDisplayProbe(const char* toolName) {
    displayProbe = XOpenDisplay(nullptr);
    if (displayProbe) return true;
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "%s: no display: cannot open the X display '%s'. It renders in a window; "
                 "run it where an X display is reachable, or under Xvfb.\n",
                 toolName, name ? name : "");
    return false;
}

void closeDisplayProbe() {
    if (displayProbe) XCloseDisplay(displayProbe);
    displayProbe = nullptr;
}
