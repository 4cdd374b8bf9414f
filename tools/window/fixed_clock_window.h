#pragma once

// The demo's window with every GPU resource, for programs that draw the frames themselves
// on a clock they set: stopped in the snapshot tool, the benchmark and the in-process tests,
// set for every frame by the explorer.

// Opens the window, printing the demo's size lines. GLUT sees only programName: the tool's
// own options are not GLUT's. Returns false, with a message on standard error that starts
// with toolName, when no X display is reachable or a shader program failed to compile or
// link. Ends the process as the demo does when the driver or a shader file falls short.
bool openFixedClockWindow(const char* toolName, char* programName);

// The elapsed time that both clock readings of the following frames return.
void setFixedClock(int elapsedMilliseconds);
