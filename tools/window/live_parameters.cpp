#include "window/live_parameters.h"

#include "window/live_uniforms.h"

#include "gpu/gl_proc_address.h"
#include "gpu/gpu.h"

namespace {

// The names of one set of shadow targets, as renderResources holds them.
struct ShadowTargets {
    ShadowMapSize map{0, 0};
    GLuint lightFbo = 0;
    GLuint blurFbo = 0;
    GLuint lightDepthTexture = 0;
    GLuint momentTexture = 0;
    GLuint blurTexture = 0;
};

ShadowTargets demoTargets;
ShadowTargets otherTargets;

ShadowTargets targetsInUse(ShadowMapSize map) {
    const RenderResources& r = renderResources;
    return {map, r.lightFbo, r.blurFbo, r.lightDepthTexture, r.momentTexture, r.blurTexture};
}

void putInUse(const ShadowTargets& targets) {
    RenderResources& r = renderResources;
    r.lightFbo = targets.lightFbo;
    r.blurFbo = targets.blurFbo;
    r.lightDepthTexture = targets.lightDepthTexture;
    r.momentTexture = targets.momentTexture;
    r.blurTexture = targets.blurTexture;
}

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

void keepDemoShadowTargets() { demoTargets = targetsInUse(kShadowMapSize); }

ShadowPasses useShadowParameters(const ShadowParameters& parameters) {
    setParameterUniforms(parameters);
    const ShadowMapSize map = mapSize(parameters);
    if (sameSize(map, kShadowMapSize)) {
        putInUse(demoTargets);
    } else if (sameSize(map, otherTargets.map)) {
        putInUse(otherTargets);
    } else {
        if (otherTargets.map.width > 0) release(otherTargets);
        createShadowTargets(map);
        otherTargets = targetsInUse(map);
    }
    return {map, blurReach(parameters) > 0.0};
}
