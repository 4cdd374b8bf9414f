/*
 * Gives full-viewport drawing a fixed 1024 x 768 coordinate frame, whatever the target's size. The
 * quad lies at z = 0, nearer than the near plane of 1, so a caller must first translate it back,
 * as the blur does by -5.
 */
#include "shadow/screen_frame.h"

#include <GL/gl.h>

PassMatrices screenFrameMatrices() {
    PassMatrices matrices;
    matrices.projection = PassMatrices::Projection::orthographic;
    matrices.frame = {-kScreenFrameHalfWidth,
                      kScreenFrameHalfWidth,
                      -kScreenFrameHalfHeight,
                      kScreenFrameHalfHeight,
                      1.0,
                      200.0};
    return matrices;
}

void setScreenOrtho() {
    PassRecord frame;
    frame.steps = {PassStep::matrices};
    frame.matrices = screenFrameMatrices();
    applyPass(frame);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The corners run counter-clockwise from the lower left, so under GL's default winding the quad
// survives back-face culling.
void drawScreenQuad() {
    const auto x = static_cast<float>(kScreenFrameHalfWidth);
    const auto y = static_cast<float>(kScreenFrameHalfHeight);
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex3f(-x, -y, 0.0f);
    glTexCoord2d(1.0, 0.0);
    glVertex3f(x, -y, 0.0f);
    glTexCoord2d(1.0, 1.0);
    glVertex3f(x, y, 0.0f);
    glTexCoord2d(0.0, 1.0);
    glVertex3f(-x, y, 0.0f);
    glEnd();
}
