#pragma once

// The part of freeglut's API that Velmora calls, for the web build, where src/web/glut.cpp
// gives it over the browser's canvas, events and animation frames. The values are
// freeglut's.

#include <GL/gl.h>

// freeglut's extensions are among these (the wheel's callback, glutMainLoopEvent and more), and
// code that uses them tells so by freeglut_ext.h's mark, as Dear ImGui's GLUT backend does.
#define __FREEGLUT_EXT_H__

#include <stdarg.h>

#define GLUT_RGBA 0x0000
#define GLUT_RGB 0x0000
#define GLUT_DOUBLE 0x0002
#define GLUT_ALPHA 0x0008
#define GLUT_DEPTH 0x0010

// The bitmap font the tools label with, freeglut's own (src/web/bitmap_text.cpp).
#define GLUT_BITMAP_HELVETICA_12 ((void*)0x0007)

#define GLUT_WINDOW_WIDTH 0x0066
#define GLUT_WINDOW_HEIGHT 0x0067
#define GLUT_ELAPSED_TIME 0x02BC

#define GLUT_LEFT_BUTTON 0x0000
#define GLUT_MIDDLE_BUTTON 0x0001
#define GLUT_RIGHT_BUTTON 0x0002
#define GLUT_DOWN 0x0000
#define GLUT_UP 0x0001

#define GLUT_ACTIVE_SHIFT 0x0001
#define GLUT_ACTIVE_CTRL 0x0002
#define GLUT_ACTIVE_ALT 0x0004

#define GLUT_KEY_F1 0x0001
#define GLUT_KEY_F2 0x0002
#define GLUT_KEY_F3 0x0003
#define GLUT_KEY_F4 0x0004
#define GLUT_KEY_F5 0x0005
#define GLUT_KEY_F6 0x0006
#define GLUT_KEY_F7 0x0007
#define GLUT_KEY_F8 0x0008
#define GLUT_KEY_F9 0x0009
#define GLUT_KEY_F10 0x000A
#define GLUT_KEY_F11 0x000B
#define GLUT_KEY_F12 0x000C
#define GLUT_KEY_LEFT 0x0064
#define GLUT_KEY_UP 0x0065
#define GLUT_KEY_RIGHT 0x0066
#define GLUT_KEY_DOWN 0x0067
#define GLUT_KEY_PAGE_UP 0x0068
#define GLUT_KEY_PAGE_DOWN 0x0069
#define GLUT_KEY_HOME 0x006A
#define GLUT_KEY_END 0x006B
#define GLUT_KEY_INSERT 0x006C
#define GLUT_KEY_SHIFT_L 0x0070
#define GLUT_KEY_SHIFT_R 0x0071
#define GLUT_KEY_CTRL_L 0x0072
#define GLUT_KEY_CTRL_R 0x0073
#define GLUT_KEY_ALT_L 0x0074
#define GLUT_KEY_ALT_R 0x0075

void glutInit(int* argc, char** argv);
void glutInitErrorFunc(void (*callback)(const char* format, va_list arguments));
void glutInitDisplayMode(unsigned int mode);
void glutInitWindowPosition(int x, int y);
void glutInitWindowSize(int width, int height);
int glutCreateWindow(const char* title);
void glutSetWindowTitle(const char* title);
void glutReshapeWindow(int width, int height);
void glutExit();

void glutDisplayFunc(void (*callback)());
void glutIdleFunc(void (*callback)());
void glutReshapeFunc(void (*callback)(int width, int height));
void glutKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
void glutKeyboardUpFunc(void (*callback)(unsigned char key, int x, int y));
void glutSpecialFunc(void (*callback)(int key, int x, int y));
void glutSpecialUpFunc(void (*callback)(int key, int x, int y));
void glutMouseFunc(void (*callback)(int button, int state, int x, int y));
void glutMotionFunc(void (*callback)(int x, int y));
void glutPassiveMotionFunc(void (*callback)(int x, int y));
void glutMouseWheelFunc(void (*callback)(int wheel, int direction, int x, int y));

void glutMainLoop();
void glutMainLoopEvent();
void glutLeaveMainLoop();
void glutPostRedisplay();
void glutSwapBuffers();
int glutGet(GLenum what);
int glutGetModifiers();

int glutBitmapLength(void* font, const unsigned char* text);
void glutBitmapString(void* font, const unsigned char* text);

void glutSolidCube(double size);
void glutSolidSphere(double radius, GLint slices, GLint stacks);
