/*
 * Turns a PassRecord into GL calls: applyPass walks the listed steps and applyStep makes each
 * one's calls from the matching fields, passing uniforms, textures and matrices to helpers. No
 * state is kept here besides GL's own, so what one record binds stays bound for the next. The
 * builders at the end make uniforms and one-step records, leaving the fields that their kind or
 * step doesn't read at their defaults.
 */
#include "gpu/pass_record.h"

#include <GL/glu.h>

namespace {

// The kind must match the shader's declaration: a sampler takes int1, and GL refuses a float call
// on it. GL silently ignores a location of -1, so a uniform that the linked program doesn't use
// does no harm.
void setUniform(const PassUniform& uniform) {
    switch (uniform.kind) {
        case PassUniform::Kind::int1:
            glEntryPoints.glUniform1iARB(uniform.location, uniform.integer);
            break;
        case PassUniform::Kind::float1:
            glEntryPoints.glUniform1fARB(uniform.location, uniform.x);
            break;
        case PassUniform::Kind::float2:
            glEntryPoints.glUniform2fARB(uniform.location, uniform.x, uniform.y);
            break;
    }
}

void bindTexture(const PassTexture& texture) {
    if (!texture.unitAlreadyActive) {
        // Unit enums are consecutive, so unit 7 is GL_TEXTURE0_ARB + 7. The unit stays active
        // afterwards, which a later unitAlreadyActive texture relies on.
        glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(texture.unit));
    }
    glBindTexture(GL_TEXTURE_2D, texture.texture);
}

void loadMatrices(const PassMatrices& matrices) {
    const std::array<double, 6>& f = matrices.frame;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (matrices.projection == PassMatrices::Projection::perspective) {
        // A perspective reads the first four numbers of frame and ignores the last two.
        gluPerspective(f[0], f[1], f[2], f[3]);
    } else {
        glOrtho(f[0], f[1], f[2], f[3], f[4], f[5]);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (matrices.lookAt) {
        const std::array<double, 3>& e = matrices.eye;
        const std::array<double, 3>& t = matrices.target;
        // The fixed up vector means eye and target must not lie on one vertical line, where
        // gluLookAt finds no sideways direction.
        gluLookAt(e[0], e[1], e[2], t[0], t[1], t[2], 0.0, 1.0, 0.0);
    }
}

void applyStep(const PassRecord& pass, PassStep step) {
    switch (step) {
        case PassStep::framebuffer:
            glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pass.framebuffer);
            break;
        case PassStep::viewport:
            glViewport(pass.viewport.left, pass.viewport.bottom, pass.viewport.width,
                       pass.viewport.height);
            break;
        case PassStep::clear:
            // glClear ignores the viewport and clears the framebuffer bound at this moment, so the
            // framebuffer step has to be listed earlier.
            glClear(pass.clear);
            break;
        case PassStep::program:
            glEntryPoints.glUseProgramObjectARB(pass.program);
            break;
        case PassStep::uniforms:
            for (const PassUniform& uniform : pass.uniforms) setUniform(uniform);
            break;
        case PassStep::textures:
            for (const PassTexture& texture : pass.textures) bindTexture(texture);
            break;
        case PassStep::matrices:
            loadMatrices(pass.matrices);
            break;
        case PassStep::capabilities:
            for (GLenum capability : pass.enable) glEnable(capability);
            // Disabling comes second, so a capability named in both lists ends up off.
            for (GLenum capability : pass.disable) glDisable(capability);
            break;
    }
}

}  // namespace

PassUniform uniformInt(GLint location, GLint value) {
    PassUniform uniform;
    uniform.location = location;
    uniform.kind = PassUniform::Kind::int1;
    uniform.integer = value;
    return uniform;
}

PassUniform uniformFloat(GLint location, GLfloat value) {
    PassUniform uniform;
    uniform.location = location;
    uniform.kind = PassUniform::Kind::float1;
    uniform.x = value;
    return uniform;
}

PassUniform uniformFloat2(GLint location, GLfloat x, GLfloat y) {
    PassUniform uniform;
    uniform.location = location;
    uniform.kind = PassUniform::Kind::float2;
    uniform.x = x;
    uniform.y = y;
    return uniform;
}

void applyPass(const PassRecord& pass) {
    for (PassStep step : pass.steps) applyStep(pass, step);
}

PassRecord framebufferRecord(GLuint framebuffer) {
    PassRecord pass;
    pass.steps = {PassStep::framebuffer};
    pass.framebuffer = framebuffer;
    return pass;
}

PassRecord programRecord(GLhandleARB program) {
    PassRecord pass;
    pass.steps = {PassStep::program};
    pass.program = program;
    return pass;
}

PassRecord textureRecord(PassTexture texture) {
    PassRecord pass;
    pass.steps = {PassStep::textures};
    pass.textures = {texture};
    return pass;
}
