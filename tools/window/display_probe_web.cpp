#include "window/display_probe.h"

// A page always has its canvas to draw on.
bool openDisplayProbe(const char*) { return true; }

void closeDisplayProbe() {}
