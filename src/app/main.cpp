#include "app/frame.h"
#include "platform/standard_descriptors.h"

#include <GL/freeglut.h>

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    startUp(&argc, argv);

    // renderFrame is also the idle callback: frames follow each other as fast as the
    // driver allows, and the light's speed comes from the clock, not the frame rate.
    glutDisplayFunc(renderFrame);
    glutIdleFunc(renderFrame);
    glutKeyboardFunc(onKeyboard);
    glutMainLoop();
    return 0;
}
