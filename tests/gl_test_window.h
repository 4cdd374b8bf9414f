#pragma once

// The window and GPU resources of the real program, opened once for all the in-process GL
// tests (see gl_test_window.cpp's main), which draw the frames at light times of their own.

#include <cstddef>
#include <cstdint>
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
