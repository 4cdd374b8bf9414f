#include "png_file.h"

#include "png_encoding.h"

#include "app/standard_descriptors.h"
#include "gpu/windows_text.h"

#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Standard output's own descriptor, once keepStandardOutputForPng has moved the printing
// aside.
int pngStandardOutput = 1;

// Where the file name starts: after the last slash or backslash, or after a drive's colon.
size_t nameStart(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos) return separator + 1;
    if (path.size() >= 2 && path[1] == ':') return 2;
    return 0;
}

std::string folderOf(const std::string& path) {
    std::string folder = path.substr(0, nameStart(path));
    if (folder.empty()) return ".";
    // "C:\" and "\" are folders as they stand; "folder\" is "folder".
    if (folder.size() > 1 && folder[folder.size() - 2] != ':') folder.pop_back();
    return folder;
}

std::string lastError(const std::string& what) {
    return what + ": " + windowsErrorText(GetLastError());
}

// The file a picture for path goes to: path itself, or the file its links end at.
struct OutputFile {
    std::wstring path;
    std::string shownPath;  // in UTF-8, for messages
    bool exists = false;
};

bool findOutputFile(const std::string& path, OutputFile* file, std::string* reason) {
    file->path = wideText(path);
    file->shownPath = path;
    if (file->path.empty()) {
        *reason = "'" + path + "' is not a file name";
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
        if (type != FILE_TYPE_DISK) {
            *reason = "'" + path + "' is " +
                      (type == FILE_TYPE_CHAR ? "a character device" : "a pipe") +
                      ", not a regular file (- writes to standard output)";
            return false;
        }
        if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            *reason = "'" + path + "' is a folder, not a regular file";
            return false;
        }
        if (length > 0 && length < finalPath.size()) file->path = finalPath.data();
    }
    if (nameStart(path) == path.size()) {
        *reason = "'" + path + "' is a folder, not a file name";
        return false;
    }
    return true;
}

// The folder part of a wide path, with its separator, for a name to be put beside it.
std::wstring folderPrefixOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"/\\");
    if (separator != std::wstring::npos) return path.substr(0, separator + 1);
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return std::wstring();
}

// A new, empty temporary file beside the output file, its name starting with a dot. Windows
// gives it the folder's inherited permissions, as it does any new file there.
HANDLE createTemporaryBeside(const OutputFile& file, std::wstring* temporaryPath,
                             std::string* reason) {
    const std::wstring prefix = folderPrefixOf(file.path) + L"." +
                                file.path.substr(folderPrefixOf(file.path).size()) + L".";
    unsigned seed = GetCurrentProcessId() * 2654435761u ^ static_cast<unsigned>(GetTickCount64());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix;
        for (int i = 0; i < 6; ++i) {
            seed = seed * 1103515245u + 12345u;
            suffix += static_cast<wchar_t>(L'a' + (seed >> 16) % 26);
        }
        *temporaryPath = prefix + suffix;
        const HANDLE handle = CreateFileW(temporaryPath->c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    *reason = lastError("cannot create a file in '" + folderOf(file.shownPath) + "'");
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE handle, const std::vector<unsigned char>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1 << 30));
        if (!WriteFile(handle, bytes.data() + written, wanted, &count, nullptr)) return false;
        written += count;
    }
    return true;
}

bool writePngFile(const OutputFile& file, const std::vector<unsigned char>& bytes,
                  std::string* reason) {
    std::wstring temporaryPath;
    const HANDLE handle = createTemporaryBeside(file, &temporaryPath, reason);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // A full disk may only show at the flush or the close.
    bool written = writeAll(handle, bytes) && FlushFileBuffers(handle);
    if (!written) *reason = lastError("cannot write '" + file.shownPath + "'");
    if (!CloseHandle(handle) && written) {
        *reason = lastError("cannot write '" + file.shownPath + "'");
        written = false;
    }
    // The C runtime's rename will not replace an existing file; MoveFileExW replaces it in
    // one step, and returns once the move is on the disk.
    if (written && !MoveFileExW(temporaryPath.c_str(), file.path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = lastError("cannot rename the finished file to '" + file.shownPath + "'");
        written = false;
    }
    if (!written) DeleteFileW(temporaryPath.c_str());
    return written;
}

HANDLE standardOutputHandle() {
    const std::intptr_t handle = _get_osfhandle(pngStandardOutput);
    // -2: the descriptor is there, but the process was started with no standard output.
    if (handle == -1 || handle == -2 || handle == 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

bool canWritePngTo(const std::string& path, std::string* reason) {
    if (path == "-") {
        const HANDLE output = standardOutputHandle();
        if (standardDescriptorWasClosed(1) || output == INVALID_HANDLE_VALUE) {
            *reason = "standard output is closed";
            return false;
        }
        // Only a console has a console mode; NUL, which _isatty takes for a terminal, has
        // none.
        DWORD mode = 0;
        if (GetConsoleMode(output, &mode)) {
            *reason = "standard output is a terminal, which shows no picture";
            return false;
        }
        return true;
    }
    OutputFile file;
    if (!findOutputFile(path, &file, reason)) return false;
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
    std::wstring temporaryPath;
    const HANDLE handle = createTemporaryBeside(file, &temporaryPath, reason);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    DeleteFileW(temporaryPath.c_str());
    return true;
}

bool writePng(const std::string& path, const RgbPicture& picture, std::string* reason) {
    std::vector<unsigned char> bytes;
    if (!encodePng(picture, &bytes, reason)) return false;
    if (path == "-") {
        // Written to the handle itself, past the C runtime's text mode, which would turn
        // every \n byte into \r\n.
        const HANDLE output = standardOutputHandle();
        if (output != INVALID_HANDLE_VALUE && writeAll(output, bytes)) return true;
        *reason = lastError("cannot write the PNG to standard output");
        return false;
    }
    // Looked up again: what stands at path may have changed since it was checked.
    OutputFile file;
    if (!findOutputFile(path, &file, reason)) return false;
    return writePngFile(file, bytes, reason);
}

bool keepStandardOutputForPng(std::string* reason) {
    std::fflush(stdout);
    // The standard three are open (ensureStandardDescriptors), so the copy is above them.
    const int fd = _dup(1);
    if (fd < 0 || _dup2(2, 1) != 0) {
        *reason = lastError("cannot keep standard output for the PNG");
        return false;
    }
    pngStandardOutput = fd;
    return true;
}
