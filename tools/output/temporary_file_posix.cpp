#include "output/temporary_file.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

size_t fileNameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

long writeSome(int fd, const char* bytes, size_t size) {
    for (;;) {
        const ssize_t count = write(fd, bytes, size);
        if (count >= 0 || errno != EINTR) return count;
    }
}

void takePermissionsOf(const std::string& path, int fd) {
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        fchmod(fd, status.st_mode & 07777);
        // Only root may give a file away; anyone else's file stays their own.
        if (fchown(fd, status.st_uid, status.st_gid) != 0) errno = 0;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
}

bool syncFile(int fd) { return fsync(fd) == 0; }

bool closeFile(int fd) { return close(fd) == 0; }

bool renameOver(const std::string& from, const std::string& to, std::string* error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    *error = std::strerror(errno);
    return false;
}

void removeFile(const std::string& path) { unlink(path.c_str()); }
