#pragma once

// The frames the bench sets the demo's frame against: the bare frame, the camera's view of the
// scene in flat colour, and the pass floor, the demo's frame with the cheapest shaders.

#include <cstdint>

// Builds the pass floor's programs, on the demo's targets; false, with the driver's log
// printed, if one of them fails.
bool buildFloorResources();

// Each leaves its frame in the back buffer unswapped; the floor's light at lightMilliseconds.
void drawBareFrame();
void drawFloorFrame(std::int64_t lightMilliseconds);

// The same, each followed by the swap.
void drawBareFrameAndSwap();
void drawFloorFrameAndSwap(std::int64_t lightMilliseconds);
