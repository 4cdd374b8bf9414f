#include "app/frame.h"

#include "app/scene.h"
#include "gpu/gpu.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

const float cameraEye[3] = {-40.0f, 20.0f, -25.0f};
const float cameraTarget[3] = {0.0f, 0.0f, -10.0f};
// x and z are overwritten by every frame before any use.
float lightPosition[4] = {3.0f, 15.0f, 0.0f, 1.0f};
const float lightTarget[3] = {0.0f, 0.0f, -5.0f};

namespace {

int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

}  // namespace

int (*readFrameClock)() = glutElapsedTime;

float lightCircleX(int elapsedMilliseconds) {
    return static_cast<float>(std::cos(elapsedMilliseconds / 2000.0) * 50.0);
}

float lightCircleZ(int elapsedMilliseconds) {
    return static_cast<float>(std::sin(elapsedMilliseconds / 2000.0) * 50.0);
}

void startUp(int* argc, char** argv) {
    // Line-buffered, so every message reaches a pipe or file even if the program is killed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_ALPHA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    glutCreateWindow("Velmora");

    std::printf("Shadow Map: %.0fx%.0f\n", static_cast<double>(kShadowMapWidth),
                static_cast<double>(kShadowMapHeight));
    std::printf("Ping-Pong FBO: %.0fx%.0f\n", static_cast<double>(kBlurTargetWidth),
                static_cast<double>(kBlurTargetHeight));

    initGlEntryPoints();
    createShadowTargets();
    buildShaderPrograms();

    // The white clear is also the value every off-screen target starts from: the moment
    // of the far plane. Depth test and back-face culling stay on in every pass.
    glEnable(GL_DEPTH_TEST);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void setPerspectiveView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 5.0, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, 0.0, 1.0, 0.0);
}

void moveLight() {
    // Two readings, as x and z may be taken a millisecond apart.
    lightPosition[0] = lightCircleX(readFrameClock());
    lightPosition[2] = lightCircleZ(readFrameClock());
}

void renderCameraPass() {
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setLightingProgramInputs();
    setPerspectiveView(cameraEye[0], cameraEye[1], cameraEye[2], cameraTarget[0],
                       cameraTarget[1], cameraTarget[2]);
    // With the camera's view loaded, GL keeps the light's position in the camera's eye
    // space: that is how the lighting shaders learn where the light is.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    drawSceneGeometry();
}

void drawFrame() {
    moveLight();
    renderLightPass();
    blurMomentTexture();
    renderCameraPass();
}

void renderFrame() {
    drawFrame();
    glutSwapBuffers();
}

void onKeyboard(unsigned char key, int, int) {
    if (key == 27) std::exit(0);
}
