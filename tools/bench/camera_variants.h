#pragma once

// velmora-bench --camera [ROUNDS] [FILE...]: the camera pass alone, drawn with variants of the
// lighting shader side by side: its live constants folded as the demo compiles them or loaded
// as uniforms as the tools do, each with the crease test on and off, and any lighting shader
// files given, as the demo would compile them. What each costs against the demo's, and which
// draw the same picture.

#include <string>
#include <vector>

constexpr int kDefaultCameraRounds = 15;

// The arguments after --camera; false, with the usage printed, if they cannot be used.
bool parseCameraOptions(int argc, char** argv, int* rounds, std::vector<std::string>* files);

// Builds the variants in the open demo window, whose programs are the demo's, times them
// rounds times and prints the medians; returns the exit status, 1 if a variant fails to build
// or a pass left a GL error.
int runCameraVariants(int rounds, const std::vector<std::string>& files);
