/*
 * Allocates the textures and framebuffers that the shadow passes draw through: a light framebuffer
 * that takes depth and moments at map size, and a blur framebuffer at half that size. The moment
 * texture is written by the light pass, read by the blur's first pass and written again by its
 * second, so the two framebuffers take turns as source and target. It needs a current GL context
 * with the extension entry points already loaded.
 */
#include "gpu/gpu.h"

#include <cstdio>

namespace {

// Acts on whatever texture is bound to GL_TEXTURE_2D on the active unit, so the bind has to come
// first.
void setTextureSampling(GLint minFilter, GLint magFilter, GLfloat wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Checks the framebuffer bound at that moment, so it must run before the unbind. An incomplete one
// is only printed; creation carries on.
void reportIncompleteFramebuffer(const char* message) {
    if (glEntryPoints.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) !=
        GL_FRAMEBUFFER_COMPLETE_EXT) {
        std::printf("%s", message);
    }
}

}  // namespace

void createShadowTargets() { renderResources.demoTargets = createShadowTargets(kShadowMapSize); }

ShadowTargets createShadowTargets(ShadowMapSize map) {
    ShadowTargets r;
    r.map = map;
    glGenTextures(1, &r.lightDepthTexture);
    glBindTexture(GL_TEXTURE_2D, r.lightDepthTexture);
    setTextureSampling(GL_NEAREST, GL_NEAREST, GL_CLAMP);
    // The null pointer reserves storage without filling it, so the unsigned byte type describes no
    // data and does not set the depth precision.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, map.width, map.height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The moment texture's mipmaps feed the blur's first pass, which reads it at half size,
    // that is level 1, and nothing reads further down. Each level costs the driver a
    // render pass of its own every frame, so the chain stops at level 1.
    glGenTextures(1, &r.momentTexture);
    glBindTexture(GL_TEXTURE_2D, r.momentTexture);
    setTextureSampling(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Set before glGenerateMipmapEXT, which builds no level beyond this one. The mipmapped
    // minification filter then counts the texture complete with just these levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMomentMipmapLevels - 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F_ARB, map.width, map.height, 0, GL_RGB, GL_FLOAT,
                 nullptr);
    glEntryPoints.glGenerateMipmapEXT(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);

    glEntryPoints.glGenFramebuffersEXT(1, &r.lightFbo);
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, r.lightFbo);
    glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                            GL_TEXTURE_2D, r.lightDepthTexture, 0);
    glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                            GL_TEXTURE_2D, r.momentTexture, 0);
    reportIncompleteFramebuffer(
        "GL_FRAMEBUFFER_COMPLETE_EXT failed for shadowmap FBO, CANNOT use FBO\n");
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    glEntryPoints.glGenFramebuffersEXT(1, &r.blurFbo);
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, r.blurFbo);
    glGenTextures(1, &r.blurTexture);
    glBindTexture(GL_TEXTURE_2D, r.blurTexture);
    setTextureSampling(GL_LINEAR, GL_LINEAR, GL_CLAMP);
    // Integer halves, as the blur's viewport computes them: a 512 x 384 map gives 256 x 192.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F_ARB, map.width / 2, map.height / 2, 0, GL_RGB,
                 GL_FLOAT, nullptr);
    // With no depth attachment, the depth test always passes while this framebuffer is bound.
    glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                            GL_TEXTURE_2D, r.blurTexture, 0);
    reportIncompleteFramebuffer(
        "GL_FRAMEBUFFER_COMPLETE_EXT failed for blur FBO, CANNOT use FBO\n");
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return r;
}
