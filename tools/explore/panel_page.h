#pragma once

#include <string>

// The panel's legend of the view as text beside the window, where the window is a web page's
// canvas: a screen reader reads it there, as it cannot read the canvas's pixels. A desktop
// window has nothing beside it.
void showLegendBesideWindow(const std::string& legend);
