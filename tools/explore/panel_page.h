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

// Whether the window takes the size the explorer asks for: a desktop window does; a page's
// canvas has the size the page gives it.
bool windowTakesAskedSize();
