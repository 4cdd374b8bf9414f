#pragma once

#include <string>

// The panel's legend of the view as text beside the window, where the window is a web page's
// canvas: a screen reader reads it there, as it cannot read the canvas's pixels. A desktop
// window has nothing beside it.
void showLegendBesideWindow(const std::string& legend);

// The column the window keeps beside the scene for the panel: a desktop window is made wider by
// it, the panel's width; a page's canvas, which the page sizes, holds the scene alone, the panel
// over its right-hand side, and keeps none.
int panelColumnWidth();

// The rows a window of that size keeps below the scene for the panel: a page's canvas too
// narrow for the panel to stand over the scene's right-hand side and leave most of it seen
// keeps the rows under the scene, which is as wide as the canvas and as high as the demo's 4:3
// makes it (two thirds of the canvas at most). A desktop window, and a wider canvas, keep none.
int panelRowHeight(int windowWidth, int windowHeight);

// The scene, drawn at the window's lower-left corner as velmora-snapshot draws it, so that each
// pixel is computed at the window coordinates it has there, moved to the window's top where
// the panel's rows lie below it, and those rows cleared for the panel. Nothing where the window
// keeps no rows.
void liftSceneAbovePanelRows(int sceneWidth, int sceneHeight, int windowHeight);

// Whether the window takes the size the explorer asks for: a desktop window does; a page's
// canvas has the size the page gives it.
bool windowTakesAskedSize();

// The page's own controls, for a touch screen without keys: a button that hides and shows the
// panel as F1 does, told of each change, and a link that copies the page's address of the
// frame shown, made from the frame's velmora-snapshot command. A desktop window has no page.
void offerPageControls(void (*togglePanel)(), std::string (*frameCommand)());
void showPanelStateBesideWindow(bool shown);
