#pragma once

// The desktop GL that the browser's WebGL 2 lacks, kept by the program: the matrix stacks, the
// current colour, normal and texture coordinates, light 0's position, and drawing from them.
// Every draw hands the matrices and the light to the program in use as uniforms of the names
// the translated shaders read (shader_text.h), and its vertices as the attributes at the
// locations bound before each link.

#include <GLES3/gl3.h>

#include <array>
#include <vector>

using WebMatrix = std::array<float, 16>;  // column-major, as GL reads matrices

// The attribute locations of the translated shaders' inputs.
enum WebAttribute : GLuint {
    kVertexAttribute,
    kNormalAttribute,
    kColourAttribute,
    kTexCoordAttribute
};

// One vertex as glBegin and glEnd collect it: position, normal, colour, texture coordinates.
struct WebVertex {
    std::array<float, 4> position;
    std::array<float, 3> normal;
    std::array<float, 4> colour;
    std::array<float, 4> texCoord;
};

// The current values that the immediate calls and the solids draw with.
const std::array<float, 4>& webCurrentColour();

// The top of the modelview and of the projection stack.
const WebMatrix& webModelview();
const WebMatrix& webProjection();
WebMatrix webMultiply(const WebMatrix& a, const WebMatrix& b);

// The texture unit that glActiveTextureARB chose, whose texture matrix glMatrixMode(GL_TEXTURE)
// works on.
void webSetActiveTextureUnit(int unit);

// The texture bound on each unit, as glActiveTexture and glBindTexture leave them, and whether
// the desktop would clamp it to its border (GL_CLAMP), which WebGL lacks.
void webRecordTextureBinding(int unit, GLuint texture);
void webRecordBorderClamp(GLuint texture, bool clamped);
GLuint webBoundTexture(int unit);

// A sampler uniform's texture unit, as the caller set it in its current program.
void webRecordIntUniform(GLint location, GLint value);

// The program the caller made current, 0 for the fixed function.
void webSetCurrentProgram(GLuint program);
GLuint webCurrentProgram();

// Makes the program about to draw current, with the matrices and the light as its uniforms:
// the caller's program, or for the fixed function one that draws the colour attribute.
void webPrepareDraw();
// Puts the caller's program back after webPrepareDraw.
void webFinishDraw();

// Draws vertices as triangles (GL_QUADS split in two) with the current state.
void webDrawVertices(GLenum mode, const std::vector<WebVertex>& vertices);

// Whether the fixed function textures what it draws from unit 0 (glEnable(GL_TEXTURE_2D)),
// and how: GL_REPLACE or GL_MODULATE.
void webSetFixedTexturing(bool enabled);
void webSetTextureEnvironment(GLint mode);
bool webFixedTexturing();
GLint webTextureEnvironment();

// glMatrixMode's mode, and the unit glActiveTexture chose, counted from 0.
GLenum webMatrixMode();
int webActiveTextureUnit();

// The raster position in window coordinates and the colour that was current when glRasterPos
// set it, where glutBitmapString draws.
struct WebRaster {
    float x = 0.0f;
    float y = 0.0f;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
};
WebRaster& webRaster();

// A program from GLSL ES 3.00 texts with the attribute locations bound, for what the layer
// draws itself.
GLuint webBuildOwnProgram(const char* vertexText, const char* fragmentText);

// Binds the attribute locations into a program before it is linked.
void webBindAttributeLocations(GLuint program);
