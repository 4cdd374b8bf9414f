#pragma once

// The demo's window with every GPU resource, for programs that draw the frames themselves at
// the light's times they choose: fixed in the snapshot tool, the benchmark and the in-process
// tests, from the explorer's own clock in the explorer.

// Which programs the window builds from the shader files: the tools' own, whose live
// constants are uniforms that the parameters set (window/live_uniforms.h), or the demo's, whose
// compiler folds them, for timing the demo's frame.
enum class ShaderForm { live, demo };

// Opens the window, printing the demo's size lines. GLUT sees only programName: the tool's
// own options are not GLUT's. Returns false, with a message on standard error that starts
// with toolName, when no X display is reachable or a shader program failed to compile or
// link. Ends the process as the demo does when the driver or a shader file falls short. Finds
// the live uniforms (window/live_uniforms.h) once the programs are built, and keeps the demo's
// targets (window/live_parameters.h).
bool openDemoWindow(const char* toolName, char* programName, ShaderForm form = ShaderForm::live);

// Resizes the window and waits, for up to a few seconds, until it has that size; false if it
// does not take it.
bool sizeDemoWindow(int width, int height);
