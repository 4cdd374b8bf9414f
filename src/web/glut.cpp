// GLUT over the page's canvas: a WebGL 2 context, the browser's key, mouse, wheel and touch
// events as GLUT's callbacks, and frames drawn on the browser's animation frames. The events
// are handed to the callbacks at the next animation frame, before it is drawn, as GLUT's own
// loop hands them over between frames: a callback that ends the program with exit() (Escape
// and q) then ends it inside the loop, which the page's quit hook stops, the last frame kept.

#include "web/web_gl.h"
#include "web/web_page.h"

#include <GL/freeglut.h>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const char* const kCanvas = "#canvas";

struct GlutCallbacks {
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*keyboardUp)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*specialUp)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passiveMotion)(int, int) = nullptr;
    void (*wheel)(int, int, int, int) = nullptr;
};

// Two fingers: the distance between them when the zoom last stepped.
struct Pinch {
    bool active = false;
    double distance = 0.0;
};

// One finger come down and not yet moved: a drag once it moves, a click once it lifts, and the
// right button's click, which a touch screen has not, once held still long enough; after that
// the touch is spent until every finger lifts.
struct HeldTouch {
    bool waiting = false;
    bool spent = false;
    double since = 0.0;
    int x = 0;
    int y = 0;
};

struct GlutState {
    GlutCallbacks callbacks;
    double startMilliseconds = 0.0;
    int width = 300;
    int height = 300;
    int modifiers = 0;
    int buttonsDown = 0;
    int pointerX = 0;
    int pointerY = 0;
    bool redisplay = true;
    Pinch pinch;
    HeldTouch held;
    std::vector<std::function<void()>> pendingEvents;
};

GlutState glut;

// The explorer's zoom steps by a tenth; a pinch steps it each time the fingers' distance
// changes by as much.
constexpr double kPinchStep = 0.9;
// A finger held within a few pixels of where it came down for half a second is a long press,
// as phones take it.
constexpr int kHeldReach = 8;
constexpr double kLongPressMilliseconds = 500.0;
// GLUT's buttons for the wheel where no wheel callback is set.
constexpr int kWheelUpButton = 3;
constexpr int kWheelDownButton = 4;

void deliver(std::function<void()> event) { glut.pendingEvents.push_back(std::move(event)); }

int modifiersOf(bool shift, bool ctrl, bool alt) {
    return (shift ? GLUT_ACTIVE_SHIFT : 0) | (ctrl ? GLUT_ACTIVE_CTRL : 0) |
           (alt ? GLUT_ACTIVE_ALT : 0);
}

// Where the canvas's top left corner is in the window, in CSS pixels.
EM_JS(void, canvasCorner, (double* left, double* top), {
    const corner = document.querySelector('#canvas').getBoundingClientRect();
    HEAPF64[left >> 3] = corner.left;
    HEAPF64[top >> 3] = corner.top;
});

// The canvas's drawing-buffer pixels under a point given in its CSS pixels.
void toCanvasPixels(double cssX, double cssY, int* x, int* y) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double scaleX = cssWidth > 0.0 ? glut.width / cssWidth : 1.0;
    const double scaleY = cssHeight > 0.0 ? glut.height / cssHeight : 1.0;
    *x = static_cast<int>(std::floor(cssX * scaleX));
    *y = static_cast<int>(std::floor(cssY * scaleY));
}

struct NamedKey {
    const char* name;
    int special;  // a GLUT_KEY_ value, or 0 for a character
    unsigned char character;
};

const NamedKey kNamedKeys[] = {
    {"Escape", 0, 27},
    {"Enter", 0, 13},
    {"Tab", 0, 9},
    {"Backspace", 0, 8},
    {"Delete", 0, 127},
    {"ArrowLeft", GLUT_KEY_LEFT, 0},
    {"ArrowUp", GLUT_KEY_UP, 0},
    {"ArrowRight", GLUT_KEY_RIGHT, 0},
    {"ArrowDown", GLUT_KEY_DOWN, 0},
    {"PageUp", GLUT_KEY_PAGE_UP, 0},
    {"PageDown", GLUT_KEY_PAGE_DOWN, 0},
    {"Home", GLUT_KEY_HOME, 0},
    {"End", GLUT_KEY_END, 0},
    {"Insert", GLUT_KEY_INSERT, 0},
    {"F1", GLUT_KEY_F1, 0},
    {"F2", GLUT_KEY_F2, 0},
    {"F3", GLUT_KEY_F3, 0},
    {"F4", GLUT_KEY_F4, 0},
    {"F5", GLUT_KEY_F5, 0},
    {"F6", GLUT_KEY_F6, 0},
    {"F7", GLUT_KEY_F7, 0},
    {"F8", GLUT_KEY_F8, 0},
    {"F9", GLUT_KEY_F9, 0},
    {"F10", GLUT_KEY_F10, 0},
    {"F11", GLUT_KEY_F11, 0},
    {"F12", GLUT_KEY_F12, 0},
};

// Keys are GLUT's while the canvas has the focus, except those that go with Ctrl, Alt or Meta,
// which stay the browser's. Returning true keeps the browser from acting on a key: no focus
// change on Tab, no help on F1, no scrolling on the arrows and space.
EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    glut.modifiers = modifiersOf(event->shiftKey, event->ctrlKey, event->altKey);
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    const int x = glut.pointerX;
    const int y = glut.pointerY;
    int special = 0;
    unsigned char character = 0;
    if (std::strlen(event->key) == 1 && static_cast<unsigned char>(event->key[0]) < 128) {
        character = static_cast<unsigned char>(event->key[0]);
    } else {
        for (const NamedKey& named : kNamedKeys) {
            if (std::strcmp(event->key, named.name) != 0) continue;
            special = named.special;
            character = named.character;
        }
    }
    glut.redisplay = true;
    if (special != 0) {
        void (*callback)(int, int, int) = down ? glut.callbacks.special : glut.callbacks.specialUp;
        if (callback) deliver([callback, special, x, y] { callback(special, x, y); });
        return EM_TRUE;
    }
    if (character != 0) {
        void (*callback)(unsigned char, int, int) =
            down ? glut.callbacks.keyboard : glut.callbacks.keyboardUp;
        if (callback) deliver([callback, character, x, y] { callback(character, x, y); });
        return EM_TRUE;
    }
    return EM_FALSE;
}

void pressButton(int button, int state, int x, int y) {
    glut.pointerX = x;
    glut.pointerY = y;
    glut.redisplay = true;
    void (*callback)(int, int, int, int) = glut.callbacks.mouse;
    if (callback) deliver([callback, button, state, x, y] { callback(button, state, x, y); });
}

void movePointer(int x, int y) {
    glut.pointerX = x;
    glut.pointerY = y;
    void (*callback)(int, int) = glut.callbacks.passiveMotion;
    if (glut.buttonsDown != 0) {
        glut.redisplay = true;
        callback = glut.callbacks.motion;
    }
    if (callback) deliver([callback, x, y] { callback(x, y); });
}

// A press on the canvas; the moves and releases anywhere in the window, so that a drag that
// leaves the canvas goes on, and ends where the button is let go, as GLUT's pointer grab has
// it.
EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* event, void*) {
    double left = 0.0;
    double top = 0.0;
    canvasCorner(&left, &top);
    int x = 0;
    int y = 0;
    toCanvasPixels(event->clientX - left, event->clientY - top, &x, &y);
    const bool overCanvas = x >= 0 && y >= 0 && x < glut.width && y < glut.height;
    if (glut.buttonsDown == 0 && !overCanvas) return EM_FALSE;
    glut.modifiers = modifiersOf(event->shiftKey, event->ctrlKey, event->altKey);
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        movePointer(x, y);
        return glut.buttonsDown != 0 ? EM_TRUE : EM_FALSE;
    }
    // DOM buttons 0, 1, 2 are left, middle and right, as GLUT's are.
    const int button = event->button;
    if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        glut.buttonsDown |= 1 << button;
        pressButton(button, GLUT_DOWN, x, y);
    } else {
        if ((glut.buttonsDown & (1 << button)) == 0) return EM_FALSE;
        glut.buttonsDown &= ~(1 << button);
        pressButton(button, GLUT_UP, x, y);
    }
    return EM_TRUE;
}

void stepWheel(int direction) {
    glut.redisplay = true;
    const int x = glut.pointerX;
    const int y = glut.pointerY;
    if (void (*wheel)(int, int, int, int) = glut.callbacks.wheel) {
        deliver([wheel, direction, x, y] { wheel(0, direction, x, y); });
    } else if (void (*mouse)(int, int, int, int) = glut.callbacks.mouse) {
        const int button = direction > 0 ? kWheelUpButton : kWheelDownButton;
        deliver([mouse, button, x, y] {
            mouse(button, GLUT_DOWN, x, y);
            mouse(button, GLUT_UP, x, y);
        });
    }
}

// The DOM's deltaY is positive when the wheel turns towards the user, which GLUT calls down.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*) {
    if (event->deltaY == 0.0) return EM_TRUE;
    toCanvasPixels(event->mouse.targetX, event->mouse.targetY, &glut.pointerX, &glut.pointerY);
    stepWheel(event->deltaY < 0.0 ? 1 : -1);
    return EM_TRUE;
}

// The press a finger that has moved or lifted makes where it came down.
void pressWhereHeld() {
    glut.held.waiting = false;
    glut.buttonsDown |= 1;
    pressButton(GLUT_LEFT_BUTTON, GLUT_DOWN, glut.held.x, glut.held.y);
}

// One finger is the left button dragged, and held still a long press, the right button's click;
// two pinch, each tenth of their distance one step of the wheel, apart for nearer.
EM_BOOL onTouch(int eventType, const EmscriptenTouchEvent* event, void*) {
    const EmscriptenTouchPoint* down[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        const bool lifted = touch.isChanged && (eventType == EMSCRIPTEN_EVENT_TOUCHEND ||
                                                eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL);
        if (lifted) continue;
        if (count < 2) down[count] = &touch;
        ++count;
    }
    if (count == 0) glut.held.spent = false;
    if (glut.held.spent) return EM_TRUE;
    if (count == 1) {
        int x = 0;
        int y = 0;
        toCanvasPixels(down[0]->targetX, down[0]->targetY, &x, &y);
        glut.pinch.active = false;
        if ((glut.buttonsDown & 1) == 0 && !glut.held.waiting) {
            if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
                glut.held = {true, false, emscripten_get_now(), x, y};
                return EM_TRUE;
            }
            // The finger a pinch leaves drags at once.
            glut.buttonsDown |= 1;
            pressButton(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
            return EM_TRUE;
        }
        if (glut.held.waiting) {
            if (std::abs(x - glut.held.x) <= kHeldReach &&
                std::abs(y - glut.held.y) <= kHeldReach) {
                return EM_TRUE;
            }
            pressWhereHeld();
        }
        movePointer(x, y);
        return EM_TRUE;
    }
    // A finger lifted before it moved is a click; a second one makes the first a pinch's.
    if (glut.held.waiting && count == 0) pressWhereHeld();
    glut.held.waiting = false;
    if ((glut.buttonsDown & 1) != 0) {
        glut.buttonsDown &= ~1;
        pressButton(GLUT_LEFT_BUTTON, GLUT_UP, glut.pointerX, glut.pointerY);
    }
    if (count < 2) {
        glut.pinch.active = false;
        return EM_TRUE;
    }
    const double distance = std::hypot(static_cast<double>(down[0]->targetX - down[1]->targetX),
                                       static_cast<double>(down[0]->targetY - down[1]->targetY));
    if (!glut.pinch.active || glut.pinch.distance <= 0.0) {
        glut.pinch = {true, distance};
        return EM_TRUE;
    }
    while (distance * kPinchStep >= glut.pinch.distance) {
        glut.pinch.distance /= kPinchStep;
        stepWheel(1);
    }
    while (distance <= glut.pinch.distance * kPinchStep) {
        glut.pinch.distance *= kPinchStep;
        stepWheel(-1);
    }
    return EM_TRUE;
}

// The page sizes the canvas; its drawing buffer follows, one pixel a CSS pixel.
void fitDrawingBuffer() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight)));
    if (width == glut.width && height == glut.height) return;
    glut.width = width;
    glut.height = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    glut.redisplay = true;
    if (void (*reshape)(int, int) = glut.callbacks.reshape) {
        deliver([reshape, width, height] { reshape(width, height); });
    }
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    fitDrawingBuffer();
    return EM_FALSE;
}

void drawAnimationFrame() {
    if (glut.held.waiting && emscripten_get_now() - glut.held.since >= kLongPressMilliseconds) {
        glut.held.waiting = false;
        glut.held.spent = true;
        pressButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, glut.held.x, glut.held.y);
        pressButton(GLUT_RIGHT_BUTTON, GLUT_UP, glut.held.x, glut.held.y);
    }
    std::vector<std::function<void()>> events;
    events.swap(glut.pendingEvents);
    for (const std::function<void()>& event : events) event();
    if (glut.callbacks.idle) {
        glut.callbacks.idle();
    } else if (glut.redisplay && glut.callbacks.display) {
        glut.redisplay = false;
        glut.callbacks.display();
    }
}

void registerEvents() {
    emscripten_set_keydown_callback(kCanvas, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(kCanvas, nullptr, EM_TRUE, onKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, onWheel);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
}

}  // namespace

void glutInit(int*, char**) { glut.startMilliseconds = emscripten_get_now(); }

// The browser cannot fail the way a display can; its failures are reported where they happen.
void glutInitErrorFunc(void (*)(const char*, va_list)) {}
void glutInitDisplayMode(unsigned int) {}
void glutInitWindowPosition(int, int) {}

void glutInitWindowSize(int width, int height) {
    glut.width = width;
    glut.height = height;
}

int glutCreateWindow(const char* title) {
    emscripten_set_window_title(title);
    emscripten_set_canvas_element_size(kCanvas, glut.width, glut.height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // As the desktop's window: no multisampling, an alpha channel (GLUT_ALPHA, which the
    // tools' copies of the window take as they take its colours) and a depth buffer; every
    // pass writes an alpha of 1, so the page shows the frame opaque. The frame is kept after
    // it is shown, so that the page can save it.
    attributes.alpha = EM_TRUE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) webPageLacks("WebGL 2");
    emscripten_webgl_make_context_current(context);
    // The moments are drawn into RGBA32F textures, mipmapped and read with linear filtering.
    for (const char* extension : {"EXT_color_buffer_float", "OES_texture_float_linear"}) {
        if (!emscripten_webgl_enable_extension(context, extension)) webPageLacks(extension);
    }
    registerEvents();
    fitDrawingBuffer();
    return 1;
}

void glutSetWindowTitle(const char* title) { emscripten_set_window_title(title); }

// The page sizes the canvas, not the program: the size stays as the page has it.
void glutReshapeWindow(int, int) {}

void glutExit() {}

void glutDisplayFunc(void (*callback)()) { glut.callbacks.display = callback; }
void glutIdleFunc(void (*callback)()) { glut.callbacks.idle = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { glut.callbacks.reshape = callback; }
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    glut.callbacks.keyboard = callback;
}
void glutKeyboardUpFunc(void (*callback)(unsigned char, int, int)) {
    glut.callbacks.keyboardUp = callback;
}
void glutSpecialFunc(void (*callback)(int, int, int)) { glut.callbacks.special = callback; }
void glutSpecialUpFunc(void (*callback)(int, int, int)) { glut.callbacks.specialUp = callback; }
void glutMouseFunc(void (*callback)(int, int, int, int)) { glut.callbacks.mouse = callback; }
void glutMotionFunc(void (*callback)(int, int)) { glut.callbacks.motion = callback; }
void glutPassiveMotionFunc(void (*callback)(int, int)) { glut.callbacks.passiveMotion = callback; }
void glutMouseWheelFunc(void (*callback)(int, int, int, int)) { glut.callbacks.wheel = callback; }

void glutMainLoop() {
    if (glut.callbacks.reshape) glut.callbacks.reshape(glut.width, glut.height);
    emscripten_set_main_loop(drawAnimationFrame, 0, EM_TRUE);
}

// The browser delivers events between animation frames; there is nothing to wait for.
void glutMainLoopEvent() {}

void glutLeaveMainLoop() { emscripten_cancel_main_loop(); }

void glutPostRedisplay() { glut.redisplay = true; }

// The browser shows the canvas once the animation frame's callback returns.
void glutSwapBuffers() {}

int glutGet(GLenum what) {
    switch (what) {
        case GLUT_ELAPSED_TIME:
            return static_cast<int>(emscripten_get_now() - glut.startMilliseconds);
        case GLUT_WINDOW_WIDTH:
            return glut.width;
        case GLUT_WINDOW_HEIGHT:
            return glut.height;
        default:
            return 0;
    }
}

int glutGetModifiers() { return glut.modifiers; }
