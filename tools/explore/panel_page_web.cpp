// The page's text beside the canvas, in the element the page keeps for the legend.

#include "explore/panel_page.h"

#include <emscripten.h>

namespace {

EM_JS(void, setPageLegend, (const char* text), {
    const element = document.getElementById('legend');
    if (element) element.textContent = UTF8ToString(text);
});

}  // namespace

void showLegendBesideWindow(const std::string& legend) { setPageLegend(legend.c_str()); }

int panelColumnWidth() { return 0; }

bool windowTakesAskedSize() { return false; }
