// glPushAttrib and glPopAttrib for the groups the tools save around what they draw over the
// frame, and the client's vertex arrays, which the web build does not keep: its draws set
// their own buffers each time.

#include "web/web_gl.h"

#include <GL/gl.h>

#include <array>
#include <vector>

namespace {

// Bindings on units 0 to 7 are saved and restored; a higher unit's is not kept.
constexpr int kTextureUnits = 8;

// One push's snapshot of all the groups handled here. The mask is stored with it and decides at
// the pop which fields are put back.
struct SavedAttributes {
    GLbitfield mask = 0;
    std::array<float, 4> colour{};
    bool depthTest = false;
    bool cullFace = false;
    bool blend = false;
    bool scissorTest = false;
    bool texturing = false;
    int activeUnit = 0;
    std::array<GLuint, kTextureUnits> textures{};
    GLint textureEnvironment = GL_MODULATE;
    std::array<GLfloat, 4> clearColour{};
    // In the order glBlendFuncSeparate takes them: source and destination for colour, then source
    // and destination for alpha.
    std::array<GLint, 4> blendFunction{};
    std::array<GLint, 4> scissorBox{};
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 2> depthRange{};
    GLenum matrixMode = GL_MODELVIEW;
};

// The newest push is at the back, so nested pushes unwind in reverse order. The depth has no fixed
// limit.
std::vector<SavedAttributes> saved;

void setEnabled(GLenum capability, bool enabled) {
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

}  // namespace

extern "C" {

// Reads every field whatever the mask says, so even a push for one group costs the full round of
// queries. The fixed-function state, which OpenGL ES 3 does not have, comes from the web layer's
// own calls.
void glPushAttrib(GLbitfield mask) {
    SavedAttributes s;
    s.mask = mask;
    s.colour = webCurrentColour();
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.blend = glIsEnabled(GL_BLEND);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    s.texturing = webFixedTexturing();
    s.activeUnit = webActiveTextureUnit();
    for (int unit = 0; unit < kTextureUnits; ++unit) s.textures[unit] = webBoundTexture(unit);
    s.textureEnvironment = webTextureEnvironment();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour.data());
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendFunction[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendFunction[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendFunction[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendFunction[3]);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox.data());
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    glGetFloatv(GL_DEPTH_RANGE, s.depthRange.data());
    s.matrixMode = webMatrixMode();
    saved.push_back(s);
}

void glPopAttrib() {
    // A pop without a matching push changes nothing.
    if (saved.empty()) return;
    // A copy, not a reference, because pop_back destroys the entry.
    const SavedAttributes s = saved.back();
    saved.pop_back();
    // Each group is put back only if its bit was in the push's mask. A bit without a branch here
    // restores nothing: the depth test, for one, comes back with GL_ENABLE_BIT and not with
    // GL_DEPTH_BUFFER_BIT.
    if (s.mask & GL_CURRENT_BIT) glColor4f(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
    if (s.mask & GL_ENABLE_BIT) {
        setEnabled(GL_DEPTH_TEST, s.depthTest);
        setEnabled(GL_CULL_FACE, s.cullFace);
        setEnabled(GL_BLEND, s.blend);
        setEnabled(GL_SCISSOR_TEST, s.scissorTest);
        setEnabled(GL_TEXTURE_2D, s.texturing);
    }
    if (s.mask & GL_TEXTURE_BIT) {
        // glBindTexture acts on the active unit, so each unit is selected in turn. The loop ends
        // with unit 7 active, which is why the saved unit is selected after it.
        for (int unit = 0; unit < kTextureUnits; ++unit) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, s.textures[unit]);
        }
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + s.activeUnit));
        setEnabled(GL_TEXTURE_2D, s.texturing);
        webSetTextureEnvironment(s.textureEnvironment);
    }
    if (s.mask & GL_COLOR_BUFFER_BIT) {
        glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
        // Blending belongs to this group and to GL_ENABLE_BIT, as in desktop GL, so a push with
        // either bit brings it back. The scissor test below is shared in the same way.
        setEnabled(GL_BLEND, s.blend);
        glBlendFuncSeparate(
            static_cast<GLenum>(s.blendFunction[0]), static_cast<GLenum>(s.blendFunction[1]),
            static_cast<GLenum>(s.blendFunction[2]), static_cast<GLenum>(s.blendFunction[3]));
    }
    if (s.mask & GL_SCISSOR_BIT) {
        setEnabled(GL_SCISSOR_TEST, s.scissorTest);
        glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
    }
    if (s.mask & GL_VIEWPORT_BIT) {
        glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        // The depth range is part of the viewport group, so it needs no bit of its own.
        glDepthRangef(s.depthRange[0], s.depthRange[1]);
    }
    if (s.mask & GL_TRANSFORM_BIT) glMatrixMode(s.matrixMode);
}

// Both client calls do nothing, so they touch neither the stack above nor its order.
void glPushClientAttrib(GLbitfield) {}

void glPopClientAttrib() {}

}  // extern "C"
