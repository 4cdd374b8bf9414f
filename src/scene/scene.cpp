/*
 * Draws the scene in immediate mode, wrapping each solid in beginObjectOffset and endObjectOffset,
 * which must be called in pairs. The ground needs no offset, as its corners are already in world
 * units.
 */
#include "scene/scene.h"

#include "gpu/gpu.h"

#include <GL/freeglut.h>

void beginObjectOffset(float dx, float dy, float dz) {
    glPushMatrix();
    glTranslatef(dx, dy, dz);
    glMatrixMode(GL_TEXTURE);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glPushMatrix();
    glTranslatef(dx, dy, dz);
}

// Undoes beginObjectOffset in reverse: the first pop relies on GL_TEXTURE and the shadow unit
// still being selected.
void endObjectOffset() {
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawSceneGeometry() {
    // The ground: a 100 x 100 square at kGroundPlaneHeight, counter-clockwise from above so that it
    // faces up, with its own upward normal.
    glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-45.0f, kGroundPlaneHeight, -45.0f);
    glVertex3f(-45.0f, kGroundPlaneHeight, 55.0f);
    glVertex3f(55.0f, kGroundPlaneHeight, 55.0f);
    glVertex3f(55.0f, kGroundPlaneHeight, -45.0f);
    glEnd();

    glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    // With sides of 4 about y = 8 this cube spans 6 to 10; the two below it span 2 to 6 and stand
    // on the ground.
    beginObjectOffset(0.0f, 8.0f, -16.0f);
    glutSolidCube(4.0);
    endObjectOffset();

    beginObjectOffset(-4.0f, 4.0f, -16.0f);
    glutSolidCube(4.0);
    endObjectOffset();

    beginObjectOffset(4.0f, 4.0f, -16.0f);
    glutSolidCube(4.0);
    endObjectOffset();

    // A radius of 4 about y = 3 reaches down to -1, so the ground at 2 hides the bottom of the
    // sphere.
    beginObjectOffset(0.0f, 3.0f, 0.0f);
    glutSolidSphere(4.0, 40, 40);
    endObjectOffset();
}
