#include "output/temporary_file.h"

#include <cerrno>
#include <cstring>

namespace {

std::string systemError(const std::string& shownPath, const std::string& what) {
    return "'" + shownPath + "': " + what + std::strerror(errno);
}

// A new, empty temporary file beside path, hidden by a leading dot.
int openTemporaryBeside(const std::string& path, const std::string& shownPath,
                        std::string* temporaryPath, std::string* reason) {
    const size_t name = fileNameStart(path);
    *temporaryPath = path.substr(0, name) + "." + path.substr(name) + ".XXXXXX";
    const int fd = createTemporaryFile(temporaryPath);
    if (fd < 0) {
        *reason = systemError(shownPath, "cannot create a file in its folder: ");
        return -1;
    }
    takePermissionsOf(path, fd);
    return fd;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const long count = writeSome(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) return false;
        if (count == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

bool canCreateBeside(const std::string& path, const std::string& shownPath, std::string* reason) {
    std::string temporaryPath;
    const int fd = openTemporaryBeside(path, shownPath, &temporaryPath, reason);
    if (fd < 0) return false;
    closeFile(fd);
    removeFile(temporaryPath);
    releaseTemporaryFile();
    return true;
}

bool replaceFile(const std::string& path, const std::string& shownPath, std::string_view bytes,
                 std::string* reason) {
    std::string temporaryPath;
    const int fd = openTemporaryBeside(path, shownPath, &temporaryPath, reason);
    if (fd < 0) return false;
    // A full disk may only show at the sync or the close.
    bool written = writeAll(fd, bytes) && syncFile(fd);
    if (!written) *reason = systemError(shownPath, "");
    if (!closeFile(fd) && written) {
        *reason = systemError(shownPath, "");
        written = false;
    }
    std::string error;
    if (written && !renameOver(temporaryPath, path, &error)) {
        *reason = "'" + shownPath + "': cannot rename the finished file to it: " + error;
        written = false;
    }
    if (!written) removeFile(temporaryPath);
    releaseTemporaryFile();
    return written;
}
