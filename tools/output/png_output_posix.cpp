#include "output/png_file.h"
#include "output/png_output.h"
#include "output/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Standard output's own file, once keepStandardOutputForPng has moved the printing aside.
int pngStandardOutput = STDOUT_FILENO;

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

// The file a picture for path goes to: path itself, or the end of the links it starts.
struct OutputFile {
    std::string path;
    bool exists = false;
    struct stat status {};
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

bool findOutputFile(const std::string& path, OutputFile* file, std::string* reason) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        *reason = "'" + path + "' is " + kindOf(status.st_mode) + ", not a regular file";
        if (!S_ISDIR(status.st_mode)) *reason += " (- writes to standard output)";
        return false;
    }
    // Links are followed by hand, so that one whose target does not exist yet names the
    // file to create, as the shell's redirection would.
    std::string current = path;
    for (int link = 0;; ++link) {
        if (lstat(current.c_str(), &file->status) != 0) {
            if (errno != ENOENT) {
                *reason = systemError("'" + path + "'");
                return false;
            }
            break;
        }
        if (!S_ISLNK(file->status.st_mode)) {
            file->exists = true;
            break;
        }
        // A link in /proc (/dev/stdout leads there) stands for a file some process has open,
        // not for a name to replace.
        if (current.rfind("/proc/", 0) == 0) {
            *reason = "'" + path +
                      "' leads to a file a process has open (- writes to "
                      "standard output)";
            return false;
        }
        if (plantedInSharedFolder(path, current, file->status, reason)) return false;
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
    if (nameOf(current).empty()) {
        *reason = "'" + path + "' is a folder, not a file name";
        return false;
    }
    file->path = current;
    return true;
}

}  // namespace

bool standardOutputIsOpen() {
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0;
}

bool canWritePngToFile(const std::string& path, std::string* reason) {
    OutputFile file;
    if (!findOutputFile(path, &file, reason)) return false;
    if (file.exists && access(file.path.c_str(), W_OK) != 0) {
        *reason = systemError("'" + path + "'");
        return false;
    }
    return canCreateBeside(file.path, path, reason);
}

bool writePngToStandardOutput(std::string_view bytes, std::string* reason) {
    if (writeAll(pngStandardOutput, bytes)) return true;
    *reason = systemError("cannot write the PNG to standard output");
    return false;
}

bool writePngToFile(const std::string& path, std::string_view bytes, std::string* reason) {
    // Looked up again: what stands at path may have changed since it was checked.
    OutputFile file;
    if (!findOutputFile(path, &file, reason)) return false;
    if (replaceFile(file.path, path, bytes, reason)) return true;
    *reason = "cannot write the picture to " + *reason;
    return false;
}

bool keepStandardOutputForPng(std::string* reason) {
    std::fflush(stdout);
    // Above the standard three, whichever of them are open: the copy must never be the
    // descriptor the messages go to.
    const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (fd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        *reason = systemError("cannot keep standard output for the PNG");
        return false;
    }
    pngStandardOutput = fd;
    return true;
}
