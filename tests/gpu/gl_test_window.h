#pragma once

// The window and GPU resources of the real program, opened by each process of the in-process
// GL tests (see gl_test_window.cpp's main), which draw the frames at light times of their own.

#include "gpu/gl_entry_points.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Runs the real frame sequence, without the swap, frames times with the light at
// lightMilliseconds and the demo's camera; the finished frame stays in the back buffer.
void drawFramesAt(std::int64_t lightMilliseconds, int frames = 2);

// The window's back buffer as RGB floats, rows from the bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;

    const float* at(int x, int y) const {
        return &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
    }
};
Picture readWindowPicture();

// The demo's three programs, named for the messages.
struct NamedProgram {
    const char* name;
    GLhandleARB program;
};
std::vector<NamedProgram> demoPrograms();

// A float uniform's value in a program, read back from GL; false if the program has no active
// uniform of that name.
bool readUniformFloat(GLhandleARB program, const char* name, float* value);

// The names of a program's active uniforms of type float.
std::vector<std::string> activeFloatUniforms(GLhandleARB program);
