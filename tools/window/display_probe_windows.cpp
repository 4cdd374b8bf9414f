#include "window/display_probe.h"

#include <windows.h>

#include <cstdio>

bool openDisplayProbe(const char* toolName) {
    // A service, or a program started in a session without a desktop, runs in a window
    // station that is not visible: a window opened there shows nothing and GLUT cannot draw.
    USEROBJECTFLAGS flags{};
    const HWINSTA station = GetProcessWindowStation();
    if (station && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
        (flags.dwFlags & WSF_VISIBLE) == 0) {
        std::fprintf(stderr,
                     "%s: no display: this process has no visible desktop (a service, or a "
                     "session without one). It renders in a window; run it from a desktop "
                     "session.\n",
                     toolName);
        return false;
    }
    return true;
}

void closeDisplayProbe() {}
