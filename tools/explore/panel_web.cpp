// The page's explorer has no panel yet: Dear ImGui's OpenGL 3 renderer, which a browser's
// WebGL 2 takes, is not built for it. It runs as the desktop's does with --no-panel: every
// event is the explorer's.

#include "explore/panel.h"

void startPanel() {}

void drawPanel(Explorer*) {}

bool panelTakesKey(const Explorer&, unsigned char) { return false; }
void panelSeesKeyRelease(unsigned char) {}
bool panelTakesSpecialKey(const Explorer&, int) { return false; }
void panelSeesSpecialKeyRelease(int) {}
bool panelTakesMouse(const Explorer&, int, int, int, int) { return false; }
bool panelTakesWheel(const Explorer&, int, int, int) { return false; }
void panelSeesPointer(const Explorer&, int, int) {}
