#pragma once

#include <GL/gl.h>

#include <cstdio>

// Clears the pending GL errors and counts them; *first takes the first of them unless it
// already holds one.
inline int drainGlErrors(GLenum* first) {
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (count == 0 && *first == GL_NO_ERROR) *first = error;
        ++count;
    }
    return count;
}

// Whether the timed passes left no GL error; else says so, naming the first, and that no
// figures follow.
inline bool timedPassesLeftNoGlError(const char* what) {
    GLenum first = GL_NO_ERROR;
    if (drainGlErrors(&first) == 0) return true;
    std::fprintf(stderr, "velmora-bench: a %s left GL error 0x%04x; no figures.\n", what, first);
    return false;
}
