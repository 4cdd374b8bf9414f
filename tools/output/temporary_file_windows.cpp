#include "output/temporary_file.h"

#include "platform/windows_text.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <iterator>

namespace {

// What the handler removes: set before the handler is installed.
wchar_t temporaryPath[32768];

// Windows has no SIGHUP, and no SIGTERM that another program can send; Ctrl+C, Ctrl+Break
// and closing the console come to this handler, on a thread of their own, before the
// process ends. TerminateProcess, like SIGKILL, cannot be caught, and leaves the file.
BOOL WINAPI removeAndEnd(DWORD) {
    DeleteFileW(temporaryPath);
    // Not handled: the next handler, the system's own, ends the process as it would have.
    return FALSE;
}

}  // namespace

int createTemporaryFile(std::string* path) {
    const size_t unique = path->size() - 6;
    unsigned seed = GetCurrentProcessId() * 2654435761u ^ static_cast<unsigned>(GetTickCount64());
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = unique; i < path->size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            (*path)[i] = static_cast<char>('a' + (seed >> 16) % 26);
        }
        const std::wstring wide = wideText(*path);
        if (wide.empty() || wide.size() >= std::size(temporaryPath)) {
            errno = wide.empty() ? EINVAL : ENAMETOOLONG;
            return -1;
        }
        const int fd =
            _wopen(wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            std::wcscpy(temporaryPath, wide.c_str());
            SetConsoleCtrlHandler(removeAndEnd, TRUE);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void releaseTemporaryFile() { SetConsoleCtrlHandler(removeAndEnd, FALSE); }

size_t fileNameStart(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos) return separator + 1;
    if (path.size() >= 2 && path[1] == ':') return 2;
    return 0;
}

long writeSome(int fd, const char* bytes, size_t size) {
    return _write(fd, bytes, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

// Windows gives the new file the folder's inherited permissions, as it does any new file
// there.
void takePermissionsOf(const std::string&, int) {}

bool syncFile(int fd) { return _commit(fd) == 0; }

bool closeFile(int fd) { return _close(fd) == 0; }

bool renameOver(const std::string& from, const std::string& to, std::string* error) {
    // The C runtime's rename will not replace an existing file; MoveFileExW replaces it in
    // one step, and returns once the move is on the disk.
    if (MoveFileExW(wideText(from).c_str(), wideText(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    *error = windowsErrorText(GetLastError());
    return false;
}

void removeFile(const std::string& path) { DeleteFileW(wideText(path).c_str()); }
