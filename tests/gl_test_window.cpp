#include "gl_test_window.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

int fixedElapsedMilliseconds = 0;

int fixedClock() { return fixedElapsedMilliseconds; }

}  // namespace

void setFrameClock(int elapsedMilliseconds) { fixedElapsedMilliseconds = elapsedMilliseconds; }

void drawFramesAt(int elapsedMilliseconds, int frames) {
    setFrameClock(elapsedMilliseconds);
    for (int frame = 0; frame < frames; ++frame) drawFrame();
}

Picture readWindowPicture() {
    Picture picture;
    picture.width = kWindowWidth;
    picture.height = kWindowHeight;
    picture.rgb.resize(3 * static_cast<size_t>(picture.width) * picture.height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_FLOAT, picture.rgb.data());
    return picture;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    readFrameClock = fixedClock;
    startUp(&argc, argv);
    // Let the window be mapped before anything reads its pixels; the tests draw the frames.
    glutDisplayFunc([] {});
    for (int i = 0; i < 5; ++i) glutMainLoopEvent();
    return RUN_ALL_TESTS();
}
