// GLUT's bitmap text, which the page draws with the browser's own font at the size of
// freeglut's 12-point Helvetica: the text is rasterised by a 2D canvas, and its pixels drawn as
// glBitmap draws a glyph's set bits, in the colour current at glRasterPos, from the raster
// position on its baseline.

#include "web/web_gl.h"

#include <GL/freeglut.h>

#include <emscripten.h>

#include <vector>

namespace {

// freeglut's 12-point Helvetica: 15 rows, 3 of them below the baseline.
constexpr int kTextHeight = 15;
constexpr int kTextDescent = 3;

EM_JS(int, measureText, (const char* text), {
    const context = document.createElement('canvas').getContext('2d');
    context.font = '12px Helvetica, Arial, sans-serif';
    return Math.ceil(context.measureText(UTF8ToString(text)).width);
});

// width x height RGBA pixels, rows from the bottom as GL takes them, white where the text is.
EM_JS(void, rasteriseText,
      (const char* text, int width, int height, int descent, unsigned char* rgba), {
          const canvas = document.createElement('canvas');
          canvas.width = width;
          canvas.height = height;
          const context = canvas.getContext('2d');
          context.font = '12px Helvetica, Arial, sans-serif';
          context.fillStyle = 'white';
          context.fillText(UTF8ToString(text), 0, height - descent);
          const pixels = context.getImageData(0, 0, width, height).data;
          for (let y = 0; y < height; ++y) {
              HEAPU8.set(pixels.subarray(4 * width * (height - 1 - y), 4 * width * (height - y)),
                         rgba + 4 * width * y);
          }
      });

const char* const kTextVertexText =
    "#version 300 es\n"
    "in vec4 velmoraVertex;\n"
    "in vec4 velmoraMultiTexCoord0;\n"
    "out vec2 texCoord;\n"
    "void main() {\n"
    "    texCoord = velmoraMultiTexCoord0.xy;\n"
    "    gl_Position = velmoraVertex;\n"
    "}\n";
// A bitmap's bit is set or not: the text's half-covered pixels count as set.
const char* const kTextFragmentText =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D text;\n"
    "uniform vec4 colour;\n"
    "in vec2 texCoord;\n"
    "out vec4 fragmentColour;\n"
    "void main() {\n"
    "    if (texture(text, texCoord).a < 0.5) discard;\n"
    "    fragmentColour = colour;\n"
    "}\n";

struct TextDrawing {
    GLuint program = 0;
    GLuint texture = 0;
    GLuint buffer = 0;
};

TextDrawing drawing;

}  // namespace

int glutBitmapLength(void*, const unsigned char* text) {
    return measureText(reinterpret_cast<const char*>(text));
}

void glutBitmapString(void* font, const unsigned char* text) {
    const int width = glutBitmapLength(font, text);
    if (width <= 0) return;
    std::vector<unsigned char> rgba(4 * static_cast<size_t>(width) * kTextHeight);
    rasteriseText(reinterpret_cast<const char*>(text), width, kTextHeight, kTextDescent,
                  rgba.data());

    TextDrawing& d = drawing;
    if (d.program == 0) {
        d.program = webBuildOwnProgram(kTextVertexText, kTextFragmentText);
        glGenTextures(1, &d.texture);
        glGenBuffers(1, &d.buffer);
    }
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    const GLuint callerTexture = webBoundTexture(0);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, kTextHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());

    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const WebRaster& raster = webRaster();
    auto ndcX = [&viewport](float x) { return 2.0f * (x - viewport[0]) / viewport[2] - 1.0f; };
    auto ndcY = [&viewport](float y) { return 2.0f * (y - viewport[1]) / viewport[3] - 1.0f; };
    const float left = ndcX(raster.x), right = ndcX(raster.x + width);
    const float bottom = ndcY(raster.y - kTextDescent);
    const float top = ndcY(raster.y - kTextDescent + kTextHeight);
    const float corners[] = {left, bottom, 0, 0, 0, right, bottom, 0, 1, 0,
                             left, top,    0, 0, 1, right, top,    0, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    const GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(kVertexAttribute);
    glVertexAttribPointer(kVertexAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glDisableVertexAttribArray(kNormalAttribute);
    glDisableVertexAttribArray(kColourAttribute);
    glUseProgram(d.program);
    glUniform1i(glGetUniformLocation(d.program, "text"), 0);
    glUniform4fv(glGetUniformLocation(d.program, "colour"), 1, raster.colour.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glUseProgram(webCurrentProgram());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, callerTexture);
    glActiveTexture(static_cast<GLenum>(unit));
    webRaster().x += static_cast<float>(width);
}
