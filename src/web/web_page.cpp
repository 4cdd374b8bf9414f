#include "web/web_page.h"

#include <cstdio>
#include <cstdlib>

void webPageLacks(const char* what) {
    std::fprintf(stderr,
                 "This browser lacks %s, which Velmora needs: it draws with WebGL 2 into float "
                 "textures, through the extensions EXT_color_buffer_float and "
                 "OES_texture_float_linear. Nothing is drawn. A current desktop browser with "
                 "graphics acceleration on has them; many phones do not.\n",
                 what);
    std::exit(1);
}
