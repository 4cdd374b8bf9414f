#include "output/output_file.h"

#include "output/temporary_file.h"

#include "platform/windows_text.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern const char kNullDevice[] = "NUL";

namespace {

std::string lastError(const std::string& what) {
    return what + ": " + windowsErrorText(GetLastError());
}

std::string runtimeError(const std::string& path) {
    return "'" + path + "': " + std::strerror(errno);
}

// What a picture may not go to is told with the way to standard output.
std::string refusal(const std::string& what, OutputKind kind) {
    return what + (kind == OutputKind::kPicture ? " (- writes to standard output)" : "");
}

// Where bytes for a path go: replaced through a temporary file beside the file at path (the
// path itself, or the file its links end at), or written in place.
struct OutputFile {
    std::wstring path;
    bool exists = false;
    bool inPlace = false;
};

bool findOutputFile(const std::string& path, OutputKind kind, OutputFile* file,
                    std::string* reason) {
    file->path = wideText(path);
    if (file->path.empty()) {
        *reason = "'" + path + "' is not a file name";
        return false;
    }
    // Refused by its name, before any work: some of the devices are not there to be found
    // (a printer port without a printer), and nul.json would take the whole file unseen.
    const std::string device = reservedDeviceName(path);
    if (!device.empty()) {
        *reason = refusal("'" + path + "' names the device " + device +
                              ": Windows keeps the name for it, with any extension",
                          kind);
        return false;
    }
    // Opened without access, only to see what stands there; backup semantics open a folder.
    const HANDLE handle =
        CreateFileW(file->path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing folder is reported when the file beside it cannot be created, as on Linux.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            *reason = lastError("'" + path + "'");
            return false;
        }
    } else {
        file->exists = true;
        BY_HANDLE_FILE_INFORMATION information{};
        const DWORD type = GetFileType(handle);
        const bool known = GetFileInformationByHandle(handle, &information) != 0;
        // A link (a symbolic link or a junction) is followed to its target, which is replaced.
        std::vector<wchar_t> finalPath(32768, L'\0');
        const DWORD length = GetFinalPathNameByHandleW(handle, finalPath.data(),
                                                       static_cast<DWORD>(finalPath.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle(handle);
        if (type == FILE_TYPE_CHAR && kind == OutputKind::kResults) {
            file->inPlace = true;
            return true;
        }
        if (type != FILE_TYPE_DISK) {
            const std::string allowed = kind == OutputKind::kResults
                                            ? ", not a regular file or a character device"
                                            : ", not a regular file";
            *reason =
                refusal("'" + path + "' is " +
                            (type == FILE_TYPE_CHAR ? "a character device" : "a pipe") + allowed,
                        kind);
            return false;
        }
        if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            *reason = "'" + path + "' is a folder, not a regular file";
            return false;
        }
        if (length > 0 && length < finalPath.size()) file->path = finalPath.data();
    }
    if (fileNameStart(path) == path.size()) {
        *reason = "'" + path + "' is a folder, not a file name";
        return false;
    }
    return true;
}

// A device opened as it is, in binary mode, so that its lines end as written.
int openInPlace(const std::wstring& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

bool writeInPlace(const OutputFile& file, const std::string& path, std::string_view bytes,
                  std::string* reason) {
    const int fd = openInPlace(file.path);
    if (fd < 0) {
        *reason = runtimeError(path);
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) *reason = runtimeError(path);
    if (_close(fd) != 0 && ok) {
        *reason = runtimeError(path);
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
            *reason = runtimeError(path);
            return false;
        }
        _close(fd);
        return true;
    }
    if (file.exists) {
        // Replacing the file takes the right to write it and to delete it; a read-only file
        // or one another program holds open without sharing refuses both.
        const HANDLE handle = CreateFileW(file.path.c_str(), GENERIC_WRITE | DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            *reason = lastError("'" + path + "'");
            return false;
        }
        CloseHandle(handle);
    }
    return canCreateBeside(utf8Text(file.path.c_str()), path, reason);
}

bool writeOutputTo(const std::string& path, std::string_view bytes, OutputKind kind,
                   std::string* reason) {
    // Looked up again: what stands at path may have changed since it was checked.
    OutputFile file;
    if (!findOutputFile(path, kind, &file, reason)) return false;
    if (file.inPlace) return writeInPlace(file, path, bytes, reason);
    return replaceFile(utf8Text(file.path.c_str()), path, bytes, reason);
}
