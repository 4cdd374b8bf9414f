#include "app/display_advice.h"

// Windows has no display to open: GLUT draws on the desktop of whoever runs the program.
const char* displayAdvice(const char*) { return nullptr; }
