#include "output/output_file.h"

#include "output/temporary_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

extern const char kNullDevice[] = "/dev/null";

namespace {

constexpr int kMaximumLinks = 40;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(fileNameStart(path)); }

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Where bytes for a path go: replaced through a temporary file beside the file at path (the
// path itself, or the end of the links it starts), or written in place.
struct OutputFile {
    std::string path;
    bool exists = false;
    bool inPlace = false;
};

// A link in a sticky folder that anyone may write to (/tmp, say), owned by neither this
// user nor the folder's owner, may have been planted there to turn the write onto a file of
// the planter's choosing. The kernel refuses to follow such a link for open
// (fs.protected_symlinks); links are followed by hand here and the file renamed into place,
// so the kernel never looks, and the same rule is kept here, for every link of a chain.
bool plantedInSharedFolder(const std::string& path, const std::string& link,
                           const struct stat& linkStatus, std::string* reason) {
    const std::string folder = folderOf(link);
    struct stat folderStatus {};
    if (stat(folder.c_str(), &folderStatus) != 0) return false;
    const bool shared = (folderStatus.st_mode & S_ISVTX) && (folderStatus.st_mode & S_IWOTH);
    if (!shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folderStatus.st_uid) {
        return false;
    }
    *reason = (link == path ? "" : "'" + path + "' leads to a link: ") + "'" + link +
              "' is a link that uid " + std::to_string(linkStatus.st_uid) + " owns in '" + folder +
              "', a sticky folder that anyone may write to; such a link, neither yours nor the "
              "folder owner's, may have been planted there and is not followed";
    return true;
}

// A link in /proc (/dev/stdout and /dev/fd/1 lead there) stands for a file some process has
// open, not for a name to replace.
bool isInProc(const std::string& link) {
    std::vector<char> folder(PATH_MAX + 1, '\0');
    if (!realpath(folderOf(link).c_str(), folder.data())) return false;
    return std::strncmp(folder.data(), "/proc/", 6) == 0;
}

// What a picture may not go to is told with the way to standard output.
std::string refusal(const std::string& what, OutputKind kind) {
    return what + (kind == OutputKind::kPicture ? " (- writes to standard output)" : "");
}

// Links are followed by hand, so that one whose target does not exist yet names the file to
// create, as the shell's redirection would.
bool findOutputFile(const std::string& path, OutputKind kind, OutputFile* file,
                    std::string* reason) {
    if (path.empty()) {
        *reason = "'' is not a file name";
        return false;
    }
    std::string current = path;
    struct stat status {};
    for (int link = 0;; ++link) {
        if (lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                *reason = systemError("'" + path + "'");
                return false;
            }
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            file->exists = true;
            break;
        }
        if (plantedInSharedFolder(path, current, status, reason)) return false;
        if (isInProc(current)) {
            if (kind == OutputKind::kPicture) {
                *reason = refusal("'" + path + "' leads to a file a process has open", kind);
                return false;
            }
            file->path = path;
            file->exists = true;
            file->inPlace = true;
            return true;
        }
        if (link == kMaximumLinks) {
            errno = ELOOP;
            *reason = systemError("'" + path + "'");
            return false;
        }
        std::vector<char> target(PATH_MAX + 1, '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
        if (length < 0) {
            *reason = systemError("cannot read the link '" + current + "'");
            return false;
        }
        const std::string targetPath(target.data(), static_cast<size_t>(length));
        current = targetPath[0] == '/' ? targetPath : folderOf(current) + "/" + targetPath;
    }
    file->path = current;
    if (!file->exists) {
        if (!nameOf(current).empty()) return true;
        *reason = "'" + path + "' is a folder, not a file name";
        return false;
    }
    if (S_ISREG(status.st_mode)) return true;
    if (S_ISCHR(status.st_mode) && kind == OutputKind::kResults) {
        file->inPlace = true;
        return true;
    }
    const std::string allowed = kind == OutputKind::kResults
                                    ? ", not a regular file or a character device"
                                    : ", not a regular file";
    *reason = "'" + path + "' is " + kindOf(status.st_mode) + allowed;
    if (!S_ISDIR(status.st_mode)) *reason = refusal(*reason, kind);
    return false;
}

// Opened as it is, neither created nor emptied: a device or the end of a pipe, or a file the
// process has open, which its bytes follow. Without waiting: an open file's pipe with no
// reader left is refused at once.
int openInPlace(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool writeInPlace(const std::string& path, std::string_view bytes, std::string* reason) {
    const int fd = openInPlace(path);
    if (fd < 0) {
        *reason = systemError("'" + path + "'");
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) *reason = systemError("'" + path + "'");
    if (close(fd) != 0 && ok) {
        *reason = systemError("'" + path + "'");
        ok = false;
    }
    return ok;
}

}  // namespace

bool canWriteOutputTo(const std::string& path, OutputKind kind, std::string* reason) {
    OutputFile file;
    if (!findOutputFile(path, kind, &file, reason)) return false;
    if (file.inPlace) {
        const int fd = openInPlace(file.path);
        if (fd < 0) {
            *reason = systemError("'" + path + "'");
            return false;
        }
        close(fd);
        return true;
    }
    // As the shell refuses to write a read-only file, though the folder would let it be
    // replaced.
    if (file.exists && access(file.path.c_str(), W_OK) != 0) {
        *reason = systemError("'" + path + "'");
        return false;
    }
    return canCreateBeside(file.path, path, reason);
}

bool writeOutputTo(const std::string& path, std::string_view bytes, OutputKind kind,
                   std::string* reason) {
    // Looked up again: what stands at path may have changed since it was checked.
    OutputFile file;
    if (!findOutputFile(path, kind, &file, reason)) return false;
    if (file.inPlace) return writeInPlace(file.path, bytes, reason);
    return replaceFile(file.path, path, bytes, reason);
}
