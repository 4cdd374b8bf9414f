#include "output/results_file.h"

#include "platform/windows_text.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

std::string systemError(const std::string& path) {
    return "'" + path + "': " + std::strerror(errno);
}

// The file opened by its UTF-16 name, in binary mode, so that its lines end as written.
int openResults(const std::string& path, int flags) {
    const std::wstring wide = wideText(path);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    return _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | flags,
                  _S_IREAD | _S_IWRITE);
}

}  // namespace

bool canWriteResultsTo(const std::string& path, std::string* reason) {
    const int fd = openResults(path, 0);
    if (fd < 0) {
        *reason = systemError(path);
        return false;
    }
    _close(fd);
    return true;
}

bool writeResults(const std::string& path, const std::string& text, std::string* reason) {
    const int fd = openResults(path, _O_TRUNC);
    if (fd < 0) {
        *reason = systemError(path);
        return false;
    }
    size_t written = 0;
    bool ok = true;
    while (ok && written < text.size()) {
        const size_t left = text.size() - written;
        const int count = _write(fd, text.data() + written,
                                 static_cast<unsigned>(left < INT_MAX ? left : INT_MAX));
        ok = count > 0;
        if (ok) written += static_cast<size_t>(count);
    }
    if (!ok) *reason = systemError(path);
    if (_close(fd) != 0 && ok) {
        *reason = systemError(path);
        ok = false;
    }
    return ok;
}
