#include "output/temporary_file.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

const int kInterruptions[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler reads: set while the signals are blocked, before it is installed.
char temporaryPath[PATH_MAX];
struct sigaction previousActions[std::size(kInterruptions)];
bool installed[std::size(kInterruptions)] = {};

void removeAndEnd(int signal) {
    unlink(temporaryPath);
    // SA_RESETHAND has put back the usual action, and the signal, blocked while this runs,
    // takes it once the handler returns.
    raise(signal);
}

sigset_t blockInterruptions() {
    sigset_t interruptions;
    sigset_t before;
    sigemptyset(&interruptions);
    for (const int signal : kInterruptions) sigaddset(&interruptions, signal);
    pthread_sigmask(SIG_BLOCK, &interruptions, &before);
    return before;
}

void restoreMask(const sigset_t& before) { pthread_sigmask(SIG_SETMASK, &before, nullptr); }

}  // namespace

int createTemporaryFile(std::string* path) {
    const sigset_t before = blockInterruptions();
    const int fd = mkstemp(path->data());
    const int error = errno;
    if (fd >= 0 && path->size() < sizeof temporaryPath) {
        std::memcpy(temporaryPath, path->c_str(), path->size() + 1);
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        // A signal the program ignores, or handles itself, would not have ended it.
        for (size_t i = 0; i < std::size(kInterruptions); ++i) {
            sigaction(kInterruptions[i], nullptr, &previousActions[i]);
            installed[i] = previousActions[i].sa_handler == SIG_DFL;
            if (installed[i]) sigaction(kInterruptions[i], &action, nullptr);
        }
    }
    restoreMask(before);
    errno = error;
    return fd;
}

void releaseTemporaryFile() {
    const sigset_t before = blockInterruptions();
    for (size_t i = 0; i < std::size(kInterruptions); ++i) {
        if (installed[i]) sigaction(kInterruptions[i], &previousActions[i], nullptr);
        installed[i] = false;
    }
    restoreMask(before);
}
