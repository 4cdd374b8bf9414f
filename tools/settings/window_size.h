#pragma once

// The largest side of the scene that the snapshot's --size takes and the explorer's scene keeps
// to, so that the command the explorer prints for its scene is one the snapshot runs.
constexpr int kLargestWindowSide = 8192;
