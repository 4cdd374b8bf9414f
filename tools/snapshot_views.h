#pragma once

// The pictures velmora-snapshot makes: the demo's frame, and views inside its shadow
// pipeline that show how the technique works.

#include "png_file.h"

#include <string>
#include <vector>

enum class SnapshotView {
    frame,       // the demo's frame, 1024 x 768
    moments,     // the light pass's first moment, before the blur, 512 x 384
    blurred,     // the same after both blur passes
    variance,    // the blurred moments' variance
    visibility,  // the camera's view of the lighting shader's shadow term alone, 1024 x 768
};

// "frame, moments, blurred, variance, visibility", for usage and error messages.
std::string snapshotViewNames();

// The view a command-line name stands for; false if there is none of that name.
bool parseSnapshotView(const std::string& name, SnapshotView* view);

// Renders frames frames with the clock as set and returns the view of the last one.
RgbPicture renderSnapshotView(SnapshotView view, int frames);
