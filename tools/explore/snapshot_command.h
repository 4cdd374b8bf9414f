#pragma once

#include "explore/explorer_state.h"

#include <string>

// The velmora-snapshot command that draws the frame the explorer shows, panel aside: the
// light's time in whole milliseconds, the view and the bound.
std::string snapshotCommand(const Explorer& explorer);
