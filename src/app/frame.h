#pragma once

// The clock a frame reads, twice: milliseconds since start-up. Tools that render at a fixed
// time replace it.
extern int (*readFrameClock)();

// Opens the window, prints the target sizes and makes every GPU resource, then sets the
// GL state that all passes share. Ends the process with status 1 if the driver lacks
// something or a shader file cannot be read.
void startUp(int* argc, char** argv);

// One frame: moves the light, renders the shadow map, blurs it, draws the camera's view.
// drawFrame stops short of the swap so that a tool can read the finished back buffer.
void moveLight();
void renderCameraPass();
void drawFrame();
void renderFrame();

void onKeyboard(unsigned char key, int x, int y);
