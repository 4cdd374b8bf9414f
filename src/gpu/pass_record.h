#pragma once

#include "gpu/gl_entry_points.h"

#include <array>
#include <vector>

// Every pass of a frame is one PassRecord, applied by applyPass, the one owner of the GL state
// that passes hand on: nothing else binds a framebuffer, a program or a texture or sets the
// viewport while a frame is drawn.
//
// To write a pass: fill in what it draws into and with (its framebuffer and viewport, what it
// clears, its program and uniforms, its textures and their units, its matrices, what it turns
// on or off), list in steps the steps that set them in the order the pass makes its calls,
// call applyPass, then draw. applyPass makes the calls of the listed steps, in that order, and
// no others. A field whose step is not listed is not touched: it carries on from the pass
// before, as the program, the active unit and the screen frame's matrices do from the first
// blur pass to the second.
//
//     PassRecord pass;
//     pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::clear,
//                   PassStep::program, PassStep::uniforms, PassStep::textures};
//     pass.framebuffer = target.fbo;
//     pass.viewport = {0, 0, target.width, target.height};
//     pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
//     pass.program = program;
//     pass.uniforms = {uniformInt(sourceLoc, 0), uniformFloat2(texelLoc, 1.0f / w, 0.0f)};
//     pass.textures = {{0, sourceTexture}};
//     applyPass(pass);
//     drawScreenQuad();

// A rectangle of pixels from the target's lower-left corner; empty when either side is 0.
struct PixelRectangle {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
};

// One uniform of the pass's program, set with glUniform1iARB, glUniform1fARB or glUniform2fARB.
struct PassUniform {
    enum class Kind { int1, float1, float2 };
    GLint location = -1;
    Kind kind = Kind::int1;
    GLint integer = 0;
    GLfloat x = 0.0f;
    GLfloat y = 0.0f;
};

PassUniform uniformInt(GLint location, GLint value);
PassUniform uniformFloat(GLint location, GLfloat value);
PassUniform uniformFloat2(GLint location, GLfloat x, GLfloat y);

// A texture bound to GL_TEXTURE_2D on a unit. The unit is made active first unless the record
// says it already is: what came before left it active, and the pass binds without selecting.
// Making a target binds its texture on whichever unit is active, as {0, texture, true}.
struct PassTexture {
    int unit = 0;
    GLuint texture = 0;
    bool unitAlreadyActive = false;
};

// The projection and the view a pass loads, each from the identity: a perspective
// (gluPerspective's field of view in degrees, aspect, near and far) or an orthographic frame
// (glOrtho's left, right, bottom, top, near and far); then the view from eye to target with y
// up (gluLookAt), or the identity. Leaves the matrix mode at GL_MODELVIEW.
struct PassMatrices {
    enum class Projection { perspective, orthographic };
    Projection projection = Projection::perspective;
    std::array<double, 6> frame{};
    bool lookAt = false;
    std::array<double, 3> eye{};
    std::array<double, 3> target{};
};

// The steps of applying a record, each setting the fields named beside it.
enum class PassStep {
    framebuffer,  // framebuffer: glBindFramebufferEXT; 0 is the window's
    viewport,     // viewport: glViewport
    clear,        // clear: glClear with that mask
    program,      // program: glUseProgramObjectARB; 0 is the fixed pipeline
    uniforms,     // uniforms, in their order, on the program in use
    textures,     // textures, in their order
    matrices,     // matrices
    capabilities  // enable, then disable: glEnable and glDisable of each, in their order
};

struct PassRecord {
    std::vector<PassStep> steps;
    GLuint framebuffer = 0;
    PixelRectangle viewport{};
    GLbitfield clear = 0;
    GLhandleARB program = 0;
    std::vector<PassUniform> uniforms;
    std::vector<PassTexture> textures;
    PassMatrices matrices{};
    std::vector<GLenum> enable;
    std::vector<GLenum> disable;
};

// Makes the record's listed steps' calls, in the order listed.
void applyPass(const PassRecord& pass);

// Records of one step: for what a pass changes part-way through, what it puts back when it
// ends, and the bindings that making a target needs.
PassRecord framebufferRecord(GLuint framebuffer);
PassRecord programRecord(GLhandleARB program);
PassRecord textureRecord(PassTexture texture);
