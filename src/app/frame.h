#pragma once

// Viewpoints, in world units with y up. lightPosition has a w of 1 because it is handed
// whole to glLightfv as a positional light; the view transforms use x, y and z.
extern const float cameraEye[3];
extern const float cameraTarget[3];
extern float lightPosition[4];
extern const float lightTarget[3];

// The light circles the vertical axis on a radius of 50, one radian every two seconds,
// starting at x = 50, z = 0 and moving towards positive z.
float lightCircleX(int elapsedMilliseconds);
float lightCircleZ(int elapsedMilliseconds);

// The clock a frame reads, twice: milliseconds since start-up. Tools that render at a fixed
// time replace it.
extern int (*readFrameClock)();

// Opens the window, prints the target sizes and makes every GPU resource, then sets the
// GL state that all passes share. Ends the process with status 1 if the driver lacks
// something or a shader file cannot be read.
void startUp(int* argc, char** argv);

// A 45-degree, 4:3 perspective from near 5 to far 500, looking from eye to target with
// y up; the light and the camera share it. Leaves the matrix mode at GL_MODELVIEW.
void setPerspectiveView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ);

// One frame: moves the light, renders the shadow map, blurs it, draws the camera's view.
// drawFrame stops short of the swap so that a tool can read the finished back buffer.
void moveLight();
void renderCameraPass();
void drawFrame();
void renderFrame();

void onKeyboard(unsigned char key, int x, int y);
