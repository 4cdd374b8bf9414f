#include "screenshot/window_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

int lastXError = 0;

// Xlib's own handler ends the process; a bad window id is an ordinary failure here.
int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

// X resource ids have 29 bits: the protocol keeps the top three clear.
constexpr unsigned long kLargestXId = 0x1fffffff;

int digitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal, whatever zeros lead it, or hexadecimal after 0x; no sign, no spaces, and nothing
// beyond the 29 bits of an X id.
bool parseWindowId(const char* text, Window* window) {
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') return false;
    unsigned long value = 0;
    for (; *text != '\0'; ++text) {
        const int digit = digitValue(*text, base);
        if (digit < 0) return false;
        value = value * base + static_cast<unsigned long>(digit);
        if (value > kLargestXId) return false;
    }
    if (value == 0) return false;
    *window = value;
    return true;
}

// Why the window cannot be read whole, if it reaches past the screen's edge: the X server
// gives a window's pixels only where all of it is on the screen.
bool reachesPastTheScreen(Display* display, Window window, const XWindowAttributes& attributes,
                          std::string* reason) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    const int screenWidth = WidthOfScreen(attributes.screen);
    const int screenHeight = HeightOfScreen(attributes.screen);
    if (x >= 0 && y >= 0 && x + attributes.width <= screenWidth &&
        y + attributes.height <= screenHeight) {
        return false;
    }
    *reason =
        "the window must lie wholly on the screen, and it reaches past the screen's "
        "edge (" +
        std::to_string(attributes.width) + " x " + std::to_string(attributes.height) + " at " +
        std::to_string(x) + ", " + std::to_string(y) + " on a screen of " +
        std::to_string(screenWidth) + " x " + std::to_string(screenHeight) + ")";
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
    if (reachesPastTheScreen(display, window, attributes, reason)) return false;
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

void printUsage(FILE* stream) {
    std::fprintf(stream,
                 "Usage: velmora-screenshot WINDOW_ID OUT.png\n"
                 "Saves the current contents of the X window WINDOW_ID (decimal, or hex with 0x;\n"
                 "1 to 0x%lx) as a PNG file; - writes it to standard output. The window must\n"
                 "lie wholly on the screen.\n",
                 kLargestXId);
}

bool isWindowName(const char* text, std::string* form) {
    Window window = 0;
    if (parseWindowId(text, &window)) return true;
    char largest[64];
    std::snprintf(largest, sizeof largest, "1 to 0x%lx (%lu)", kLargestXId, kLargestXId);
    *form =
        std::string("X ids are whole numbers from ") + largest + ", in decimal or in hex after 0x";
    return false;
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
