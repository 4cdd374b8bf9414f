#include "output/results_file.h"

#include "output/temporary_file.h"

#include "platform/windows_text.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

extern const char kNullDevice[] = "NUL";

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

// What stands at a results path: whether it is replaced by a file beside it, and if so
// whether there is a file to replace.
struct ResultsFile {
    bool replaced = false;
    bool exists = false;
};

ResultsFile resultsFileAt(const std::string& path) {
    ResultsFile file;
    const std::wstring wide = wideText(path);
    if (wide.empty()) return file;
    // Opened without access, only to see what stands there: a link itself, not what it leads
    // to; backup semantics open a folder.
    const HANDLE handle = CreateFileW(
        wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // A missing folder is told when the file beside it cannot be created; any other
        // failure to look is told by the open in place.
        const DWORD error = GetLastError();
        file.replaced = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return file;
    }
    file.exists = true;
    BY_HANDLE_FILE_INFORMATION information{};
    file.replaced =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
        !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    CloseHandle(handle);
    return file;
}

bool writeInPlace(const std::string& path, const std::string& text, std::string* reason) {
    const int fd = openResults(path, _O_TRUNC);
    if (fd < 0) {
        *reason = systemError(path);
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) *reason = systemError(path);
    if (_close(fd) != 0 && ok) {
        *reason = systemError(path);
        ok = false;
    }
    return ok;
}

}  // namespace

bool canWriteResultsTo(const std::string& path, std::string* reason) {
    const ResultsFile file = resultsFileAt(path);
    // An existing file is opened for writing, which a read-only one refuses; nothing is
    // created in its place.
    if (!file.replaced || file.exists) {
        const int fd = openResults(path, 0);
        if (fd < 0) {
            *reason = systemError(path);
            return false;
        }
        _close(fd);
        if (!file.replaced) return true;
    }
    return canCreateBeside(path, path, reason);
}

bool writeResults(const std::string& path, const std::string& text, std::string* reason) {
    const ResultsFile file = resultsFileAt(path);
    if (!file.replaced) return writeInPlace(path, text, reason);
    return replaceFile(path, path, text, reason);
}
