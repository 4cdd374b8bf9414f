#include "shadow/light_pass.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/spot_mask.h"

Matrix4d lightProjectionSnapshot;
Matrix4d lightModelviewSnapshot;

Matrix4d biasMatrix() {
    return {0.5, 0.0, 0.0, 0.0,  //
            0.0, 0.5, 0.0, 0.0,  //
            0.0, 0.0, 0.5, 0.0,  //
            0.5, 0.5, 0.5, 1.0};
}

void loadLightTextureMatrix() {
    glGetDoublev(GL_MODELVIEW_MATRIX, lightModelviewSnapshot.data());
    glGetDoublev(GL_PROJECTION_MATRIX, lightProjectionSnapshot.data());

    // The light-space matrix stays on the shadow unit's texture matrix until the next light
    // pass: the camera pass's vertex shader reads it there.
    glMatrixMode(GL_TEXTURE);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glLoadIdentity();
    glLoadMatrixd(biasMatrix().data());
    glMultMatrixd(lightProjectionSnapshot.data());
    glMultMatrixd(lightModelviewSnapshot.data());
    glMatrixMode(GL_MODELVIEW);
}

namespace {

// Into the moment texture, through the moment store, from the light.
PassRecord lightPassRecord(const ShadowPasses& passes) {
    const ShadowTargets& targets = passes.targets;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::program,  PassStep::viewport,
                  PassStep::clear,       PassStep::matrices, PassStep::capabilities};
    pass.framebuffer = targets.lightFbo;
    pass.program = passes.programs.momentStoreProgram;
    pass.viewport = {0, 0, targets.map.width, targets.map.height};
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.matrices = perspectiveViewMatrices(lightPosition[0], lightPosition[1], lightPosition[2],
                                            lightTarget[0], lightTarget[1], lightTarget[2]);
    pass.enable = {GL_CULL_FACE};
    return pass;
}

// The mipmaps' rebuild reads the moment texture on the shadow unit, which
// loadLightTextureMatrix has left active.
PassRecord mipmapRecord(const ShadowTargets& targets) {
    PassRecord pass;
    pass.steps = {PassStep::textures};
    pass.textures = {{kShadowUnit, targets.momentTexture, true}};
    return pass;
}

}  // namespace

void renderLightPass() { renderLightPass(demoShadowPasses()); }

void renderLightPass(const ShadowPasses& passes) {
    applyPass(lightPassRecord(passes));
    drawSceneGeometry();
    glCullFace(GL_BACK);

    // The scene's pushes and pops have restored the light's view, which is what the
    // camera pass needs to find each point in the map.
    loadLightTextureMatrix();
    drawSpotMask();

    // The blur's first pass reads the map at half size, that is from level 1: rebuild the
    // chain from the level 0 just drawn. momentTexture stays bound on the shadow unit after
    // the light pass and the frame.
    applyPass(mipmapRecord(passes.targets));
    glEntryPoints.glGenerateMipmapEXT(GL_TEXTURE_2D);
}
