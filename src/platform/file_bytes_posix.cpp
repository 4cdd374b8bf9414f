/*
 * Reads regular files through POSIX descriptors, and names the working folder for error messages.
 * The file is opened, checked through its descriptor, then read, so what was checked is what is
 * read.
 */
#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

bool readFileBytes(const char* path, size_t limit, std::string* bytes, std::string* reason) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    // The error text is made before close runs, so close cannot change the errno it came from.
    auto refuse = [&](const char* text) {
        *reason = text;
        close(fd);
        return false;
    };
    struct stat status {};
    if (fstat(fd, &status) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return refuse("not a regular file");

    std::vector<char> buffer(limit);
    size_t count = 0;
    // A read may return fewer bytes than asked, so it repeats until end of file or the limit; a
    // signal's interruption is retried.
    while (count < buffer.size()) {
        const ssize_t got = read(fd, buffer.data() + count, buffer.size() - count);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse(std::strerror(errno));
        count += static_cast<size_t>(got);
    }
    close(fd);
    // Reached only on success: a refused file leaves *bytes untouched.
    bytes->assign(buffer.data(), count);
    return true;
}

std::string workingFolder() {
    std::vector<char> folder(4096, '\0');
    if (!getcwd(folder.data(), folder.size())) return "the working folder";
    return folder.data();
}
