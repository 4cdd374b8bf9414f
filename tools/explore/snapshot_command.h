#pragma once

#include "explore/explorer_state.h"

#include <string>

// The velmora-snapshot command that draws the frame the explorer shows, panel aside, to the
// bit: the light's time in whole milliseconds, the view, every parameter away from the demo's
// value, the camera and the window's size where they are not the demo's, the split and the
// inset. A map view always names the window's size, so that the snapshot saves the window
// rather than the map's texels.
// It starts with the program as it runs where the user is on this platform.
std::string snapshotCommand(const Explorer& explorer);

// The snapshot program as a command names it in its own folder: ./velmora-snapshot, or
// velmora-snapshot.exe on Windows.
const char* snapshotProgram();
