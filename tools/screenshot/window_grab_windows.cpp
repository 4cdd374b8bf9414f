/*
 * Reads a window's inside on Windows by copying that part of the screen. grabWindow finds the
 * window from its text, refuses one that is hidden, minimised or without an inside, and hands
 * readScreen the place and size of the client area in screen coordinates. readScreen copies the
 * area into a bitmap, fetches it as 24-bit rows and reorders those into the picture. Whatever
 * covers the window on the screen is therefore in the picture too.
 */
#include "screenshot/window_grab.h"

#include "platform/windows_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A handle given as a number, or else the top-level window with that title.
HWND findWindow(const char* text) {
    // strtoull accepts a minus sign and wraps the value round, so text starting with one goes
    // straight to the title search.
    if (*text != '-') {
        errno = 0;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text, &end, 0);
        // Overflow shows only in errno, hence the reset above. A title such as "3 files" stops end
        // at the space and falls through to the search by title.
        if (errno == 0 && *end == '\0' && value != 0) {
            return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
        }
    }
    return FindWindowW(nullptr, wideText(text).c_str());
}

// The screen's pixels over the window's inside, rows from the bottom as a bottom-up DIB
// holds them. Read from the screen rather than from the window, whose own device context
// does not hold what OpenGL drew into it.
bool readScreen(POINT origin, int width, int height, RgbPicture* picture, std::string* reason) {
    HDC screen = GetDC(nullptr);
    if (!screen) {
        *reason = "cannot read the screen: " + windowsErrorText(GetLastError());
        return false;
    }
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    bool read = memory && bitmap;
    if (read) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        read = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y,
                      SRCCOPY | CAPTUREBLT) != 0;
        // GetDIBits needs the bitmap not to be selected into a device context, and DeleteObject
        // fails on one that still is.
        SelectObject(memory, previous);
    }
    // Rows of 24-bit pixels in blue, green, red order, each padded to four bytes.
    const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    // For a width of 5, stride is (15 + 3) & ~3 = 16: 15 bytes of pixels and one of padding.
    std::vector<unsigned char> rows(stride * static_cast<size_t>(height));
    if (read) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A positive height asks for the bottom row first, so the copy below needs no flip.
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // The result is the number of rows copied; fewer than height counts as a failure.
        read = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), rows.data(), &info,
                         DIB_RGB_COLORS) == height;
    }
    if (!read) *reason = "the screen would not give the window's pixels";
    // Success and failure both pass through here, so either object may be null.
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!read) return false;

    picture->width = width;
    picture->height = height;
    picture->rgb.assign(3 * static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = &rows[stride * y];
        // The picture's rows have no padding, so the two pointers advance by different strides.
        unsigned char* to = &picture->rgb[3 * static_cast<size_t>(width) * y];
        for (int x = 0; x < width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return true;
}

}  // namespace

void printUsage(FILE* stream) {
    std::fprintf(stream,
                 "Usage: velmora-screenshot WINDOW OUT.png\n"
                 "Saves what the screen shows over the inside of the window WINDOW (its title, or\n"
                 "its handle in decimal or in hex after 0x) as a PNG file; - writes it to\n"
                 "standard output.\n");
}

bool isWindowName(const char* text, std::string* form) {
    // Any non-empty text could be a title, so whether such a window exists is left to grabWindow.
    if (*text != '\0') return true;
    *form = "a window is named by its title or its handle";
    return false;
}

Grab grabWindow(const char* text, RgbPicture* picture, std::string* reason) {
    const HWND window = findWindow(text);
    if (!window || !IsWindow(window)) {
        *reason = "there is no window with that handle or title";
        return Grab::failed;
    }
    if (!IsWindowVisible(window) || IsIconic(window)) {
        *reason = "the window is not shown on the screen (hidden or minimised)";
        return Grab::failed;
    }
    RECT inside{};
    POINT origin{0, 0};
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height;
    // ClientToScreen supplies the position.
    if (!GetClientRect(window, &inside) || !ClientToScreen(window, &origin)) {
        *reason = windowsErrorText(GetLastError());
        return Grab::failed;
    }
    if (inside.right <= 0 || inside.bottom <= 0) {
        *reason = "the window has no inside to read";
        return Grab::failed;
    }
    return readScreen(origin, inside.right, inside.bottom, picture, reason) ? Grab::done
                                                                            : Grab::failed;
}
