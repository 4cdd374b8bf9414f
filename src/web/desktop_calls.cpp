// Desktop GL calls that WebGL 2 has in another form or not at all: the texture formats it
// cannot render into or clamp with, reading a texture back, drawing pixels at the raster
// position, and the driver's strings.

#include "web/web_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>
#include <string>
#include <utility>

extern "C" {
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels);
void emscripten_glTexParameteri(GLenum target, GLenum pname, GLint param);
void emscripten_glTexParameterf(GLenum target, GLenum pname, GLfloat param);
const GLubyte* emscripten_glGetString(GLenum name);
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* pixels);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glHint(GLenum target, GLenum mode);
}

namespace {

// Each texture's level-0 size, for reading it back.
std::map<GLint, std::pair<GLsizei, GLsizei>> textureSizes;

int activeUnit = 0;

GLint boundTexture() { return static_cast<GLint>(webBoundTexture(activeUnit)); }

// GL_CLAMP is clamped to the edge, and the texture marked for the shaders to add the border.
GLint clampedWrap(GLenum pname, GLint wrap) {
    if (pname != GL_TEXTURE_WRAP_S && pname != GL_TEXTURE_WRAP_T) return wrap;
    webRecordBorderClamp(static_cast<GLuint>(boundTexture()), wrap == GL_CLAMP);
    return wrap == GL_CLAMP ? GL_CLAMP_TO_EDGE : wrap;
}

// Where glRasterPos last put the raster position, in window coordinates.
struct RasterPosition {
    float x = 0.0f;
    float y = 0.0f;
    float ndcDepth = 0.0f;
};

RasterPosition raster;

struct PictureDrawing {
    GLuint program = 0;
    GLuint texture = 0;
    GLuint buffer = 0;
};

PictureDrawing pictureDrawing;

const char* const kPictureVertexText =
    "#version 300 es\n"
    "in vec4 velmoraVertex;\n"
    "in vec4 velmoraMultiTexCoord0;\n"
    "out vec2 texCoord;\n"
    "void main() {\n"
    "    texCoord = velmoraMultiTexCoord0.xy;\n"
    "    gl_Position = velmoraVertex;\n"
    "}\n";
const char* const kPictureFragmentText =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D picture;\n"
    "in vec2 texCoord;\n"
    "out vec4 fragmentColour;\n"
    "void main() { fragmentColour = vec4(texture(picture, texCoord).rgb, 1.0); }\n";

}  // namespace

extern "C" {

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    if (level == 0) textureSizes[boundTexture()] = {width, height};
    if (internalformat == GL_DEPTH_COMPONENT) {
        emscripten_glTexImage2D(target, level, GL_DEPTH_COMPONENT24, width, height, border,
                                GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        return;
    }
    // RGB32F cannot be drawn into: its fourth channel is the price of rendering into it.
    if (internalformat == GL_RGB32F_ARB && pixels == nullptr) {
        emscripten_glTexImage2D(target, level, GL_RGBA32F, width, height, border, GL_RGBA, GL_FLOAT,
                                nullptr);
        return;
    }
    emscripten_glTexImage2D(target, level, internalformat, width, height, border, format, type,
                            pixels);
}

void glActiveTexture(GLenum unit) {
    activeUnit = static_cast<int>(unit - GL_TEXTURE0);
    webSetActiveTextureUnit(activeUnit);
    emscripten_glActiveTexture(unit);
}

void glBindTexture(GLenum target, GLuint texture) {
    if (target == GL_TEXTURE_2D) webRecordTextureBinding(activeUnit, texture);
    emscripten_glBindTexture(target, texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    emscripten_glTexParameteri(target, pname, clampedWrap(pname, param));
}

void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    if (pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) {
        emscripten_glTexParameteri(target, pname, clampedWrap(pname, static_cast<GLint>(param)));
        return;
    }
    emscripten_glTexParameterf(target, pname, param);
}

void glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
    if (target != GL_TEXTURE_2D || type != GL_FLOAT) return;
    const auto size = textureSizes.find(boundTexture());
    if (size == textureSizes.end()) return;
    const GLsizei width = std::max(1, size->second.first >> level);
    const GLsizei height = std::max(1, size->second.second >> level);
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    static GLuint readFramebuffer = 0;
    if (readFramebuffer == 0) glGenFramebuffers(1, &readFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<GLuint>(size->first), level);
    std::vector<float> rgba(4 * static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, rgba.data());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    const size_t channels = format == GL_RGB ? 3 : 4;
    float* out = static_cast<float*>(pixels);
    for (size_t texel = 0; texel < rgba.size() / 4; ++texel) {
        for (size_t c = 0; c < channels; ++c) out[texel * channels + c] = rgba[texel * 4 + c];
    }
}

// WebGL reads the window's pixels as RGBA; the desktop's RGB rows are packed from them, with
// the pack alignment of 1 that the callers set.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* pixels) {
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE) {
        emscripten_glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    std::vector<unsigned char> rgba(4 * static_cast<size_t>(width) * height);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    unsigned char* out = static_cast<unsigned char*>(pixels);
    for (size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
        for (size_t c = 0; c < 3; ++c) out[pixel * 3 + c] = rgba[pixel * 4 + c];
    }
}

void glRasterPos2i(GLint x, GLint y) {
    const WebMatrix mvp = webMultiply(webProjection(), webModelview());
    const float clip[4] = {mvp[0] * x + mvp[4] * y + mvp[12], mvp[1] * x + mvp[5] * y + mvp[13],
                           mvp[2] * x + mvp[6] * y + mvp[14], mvp[3] * x + mvp[7] * y + mvp[15]};
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    raster.x = viewport[0] + (clip[0] / clip[3] + 1.0f) * 0.5f * viewport[2];
    raster.y = viewport[1] + (clip[1] / clip[3] + 1.0f) * 0.5f * viewport[3];
    raster.ndcDepth = clip[2] / clip[3];
}

// The pixels as a texture on a quad over the window's pixels from the raster position, one
// texel a pixel, at the raster position's depth.
void glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
    PictureDrawing& d = pictureDrawing;
    if (d.program == 0) {
        d.program = webBuildOwnProgram(kPictureVertexText, kPictureFragmentText);
        glGenTextures(1, &d.texture);
        glGenBuffers(1, &d.buffer);
    }
    const int callerUnit = activeUnit;
    glActiveTexture(GL_TEXTURE0);
    const GLint previousTexture = boundTexture();
    glBindTexture(GL_TEXTURE_2D, d.texture);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint internalFormat = format == GL_RGB ? GL_RGB8 : GL_RGBA8;
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type,
                            pixels);

    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto ndcX = [&viewport](float x) { return 2.0f * (x - viewport[0]) / viewport[2] - 1.0f; };
    auto ndcY = [&viewport](float y) { return 2.0f * (y - viewport[1]) / viewport[3] - 1.0f; };
    const float left = ndcX(raster.x), right = ndcX(raster.x + width);
    const float bottom = ndcY(raster.y), top = ndcY(raster.y + height);
    const float z = raster.ndcDepth;
    const float corners[] = {left, bottom, z, 0, 0, right, bottom, z, 1, 0,
                             left, top,    z, 0, 1, right, top,    z, 1, 1};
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
    glUniform1i(glGetUniformLocation(d.program, "picture"), 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glUseProgram(webCurrentProgram());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + callerUnit));
}

// WebGL 2 with both float extensions, which the window insists on, gives all that the
// desktop's checks ask for, under these names.
const GLubyte* glGetString(GLenum name) {
    static const std::string version =
        std::string("2.1, the desktop calls over ") +
        reinterpret_cast<const char*>(emscripten_glGetString(GL_VERSION));
    switch (name) {
        case GL_EXTENSIONS:
            return reinterpret_cast<const GLubyte*>(
                "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_vertex_shader "
                "GL_ARB_fragment_shader GL_EXT_framebuffer_object GL_ARB_texture_float "
                "GL_ARB_shader_texture_lod");
        case GL_VERSION:
            return reinterpret_cast<const GLubyte*>(version.c_str());
        case GL_SHADING_LANGUAGE_VERSION:
            return reinterpret_cast<const GLubyte*>("1.20, translated to GLSL ES 3.00");
        default:
            return emscripten_glGetString(name);
    }
}

// WebGL interpolates with perspective always, and has no such hint.
void glHint(GLenum target, GLenum mode) {
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) return;
    emscripten_glHint(target, mode);
}

}  // extern "C"
