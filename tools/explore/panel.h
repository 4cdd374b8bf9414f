#pragma once

#include "explore/explorer_state.h"

// The panel: a Dear ImGui window over the scene's top-left corner that shows the explorer's
// state and changes it, with a legend of the view and the snapshot command of the frame.

// Sets up Dear ImGui for the window, which must be current.
void startPanel();

// Draws the panel over the finished frame, into the back buffer, when it is shown, leaving
// GL as it found it; nothing when it is hidden. Once a frame, before the swap. True when the
// panel's rectangle changed: it was moved, resized, or drawn for the first time since shown.
bool drawPanel(Explorer* explorer);

// Where the panel lies, from the window's lower-left corner, as it was last drawn: the scene
// under it need not be shaded. Nothing while the panel is hidden or before it is first drawn.
PixelRectangle panelCover(const Explorer& explorer);

// Whether the panel just drawn covers all of the rectangle: one that shrank leaves part of
// its old rectangle in view.
bool panelCovers(const Explorer& explorer, const PixelRectangle& rectangle);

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
