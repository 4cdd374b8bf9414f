// The CLIPBOARD selection, served as X11's selections are: the owner answers each program that
// asks for it, so a thread of its own holds a connection and a window that no one sees, and
// answers while the explorer runs. The GLUT thread hands it the text and wakes it through a
// pipe; neither touches the other's connection.

#include "explore/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct ClipboardServer {
    Display* display = nullptr;
    Window window = 0;
    int wake[2] = {-1, -1};
    std::mutex lock;
    std::string text;  // guarded by lock
};

ClipboardServer server;

// A program that asked and went away before the answer leaves a BadWindow on this connection
// alone; every other connection's errors go where they went before.
XErrorHandler previousErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
    if (display == server.display) return 0;
    return previousErrorHandler ? previousErrorHandler(display, event) : 0;
}

struct Atoms {
    Atom clipboard, targets, utf8, text;
};

// The text as the target asks for it, or the list of targets; None for a target it cannot
// give, which tells the asker so.
void answer(const Atoms& atoms, const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // An asker of the old protocol names no property: the target is used.
    const Atom property = request.property == None ? request.target : request.property;
    if (request.target == atoms.targets) {
        const Atom list[] = {atoms.targets, atoms.utf8, XA_STRING, atoms.text};
        XChangeProperty(server.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 4);
        reply.property = property;
    } else if (request.target == atoms.utf8 || request.target == XA_STRING ||
               request.target == atoms.text) {
        std::string text;
        {
            std::lock_guard<std::mutex> held(server.lock);
            text = server.text;
        }
        const Atom type = request.target == XA_STRING ? XA_STRING : atoms.utf8;
        XChangeProperty(server.display, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        reply.property = property;
    }
    XSendEvent(server.display, request.requestor, False, NoEventMask,
               reinterpret_cast<XEvent*>(&reply));
    XFlush(server.display);
}

void serve() {
    Display* display = server.display;
    const Atoms atoms = {
        XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "TARGETS", False),
        XInternAtom(display, "UTF8_STRING", False), XInternAtom(display, "TEXT", False)};
    pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {server.wake[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) answer(atoms, event.xselectionrequest);
        }
        if (poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents & POLLIN) {
            char byte = 0;
            if (read(server.wake[0], &byte, 1) == 1) {
                XSetSelectionOwner(display, atoms.clipboard, server.window, CurrentTime);
                XFlush(display);
            }
        }
    }
}

// The connection, its window and the serving thread, made at the first copy; false if the
// display cannot be reached.
bool startServing(std::string* reason) {
    if (server.display) return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        *reason = "the X display cannot be reached";
        return false;
    }
    if (pipe(server.wake) != 0) {
        XCloseDisplay(display);
        *reason = std::string("no pipe to the clipboard's thread: ") + std::strerror(errno);
        return false;
    }
    server.display = display;
    server.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    previousErrorHandler = XSetErrorHandler(onXError);
    XFlush(display);
    // It serves until the process ends, which needs nothing of it.
    std::thread(serve).detach();
    return true;
}

}  // namespace

bool copyToClipboard(const std::string& text, std::string* reason) {
    if (!startServing(reason)) return false;
    {
        std::lock_guard<std::mutex> held(server.lock);
        server.text = text;
    }
    const char byte = 1;
    if (write(server.wake[1], &byte, 1) != 1) {
        *reason = std::string("the clipboard's thread cannot be woken: ") + std::strerror(errno);
        return false;
    }
    return true;
}
