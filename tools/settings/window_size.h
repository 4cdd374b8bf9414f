#pragma once

// The largest window side the snapshot's --size takes and the explorer's window keeps to, so
// that the command the explorer prints for its window is one the snapshot runs.
constexpr int kLargestWindowSide = 8192;
