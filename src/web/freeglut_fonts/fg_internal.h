#pragma once

// What freeglut's bitmap font data (src/fg_font_data.c of its source package) takes from
// freeglut's own internal header: the font's record, as freeglut declares it, and NULL.

#include <GL/gl.h>

#include <stddef.h>

typedef struct tagSFG_Font SFG_Font;
struct tagSFG_Font {
    const char* Name;            // the X font it was taken from
    int Quantity;                // characters in the font
    int Height;                  // rows of each character
    const GLubyte** Characters;  // each character: its width, then its rows from the bottom
    float xorig, yorig;          // the raster position's place in a character
};
