#include "shadow/moment_blur.h"

#include "gpu/gpu.h"
#include "shadow/screen_frame.h"

void blurMomentTexture() { blurMomentTexture(kShadowMapSize); }

void blurMomentTexture(ShadowMapSize map) {
    const RenderResources& r = renderResources;
    const int blurWidth = map.width / 2;
    const int blurHeight = map.height / 2;

    // Along x, into the half-size target: sampled at half size, the moment texture is read
    // from level 1, which the light pass has just rebuilt. ScaleU is one texel of the
    // target's width.
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, r.blurFbo);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, blurWidth, blurHeight);
    glEntryPoints.glUseProgramObjectARB(r.blurProgram);
    glEntryPoints.glUniform2fARB(r.scaleULoc, 1.0f / static_cast<float>(blurWidth), 0.0f);
    glEntryPoints.glUniform1iARB(r.textureSourceLoc, 0);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, r.momentTexture);
    setScreenOrtho();
    glTranslated(0.0, 0.0, -5.0);
    drawScreenQuad();

    // Along y, back into level 0 of the moment texture; ScaleU is one texel of the shadow
    // map's height. The depth cleared to 1 lets the quad through the depth test.
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, r.lightFbo);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, map.width, map.height);
    glEntryPoints.glUniform2fARB(r.scaleULoc, 0.0f, 1.0f / static_cast<float>(map.height));
    glBindTexture(GL_TEXTURE_2D, r.blurTexture);
    drawScreenQuad();
}
