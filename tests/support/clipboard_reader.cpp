// clipboard_reader: prints the text another program holds on the X11 CLIPBOARD selection, as a
// program that pastes would ask for it, as UTF8_STRING; status 1 if no one holds it or no
// answer comes within five seconds.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>

// Sends one conversion request and then waits for the owner's SelectionNotify. Having no owner is
// checked first, so that case fails at once instead of after the five seconds.
int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "clipboard_reader: no X display\n");
        return 1;
    }
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "CLIPBOARD_READER", False);
    if (XGetSelectionOwner(display, clipboard) == None) {
        std::fprintf(stderr, "clipboard_reader: no program holds the clipboard\n");
        return 1;
    }
    // The window is never mapped; it exists because the owner delivers its answer as a property on
    // the requestor's window.
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        // XPending comes before poll because Xlib may already have read events off the socket into
        // its queue, where poll can't see them. The 100 ms limit lets the deadline be checked
        // again.
        if (XPending(display) == 0) {
            pollfd wait = {ConnectionNumber(display), POLLIN, 0};
            poll(&wait, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionNotify) continue;
        if (event.xselection.property == None) {
            std::fprintf(stderr, "clipboard_reader: the owner gave no text\n");
            return 1;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is in 32-bit units, so 1 << 20 asks for up to 4 MiB; True deletes the
        // property once it is read to its end.
        XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data) {
            std::fwrite(data, 1, count, stdout);
            XFree(data);
        }
        XCloseDisplay(display);
        return type == utf8 && format == 8 ? 0 : 1;
    }
    std::fprintf(stderr, "clipboard_reader: no answer from the clipboard's owner\n");
    return 1;
}
