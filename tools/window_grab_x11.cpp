#include "window_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdlib>

const char* const kWindowArgument = "WINDOW_ID";
const char* const kWindowHelp = "X window WINDOW_ID (decimal, or hex with 0x)";

namespace {

int lastXError = 0;

// Xlib's own handler ends the process; a bad window id is an ordinary failure here.
int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

bool parseWindowId(const char* text, Window* window) {
    if (*text == '\0' || *text == '-') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (errno != 0 || *end != '\0' || value == 0) return false;
    *window = value;
    return true;
}

// The byte a pixel holds under one of the visual's colour masks, scaled to 0..255.
unsigned char channelOf(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / maximum);
}

// The window's pixels, rows flipped to run from the bottom; false with a reason if the
// window cannot be read.
bool grabX11Window(Display* display, Window window, RgbPicture* picture, std::string* reason) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || lastXError != 0) {
        *reason = "there is no window with that id on this display";
        return false;
    }
    if (attributes.map_state != IsViewable) {
        *reason = "the window is not shown on the screen (unmapped)";
        return false;
    }
    if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) {
        *reason = "the window's visual is not a true-colour one";
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image || lastXError != 0) {
        *reason = "the X server would not give the window's pixels";
        if (image) XDestroyImage(image);
        return false;
    }
    picture->width = attributes.width;
    picture->height = attributes.height;
    picture->rgb.assign(3 * static_cast<size_t>(picture->width) * picture->height, 0);
    for (int y = 0; y < picture->height; ++y) {
        unsigned char* row =
            &picture->rgb[3 * static_cast<size_t>(picture->height - 1 - y) * picture->width];
        for (int x = 0; x < picture->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[3 * x] = channelOf(pixel, image->red_mask);
            row[3 * x + 1] = channelOf(pixel, image->green_mask);
            row[3 * x + 2] = channelOf(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace

bool isWindowName(const char* text) {
    Window window = 0;
    return parseWindowId(text, &window);
}

Grab grabWindow(const char* text, RgbPicture* picture, std::string* reason) {
    Window window = 0;
    if (!parseWindowId(text, &window)) {
        *reason = "it is not a window id";
        return Grab::failed;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        *reason = std::string("no display: cannot open the X display '") + (name ? name : "") + "'";
        return Grab::noDisplay;
    }
    XSetErrorHandler(recordXError);
    const bool grabbed = grabX11Window(display, window, picture, reason);
    XCloseDisplay(display);
    return grabbed ? Grab::done : Grab::failed;
}
