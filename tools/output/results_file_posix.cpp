#include "output/results_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string systemError(const std::string& path) {
    return "'" + path + "': " + std::strerror(errno);
}

}  // namespace

bool canWriteResultsTo(const std::string& path, std::string* reason) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = systemError(path);
        return false;
    }
    close(fd);
    return true;
}

bool writeResults(const std::string& path, const std::string& text, std::string* reason) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = systemError(path);
        return false;
    }
    size_t written = 0;
    bool ok = true;
    while (ok && written < text.size()) {
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        ok = count > 0;
        if (ok) written += static_cast<size_t>(count);
    }
    if (!ok) *reason = systemError(path);
    // Some file systems tell a full disk only at the close.
    if (close(fd) != 0 && ok) {
        *reason = systemError(path);
        ok = false;
    }
    return ok;
}
