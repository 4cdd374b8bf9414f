#pragma once

// What to tell a user when GLUT cannot start, the part of it that differs by platform.

// The line of advice to print after the fatal error of GLUT's whose message glutFormat makes,
// or nullptr when there is none: a display that cannot be opened is mended by where the
// program is run.
const char* displayAdvice(const char* glutFormat);
