#include "shadow/moment_blur.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "shadow/screen_frame.h"

namespace {

// Along x, into the half-size target: sampled at half size, the moment texture is read from
// level 1, which the light pass has just rebuilt. ScaleU is one texel of the target's width.
PassRecord blurAlongXRecord(const ShadowPasses& passes) {
    const ShadowPrograms& r = passes.programs;
    const ShadowTargets& targets = passes.targets;
    const int blurWidth = targets.map.width / 2;
    const int blurHeight = targets.map.height / 2;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::clear,    PassStep::viewport, PassStep::program,
                  PassStep::uniforms,    PassStep::textures, PassStep::matrices};
    pass.framebuffer = targets.blurFbo;
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.viewport = {0, 0, blurWidth, blurHeight};
    pass.program = r.blurProgram;
    pass.uniforms = {uniformFloat2(r.scaleULoc, 1.0f / static_cast<float>(blurWidth), 0.0f),
                     uniformInt(r.textureSourceLoc, 0)};
    pass.textures = {{0, targets.momentTexture}};
    pass.matrices = screenFrameMatrices();
    return pass;
}

// Along y, back into level 0 of the moment texture, with the first pass's program, unit and
// matrices; ScaleU is one texel of the shadow map's height. The depth cleared to 1 lets the
// quad through the depth test.
PassRecord blurAlongYRecord(const ShadowPasses& passes) {
    const ShadowPrograms& r = passes.programs;
    const ShadowTargets& targets = passes.targets;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::clear, PassStep::viewport, PassStep::uniforms,
                  PassStep::textures};
    pass.framebuffer = targets.lightFbo;
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.viewport = {0, 0, targets.map.width, targets.map.height};
    pass.uniforms = {
        uniformFloat2(r.scaleULoc, 0.0f, 1.0f / static_cast<float>(targets.map.height))};
    pass.textures = {{0, targets.blurTexture, true}};
    return pass;
}

}  // namespace

void blurMomentTexture() { blurMomentTexture(demoShadowPasses()); }

void blurMomentTexture(const ShadowPasses& passes) {
    applyPass(blurAlongXRecord(passes));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTranslated(0.0, 0.0, -5.0);
    drawScreenQuad();

    applyPass(blurAlongYRecord(passes));
    drawScreenQuad();
}
