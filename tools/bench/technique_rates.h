#pragma once

// velmora-bench --techniques [ROUNDS] [--technique NAME]: the frame of each shadow technique at
// its default settings, the light running, side by side with the demo's own, vsm: each one's
// milliseconds a frame and its ratio to the demo's, taken within each round; and pcf over the
// blur's whole footprint beside its default taps.

#include "settings/shadow_technique.h"

#include <vector>

constexpr int kDefaultTechniqueRounds = 4;
constexpr double kTechniqueCaseSeconds = 1.5;

// The cases a run times: vsm first, then the technique named, or every other technique and pcf's
// whole footprint.
std::vector<TechniqueSettings> techniqueCases(bool all, ShadowTechnique named);

// Times every case rounds times in the open demo window, prepared for the pipeline views, and
// prints the medians; returns the exit status, 1 if a frame left a GL error.
int runTechniqueRates(int rounds, const std::vector<TechniqueSettings>& cases);
