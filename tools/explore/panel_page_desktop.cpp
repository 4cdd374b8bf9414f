// A desktop window has no page around it: the panel's legend is in its pixels alone.

#include "explore/panel_page.h"

#include "explore/explorer_state.h"

void showLegendBesideWindow(const std::string&) {}

int panelColumnWidth() { return kPanelColumnWidth; }

bool windowTakesAskedSize() { return true; }
