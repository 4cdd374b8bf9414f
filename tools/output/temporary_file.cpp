#include "output/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string systemError(const std::string& shownPath, const std::string& what) {
    return "'" + shownPath + "': " + what + std::strerror(errno);
}

// The longest name a file may have: 255 bytes on Linux's file systems, 255 UTF-16 units on
// Windows, which a name of 255 bytes of UTF-8 never exceeds.
constexpr size_t kLongestFileName = 255;
constexpr char kTemporarySuffix[] = ".XXXXXX";

// The name of the temporary file for a file called name: hidden by a leading dot, and cut
// short, at a whole character, where the file's own name leaves no room for the rest.
std::string temporaryNameFor(const std::string& name) {
    const size_t room = kLongestFileName - 1 - (sizeof kTemporarySuffix - 1);
    size_t cut = std::min(name.size(), room);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "." + name.substr(0, cut) + kTemporarySuffix;
}

// A new, empty temporary file beside path.
int openTemporaryBeside(const std::string& path, const std::string& shownPath,
                        std::string* temporaryPath, std::string* reason) {
    const size_t name = fileNameStart(path);
    *temporaryPath = path.substr(0, name) + temporaryNameFor(path.substr(name));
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
