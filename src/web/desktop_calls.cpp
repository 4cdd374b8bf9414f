// Desktop GL calls that WebGL 2 has in another form: the texture formats it cannot render
// into or clamp with, the window's pixels read as RGB, and the driver's strings.

#include "web/web_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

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
void emscripten_glEnable(GLenum capability);
void emscripten_glDisable(GLenum capability);
}

namespace {

int activeUnit = 0;

GLint boundTexture() { return static_cast<GLint>(webBoundTexture(activeUnit)); }

// GL_CLAMP is clamped to the edge, and the texture marked for the shaders to add the border.
GLint clampedWrap(GLenum pname, GLint wrap) {
    if (pname != GL_TEXTURE_WRAP_S && pname != GL_TEXTURE_WRAP_T) return wrap;
    webRecordBorderClamp(static_cast<GLuint>(boundTexture()), wrap == GL_CLAMP);
    return wrap == GL_CLAMP ? GL_CLAMP_TO_EDGE : wrap;
}

}  // namespace

extern "C" {

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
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

// Texturing is the fixed function's, which WebGL has not: it is kept for the draws.
void glEnable(GLenum capability) {
    if (capability == GL_TEXTURE_2D) {
        webSetFixedTexturing(true);
        return;
    }
    emscripten_glEnable(capability);
}

void glDisable(GLenum capability) {
    if (capability == GL_TEXTURE_2D) {
        webSetFixedTexturing(false);
        return;
    }
    emscripten_glDisable(capability);
}

// WebGL interpolates with perspective always, and has no such hint.
void glHint(GLenum target, GLenum mode) {
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) return;
    emscripten_glHint(target, mode);
}

}  // extern "C"
