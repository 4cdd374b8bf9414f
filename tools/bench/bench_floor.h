#pragma once

// The frames the bench sets the demo's frame against: the bare frame, the camera's view of the
// scene in flat colour, and the pass floor, the demo's frame with the cheapest shaders.

// Builds the pass floor's programs, on the demo's targets; false, with the driver's log
// printed, if one of them fails.
bool buildFloorResources();

void drawBareFrame();
void drawFloorFrame();

// The same, each followed by the swap.
void drawBareFrameAndSwap();
void drawFloorFrameAndSwap();
