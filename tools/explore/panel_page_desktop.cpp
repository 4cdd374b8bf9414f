// A desktop window has no page around it: the panel's legend is in its pixels alone.

#include "explore/panel_page.h"

void showLegendBesideWindow(const std::string&) {}
