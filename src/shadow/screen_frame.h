#pragma once

// The screen frame the blur's quads and the spot ring are drawn in.

constexpr double kScreenFrameHalfWidth = 512.0;
constexpr double kScreenFrameHalfHeight = 384.0;

#include "gpu/pass_record.h"

// An orthographic frame of x from -512 to 512 and y from -384 to 384, near 1 and far 200,
// which spans any viewport exactly, with the identity view.
PassMatrices screenFrameMatrices();

// Loads the screen frame's matrices within a pass, and the colour white.
void setScreenOrtho();

// A quad over the whole screen frame at z = 0, with texture coordinates (0, 0) to (1, 1).
void drawScreenQuad();
