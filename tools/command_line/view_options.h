#pragma once

// The options that set what a tool shows of the scene, which velmora-snapshot and
// velmora-explore both take with the same names and values, so that the command either prints
// starts the other in the same state: the light's time, the view, the shadow's parameters and
// the technique, the camera, the scene's size, the split, the inset, the light drawn, the probe
// and the loupe.

#include "command_line/tool_options.h"
#include "pipeline_views/view_layout.h"
#include "settings/orbit_camera.h"
#include "settings/window_size.h"

#include "app/frame.h"

#include <string>
#include <vector>

struct ViewOptions {
    int elapsedMilliseconds = 0;
    bool timeGiven = false;
    ViewLayout layout;
    Orbit orbit = demoOrbit();
    int sceneWidth = kWindowWidth;
    int sceneHeight = kWindowHeight;
    bool sized = false;
    // --probe's and --loupe's values, read once the scene's size is known.
    std::string probeText;
    std::string loupeText;
};

// "X,Y,ZOOM" as --loupe takes it.
std::string loupeText(const ViewLayout& layout);

// The held state as --reference gives it: each parameter and technique setting away from the
// demo's as NAME=VALUE in its option's name, and view=truth where it shows the truth,
// "blur=2,bound=bleed-free,technique=pcf,taps=8"; empty at the demo's state.
std::string referenceText(const HeldState& held);

// The value options among them after the tool's own, the live parameters' and the technique's
// included.
std::vector<std::string> withViewOptions(std::vector<std::string> toolOptions);

// Reads the option into options if it is one of them, setting *known; false, with the message
// printed, if its value is wrong.
bool readViewOption(const char* toolName, const ToolOption& option, ViewOptions* options,
                    bool* known);

// Reads the probe's pixel once every option is in; false, with the message printed, if it
// lies outside the scene.
bool finishViewOptions(const char* toolName, ViewOptions* options);

// The options in words, as a command line would give them after the tool's name, every one of
// them a view option: reads them all and finishes them. False, with the message printed, if
// one is wrong or is none of them.
bool parseViewWords(const char* toolName, const std::vector<std::string>& words,
                    ViewOptions* options);

// The usage's lines for --orbit, --size, --split, --seam, --reference, --inset, --show-light,
// --probe and --loupe.
std::string viewOptionsUsage();
