#pragma once

// Whether the tools can open a window here, asked before glutInit, which would end the
// process itself if it could not.

// True when a window can be opened; false, with a message on standard error that starts with
// toolName, when it cannot. Whatever the probe holds stays open until closeDisplayProbe,
// once GLUT has opened its own window.
bool openDisplayProbe(const char* toolName);
void closeDisplayProbe();
