#pragma once

// velmora-bench --views: the explorer's frames as it draws them while the light runs, in each
// of its views with the panel hidden and shown, side by side: what the panel costs each view,
// and each view's rate against the frame view's.

constexpr int kDefaultViewRounds = 6;
// Each case draws frames for this long, so that the panel, drawn anew twice a second and put
// back between, is timed over the frames of its own period.
constexpr double kViewCaseSeconds = 2.0;

// Times every case rounds times in the open demo window, each round starting one case further
// on, and prints the medians; returns the exit status, 1 if a frame left a GL error.
int runViewRates(int rounds);
