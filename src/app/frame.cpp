#include "app/frame.h"

#include "app/display_advice.h"
#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "platform/standard_descriptors.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The demo's time, from GLUT's clock.
FrameClock glutClock;

// The light pass, the blur and the camera pass, with the light where it stands: the demo's
// frame and the tools' alike.
void drawPassesUnswapped(const CameraView& camera, const ShadowPasses& passes) {
    renderLightPass(passes);
    if (passes.blur) blurMomentTexture(passes);
    renderCameraPassUnswapped(camera, passes);
}

// Into the framebuffer over the camera's viewport, through the lighting program, which reads
// the light-space matrix and the moment texture on the shadow unit and one texel of the map.
PassRecord cameraPassRecord(GLuint framebuffer, const CameraView& camera,
                            const ShadowPasses& passes) {
    const ShadowPrograms& r = passes.programs;
    const ShadowTargets& targets = passes.targets;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::clear,   PassStep::program,
                  PassStep::uniforms,    PassStep::textures, PassStep::matrices};
    pass.framebuffer = framebuffer;
    pass.viewport = {0, 0, camera.viewportWidth, camera.viewportHeight};
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.program = r.lightingProgram;
    pass.uniforms = {
        uniformInt(r.shadowMapLoc, kShadowUnit),
        uniformFloat(r.xPixelOffsetLoc, 1.0f / static_cast<float>(targets.map.width)),
        uniformFloat(r.yPixelOffsetLoc, 1.0f / static_cast<float>(targets.map.height))};
    pass.textures = {{kShadowUnit, targets.momentTexture}};
    pass.matrices =
        perspectiveViewMatrices(camera.eye[0], camera.eye[1], camera.eye[2], cameraTarget[0],
                                cameraTarget[1], cameraTarget[2], camera.perspective);
    return pass;
}

// The name freeglut gives the program in its messages: argv[0], if there is one.
const char* glutProgramName = nullptr;

// A fatal error inside glutInit, reported and ended as freeglut reports and ends it without
// a handler (its line on standard error, then status 1), with a line of advice after it
// where the user can mend it.
void onGlutStartUpError(const char* format, va_list arguments) {
    std::fprintf(stderr, "freeglut ");
    if (glutProgramName) std::fprintf(stderr, "(%s): ", glutProgramName);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    if (const char* advice = displayAdvice(format)) std::fprintf(stderr, "%s\n", advice);
    glutExit();
    std::exit(1);
}

}  // namespace

std::int64_t advanceFrameClock(FrameClock* clock, int reading) {
    // The difference modulo 2^32, read back as a signed 32-bit step.
    const std::uint32_t difference =
        static_cast<std::uint32_t>(reading) - static_cast<std::uint32_t>(clock->lastReading);
    clock->elapsedMilliseconds += static_cast<std::int32_t>(difference);
    clock->lastReading = reading;
    return clock->elapsedMilliseconds;
}

void startUp(int* argc, char** argv) {
    bufferStandardOutputByLine();

    if (*argc > 0 && argv[0] && argv[0][0]) glutProgramName = argv[0];
    glutInitErrorFunc(onGlutStartUpError);
    glutInit(argc, argv);
    glutInitErrorFunc(nullptr);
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

    // What every pass keeps: the depth test;
    glEnable(GL_DEPTH_TEST);
    // the white clear, the far plane's moments, which every off-screen target starts from, so
    // that where the light sees nothing, nothing casts a shadow;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // and back-face culling.
    glEnable(GL_CULL_FACE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void moveLight(std::int64_t lightMilliseconds) {
    lightPosition[0] = lightCircleX(lightMilliseconds);
    lightPosition[2] = lightCircleZ(lightMilliseconds);
}

CameraView demoCameraView() {
    const std::array<float, 3> eye = {cameraEye[0], cameraEye[1], cameraEye[2]};
    return {kWindowWidth, kWindowHeight, kDemoPerspective, eye};
}

void renderCameraPassUnswapped(const CameraView& camera, const ShadowPasses& passes) {
    renderCameraPassInto(0, camera, passes);
}

void renderCameraPassInto(GLuint framebuffer, const CameraView& camera,
                          const ShadowPasses& passes) {
    applyPass(cameraPassRecord(framebuffer, camera, passes));
    // With the camera's view loaded, GL keeps the light's position in the camera's eye
    // space: that is how the lighting shaders learn where the light is.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    drawSceneGeometry();
}

void drawFrameUnswapped(std::int64_t lightMilliseconds, const CameraView& camera,
                        const ShadowPasses& passes) {
    moveLight(lightMilliseconds);
    drawPassesUnswapped(camera, passes);
}

void renderFrame() {
    // Two readings, as x and z may be taken a millisecond apart.
    lightPosition[0] = lightCircleX(advanceFrameClock(&glutClock, glutGet(GLUT_ELAPSED_TIME)));
    lightPosition[2] = lightCircleZ(advanceFrameClock(&glutClock, glutGet(GLUT_ELAPSED_TIME)));
    drawPassesUnswapped(demoCameraView(), demoShadowPasses());
    glutSwapBuffers();
}

void onKeyboard(unsigned char key, int, int) {
    if (key == 27) std::exit(0);
}
