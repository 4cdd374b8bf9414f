#include "output/results_file.h"

#include "output/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern const char kNullDevice[] = "/dev/null";

namespace {

std::string systemError(const std::string& path) {
    return "'" + path + "': " + std::strerror(errno);
}

// Whether what stands at a results path is replaced by a file beside it: a regular file, or
// no file yet. Any other failure to look is told by the open in place.
bool replacedAt(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode);
    return errno == ENOENT;
}

bool writeInPlace(const std::string& path, const std::string& text, std::string* reason) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = systemError(path);
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) *reason = systemError(path);
    // Some file systems tell a full disk only at the close.
    if (close(fd) != 0 && ok) {
        *reason = systemError(path);
        ok = false;
    }
    return ok;
}

}  // namespace

bool canWriteResultsTo(const std::string& path, std::string* reason) {
    if (!replacedAt(path)) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            *reason = systemError(path);
            return false;
        }
        close(fd);
        return true;
    }
    // As the shell refuses to write a read-only file, though the folder would let it be
    // replaced.
    if (access(path.c_str(), W_OK) != 0 && errno != ENOENT) {
        *reason = systemError(path);
        return false;
    }
    return canCreateBeside(path, path, reason);
}

bool writeResults(const std::string& path, const std::string& text, std::string* reason) {
    if (!replacedAt(path)) return writeInPlace(path, text, reason);
    return replaceFile(path, path, text, reason);
}
