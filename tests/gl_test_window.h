#pragma once

// The window and GPU resources of the real program, opened by each process of the in-process
// GL tests (see gl_test_window.cpp's main), with the frame clock under the tests' control.

#include <cstddef>
#include <vector>

// Runs the real frame sequence, without the swap, frames times with both clock readings of
// each frame at elapsedMilliseconds; the finished frame stays in the back buffer.
void drawFramesAt(int elapsedMilliseconds, int frames = 2);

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
