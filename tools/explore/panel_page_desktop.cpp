// A desktop window has no page around it: the panel's legend is in its pixels alone, and the
// panel stands in its own column.

#include "explore/panel_page.h"

#include "explore/explorer_state.h"

void showLegendBesideWindow(const std::string&) {}

int panelColumnWidth() { return kPanelColumnWidth; }

int panelRowHeight(int, int) { return 0; }

void liftSceneAbovePanelRows(int, int, int) {}

bool windowTakesAskedSize() { return true; }

void offerPageControls(void (*)(), std::string (*)()) {}

void showPanelStateBesideWindow(bool) {}
