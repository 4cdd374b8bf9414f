#include "window/live_parameters.h"

#include "window/live_uniforms.h"

#include "gpu/gl_proc_address.h"
#include "gpu/gpu.h"

namespace {

// The targets of the one other map size in use, made when it is first asked for and released
// when another is.
ShadowTargets otherTargets;

// The demo never releases its targets, so its table of entry points has no call for it.
void release(const ShadowTargets& targets) {
    static const auto deleteFramebuffers =
        reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(glProcAddress("glDeleteFramebuffersEXT"));
    const GLuint framebuffers[] = {targets.lightFbo, targets.blurFbo};
    deleteFramebuffers(2, framebuffers);
    const GLuint textures[] = {targets.lightDepthTexture, targets.momentTexture,
                               targets.blurTexture};
    glDeleteTextures(3, textures);
}

bool sameSize(ShadowMapSize a, ShadowMapSize b) {
    return a.width == b.width && a.height == b.height;
}

}  // namespace

ShadowPasses useShadowParameters(const ShadowParameters& parameters) {
    setParameterUniforms(parameters);
    const ShadowMapSize map = mapSize(parameters);
    const bool blur = blurReach(parameters) > 0.0;
    ShadowPasses passes = demoShadowPasses();
    passes.blur = blur;
    if (sameSize(map, kShadowMapSize)) return passes;
    if (!sameSize(map, otherTargets.map)) {
        if (otherTargets.map.width > 0) release(otherTargets);
        otherTargets = createShadowTargets(map);
    }
    passes.targets = otherTargets;
    return passes;
}
