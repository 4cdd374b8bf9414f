#include "gl_test_window.h"

#include "window/fixed_clock_window.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <gtest/gtest.h>

void drawFramesAt(int elapsedMilliseconds, int frames) {
    setFixedClock(elapsedMilliseconds);
    for (int frame = 0; frame < frames; ++frame) drawFrame();
}

Picture readWindowPicture() {
    Picture picture;
    picture.width = kWindowWidth;
    picture.height = kWindowHeight;
    picture.rgb.resize(3 * static_cast<std::size_t>(picture.width) * picture.height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_FLOAT, picture.rgb.data());
    return picture;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases at build time, where there need be no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!openFixedClockWindow("velmora_gl_tests", argv[0])) return 1;
    return RUN_ALL_TESTS();
}
