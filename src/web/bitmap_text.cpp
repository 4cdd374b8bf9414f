// GLUT's bitmap text with freeglut's own fonts: each character's bits drawn as glBitmap draws
// them, in the colour current at glRasterPos, from the raster position less the font's
// origin, which then moves on by the character's width.

#include "web/web_gl.h"

#include <GL/freeglut.h>

#include "fg_internal.h"

#include <vector>

// freeglut's font data.
extern SFG_Font fgFontHelvetica12;

namespace {

// Helvetica 12 is the one font carried here. For any other the result is null, which the callers
// turn into a length of 0 and no drawing.
const SFG_Font* fontOf(void* font) {
    return font == GLUT_BITMAP_HELVETICA_12 ? &fgFontHelvetica12 : nullptr;
}

// The corners arrive in normalized device coordinates, so no matrix is applied and the caller's
// matrices need no saving.
const char* const kBitsVertexText =
    "#version 300 es\n"
    "in vec4 velmoraVertex;\n"
    "in vec4 velmoraMultiTexCoord0;\n"
    "out vec2 texCoord;\n"
    "void main() {\n"
    "    texCoord = velmoraMultiTexCoord0.xy;\n"
    "    gl_Position = velmoraVertex;\n"
    "}\n";
// A set bit is stored as 255 and reads as 1, a clear one as 0. Discarding the clear ones leaves
// the frame visible between the strokes without any blending.
const char* const kBitsFragmentText =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D bits;\n"
    "uniform vec4 colour;\n"
    "in vec2 texCoord;\n"
    "out vec4 fragmentColour;\n"
    "void main() {\n"
    "    if (texture(bits, texCoord).r < 0.5) discard;\n"
    "    fragmentColour = colour;\n"
    "}\n";

// The GL objects are made at the first drawing and kept for later ones; a program of 0 means they
// are not made yet.
struct BitsDrawing {
    GLuint program = 0;
    GLuint texture = 0;
    GLuint buffer = 0;
};

BitsDrawing drawing;

// Draws width x height bits, one byte each, rows from the bottom, with their lower-left corner
// at (left, bottom) in window coordinates.
void drawBits(const std::vector<unsigned char>& bits, int width, int height, float left,
              float bottom, const std::array<float, 4>& colour) {
    BitsDrawing& d = drawing;
    if (d.program == 0) {
        d.program = webBuildOwnProgram(kBitsVertexText, kBitsFragmentText);
        glGenTextures(1, &d.texture);
        glGenBuffers(1, &d.buffer);
    }
    // The active unit and the texture on unit 0 are noted before they are changed, and put back at
    // the end.
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    const GLuint callerTexture = webBoundTexture(0);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    // Only level 0 is uploaded, and the default minifying filter needs mipmaps: without this the
    // texture would be incomplete and read as 0, so every fragment would be discarded. GL_NEAREST
    // also keeps the bits sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The rows are packed without padding. With an alignment of 4 a row 10 bytes wide would be
    // read as 12, slanting the text and running past the end of the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, bits.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Window coordinates to the range -1 to 1: in a viewport starting at 0 and 200 wide, x = 50
    // gives 2 * 50 / 200 - 1 = -0.5.
    auto ndcX = [&viewport](float x) { return 2.0f * (x - viewport[0]) / viewport[2] - 1.0f; };
    auto ndcY = [&viewport](float y) { return 2.0f * (y - viewport[1]) / viewport[3] - 1.0f; };
    const float l = ndcX(left), r = ndcX(left + width);
    const float b = ndcY(bottom), t = ndcY(bottom + height);
    // Five floats a corner, x, y, z and then the texture coordinates, in triangle strip order:
    // lower left, lower right, upper left, upper right. The picture's first row is its bottom one,
    // so t = 0 goes with the bottom edge.
    const float corners[] = {l, b, 0, 0, 0, r, b, 0, 1, 0, l, t, 0, 0, 1, r, t, 0, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    const GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(kVertexAttribute);
    glVertexAttribPointer(kVertexAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // Arrays left enabled by an earlier draw could point at buffers unfit for these four vertices,
    // so the two this program does not use are switched off.
    glDisableVertexAttribArray(kNormalAttribute);
    glDisableVertexAttribArray(kColourAttribute);
    glUseProgram(d.program);
    glUniform1i(glGetUniformLocation(d.program, "bits"), 0);
    glUniform4fv(glGetUniformLocation(d.program, "colour"), 1, colour.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Goes back to the program the web layer holds as current. The array buffer is simply unbound,
    // not restored.
    glUseProgram(webCurrentProgram());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, callerTexture);
    glActiveTexture(static_cast<GLenum>(unit));
}

}  // namespace

// The width in pixels: the sum of the first byte of each character's data, which holds its width.
// An unknown font or null text counts as 0.
int glutBitmapLength(void* font, const unsigned char* text) {
    const SFG_Font* f = fontOf(font);
    if (!f || !text) return 0;
    int length = 0;
    for (const unsigned char* c = text; *c; ++c) length += f->Characters[*c][0];
    return length;
}

// The string's characters side by side in one picture of bits, each character's rows of
// whole bytes, most significant bit first, as glBitmap reads them with an unpack alignment
// of 1, which freeglut sets.
void glutBitmapString(void* font, const unsigned char* text) {
    const SFG_Font* f = fontOf(font);
    // Null text also gives 0 here, so the return below comes before the text is read.
    const int width = glutBitmapLength(font, text);
    if (!f || width <= 0) return;
    const int height = f->Height;
    std::vector<unsigned char> bits(static_cast<size_t>(width) * height, 0);
    int x = 0;
    for (const unsigned char* c = text; *c; ++c) {
        const GLubyte* face = f->Characters[*c];
        const int characterWidth = face[0];
        // Rounded up to whole bytes: a character 10 wide takes 2 bytes a row.
        const int rowBytes = (characterWidth + 7) / 8;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < characterWidth; ++column) {
                // The 1 skips the width byte. For a character 10 wide, row 3 and column 9 lie in
                // byte 1 + 3 * 2 + 1 = 8, under the mask 0x80 >> 1 = 0x40.
                const GLubyte byte = face[1 + row * rowBytes + column / 8];
                if (byte & (0x80 >> (column % 8))) {
                    bits[static_cast<size_t>(row) * width + x + column] = 255;
                }
            }
        }
        x += characterWidth;
    }
    // A reference, so the step at the end moves the stored raster position and the next string
    // continues where this one stopped. The origin shifts only the drawing, not that position.
    WebRaster& raster = webRaster();
    drawBits(bits, width, height, raster.x - f->xorig, raster.y - f->yorig, raster.colour);
    raster.x += static_cast<float>(width);
}
