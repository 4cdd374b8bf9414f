#include "web/web_page.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace {

EM_JS(void, tellPageLoopEnded, (), {
    if (Module.velmoraLoopEnded) Module.velmoraLoopEnded();
});

}  // namespace

void webPageLoopEnded() { tellPageLoopEnded(); }

void webPageLacks(const char* what) {
    std::fprintf(stderr,
                 "This browser lacks %s, which Velmora needs: it draws with WebGL 2 into float "
                 "textures, through the extensions EXT_color_buffer_float and "
                 "OES_texture_float_linear. Nothing is drawn. A current desktop browser with "
                 "graphics acceleration on has them; many phones do not.\n",
                 what);
    std::exit(1);
}
