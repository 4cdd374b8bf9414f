#pragma once

#include <GL/gl.h>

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
