#pragma once

#include "explore/explorer_state.h"

// The panel: a Dear ImGui window in a column right of the scene that shows the explorer's
// state and changes it, with a legend of the view and the snapshot command of the frame. It
// can be moved and collapsed to its title bar, and forgets both when the program ends.

// Sets up Dear ImGui for the window, which must be current.
void startPanel();

// Draws the panel's column and the panel beside the finished frame, into the back buffer,
// when it is shown, leaving GL as it found it; nothing when it is hidden. Once a frame, before the
// swap. True when the panel's rectangle changed: it was moved, resized, or drawn for the first time
// since shown.
bool drawPanel(Explorer* explorer);

// Where the panel lies, from the window's top-left corner, as it was last drawn; left -1 and
// no size while it is hidden or before it is first drawn.
struct PanelRectangle {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
};
PanelRectangle drawnPanel();

// Whether the next drawPanel puts back the panel's last picture rather than drawing it anew:
// the panel is shown, the light runs, and it was drawn a moment ago.
bool panelPictureHolds(const Explorer& explorer);

// Input: the panel sees what GLUT reports while it is shown, and each of these says whether
// it takes the event, which the explorer then leaves alone. A key is the panel's only while
// one of its controls takes typing, not while a slider is held or just let go, and F1 and
// Escape are the explorer's alone. The releases go to both, so that a drag the explorer
// began always ends.
bool panelTakesKey(const Explorer& explorer, unsigned char key);
void panelSeesKeyRelease(unsigned char key);
bool panelTakesSpecialKey(const Explorer& explorer, int key);
void panelSeesSpecialKeyRelease(int key);
bool panelTakesMouse(const Explorer& explorer, int button, int state, int x, int y);
bool panelTakesWheel(const Explorer& explorer, int direction, int x, int y);
void panelSeesPointer(const Explorer& explorer, int x, int y);
