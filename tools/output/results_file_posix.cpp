#include "output/results_file.h"

#include "output/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern const char kNullDevice[] = "/dev/null";

namespace {

std::string systemError(const std::string& path) {
    return "'" + path + "': " + std::strerror(errno);
}

// What stands at a results path: whether it is replaced by a file beside it, and if so
// whether there is a file to replace.
struct ResultsFile {
    bool replaced = false;
    bool exists = false;
    struct stat status {};
};

ResultsFile resultsFileAt(const std::string& path) {
    ResultsFile file;
    file.exists = lstat(path.c_str(), &file.status) == 0;
    // Any other failure to look is told by the open in place.
    file.replaced = file.exists ? S_ISREG(file.status.st_mode) : errno == ENOENT;
    return file;
}

// A new, empty temporary file beside path, hidden by a leading dot, with the mode (and, where
// allowed, the owner) that the file it replaces has or that a new file would get.
int openTemporaryBeside(const std::string& path, const ResultsFile& file,
                        std::string* temporaryPath, std::string* reason) {
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    *temporaryPath = path.substr(0, name) + "." + path.substr(name) + ".XXXXXX";
    const int fd = createTemporaryFile(temporaryPath);
    if (fd < 0) {
        *reason = "'" + path + "': cannot create a file in its folder: " + std::strerror(errno);
        return -1;
    }
    if (file.exists) {
        fchmod(fd, file.status.st_mode & 07777);
        if (fchown(fd, file.status.st_uid, file.status.st_gid) != 0) errno = 0;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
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
    const ResultsFile file = resultsFileAt(path);
    if (!file.replaced) {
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
    if (file.exists && access(path.c_str(), W_OK) != 0) {
        *reason = systemError(path);
        return false;
    }
    std::string temporaryPath;
    const int fd = openTemporaryBeside(path, file, &temporaryPath, reason);
    if (fd < 0) return false;
    close(fd);
    unlink(temporaryPath.c_str());
    releaseTemporaryFile();
    return true;
}

bool writeResults(const std::string& path, const std::string& text, std::string* reason) {
    const ResultsFile file = resultsFileAt(path);
    if (!file.replaced) return writeInPlace(path, text, reason);
    std::string temporaryPath;
    const int fd = openTemporaryBeside(path, file, &temporaryPath, reason);
    if (fd < 0) return false;
    // A full disk may only show at the sync or the close.
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    if (!written) *reason = systemError(path);
    if (close(fd) != 0 && written) {
        *reason = systemError(path);
        written = false;
    }
    if (written && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        *reason = "'" + path + "': cannot rename the finished file to it: " + std::strerror(errno);
        written = false;
    }
    if (!written) unlink(temporaryPath.c_str());
    releaseTemporaryFile();
    return written;
}
