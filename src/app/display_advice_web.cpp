#include "app/display_advice.h"

// The page has no display to open: its own failures are reported where they happen.
const char* displayAdvice(const char*) { return nullptr; }
