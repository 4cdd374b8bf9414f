/*
 * Recognises freeglut's unopenable-display error by the opening words of the unexpanded format, so
 * the display's name plays no part; other errors give nullptr.
 */
#include "app/display_advice.h"

#include <cstring>

const char* displayAdvice(const char* glutFormat) {
    // freeglut's message when XOpenDisplay fails; the display's name follows.
    const char* const kNoDisplay = "failed to open display ";
    if (std::strncmp(glutFormat, kNoDisplay, std::strlen(kNoDisplay)) != 0) return nullptr;
    return "No X display is reachable: run it on a desktop, under xvfb-run (xvfb-run -a "
           "./velmora), or with Xvfb started and DISPLAY naming it (Xvfb :99 & then "
           "DISPLAY=:99 ./velmora).";
}
