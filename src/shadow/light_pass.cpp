#include "shadow/light_pass.h"

#include "gpu/gpu.h"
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

void renderLightPass() { renderLightPass(kShadowMapSize); }

void renderLightPass(ShadowMapSize map) {
    const RenderResources& r = renderResources;
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, r.lightFbo);
    glEntryPoints.glUseProgramObjectARB(r.momentStoreProgram);
    glViewport(0, 0, map.width, map.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    setPerspectiveView(lightPosition[0], lightPosition[1], lightPosition[2], lightTarget[0],
                       lightTarget[1], lightTarget[2]);
    glEnable(GL_CULL_FACE);
    drawSceneGeometry();
    glCullFace(GL_BACK);

    // The scene's pushes and pops have restored the light's view, which is what the
    // camera pass needs to find each point in the map.
    loadLightTextureMatrix();
    drawSpotMask();

    // The blur's first pass reads the map at half size, that is from level 1: rebuild the
    // chain from the level 0 just drawn. momentTexture stays bound on the shadow unit, active
    // since loadLightTextureMatrix, after the light pass and the frame.
    glBindTexture(GL_TEXTURE_2D, r.momentTexture);
    glEntryPoints.glGenerateMipmapEXT(GL_TEXTURE_2D);
}
