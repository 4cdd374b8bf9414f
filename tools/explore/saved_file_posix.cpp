#include "explore/saved_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

NewFile createNewFile(const std::string& path, std::string* reason) {
    // O_EXCL fails on anything there, a link to nowhere included.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        if (errno == EEXIST) return NewFile::taken;
        *reason = std::strerror(errno);
        return NewFile::failed;
    }
    close(descriptor);
    return NewFile::created;
}
