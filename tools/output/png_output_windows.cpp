#include "output/png_file.h"
#include "output/png_output.h"
#include "output/temporary_file.h"

#include "platform/windows_text.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Standard output's own descriptor, once keepStandardOutputForPng has moved the printing
// aside.
int pngStandardOutput = 1;

// The names Windows keeps for its devices: in any folder and with any extension, "lpt1.png"
// opens the printer port, not a file. COM and LPT take one digit, or a superscript one, two
// or three.
constexpr std::wstring_view kDeviceNames[] = {L"CON", L"PRN",    L"AUX",
                                              L"NUL", L"CONIN$", L"CONOUT$"};
constexpr std::wstring_view kPortNames[] = {L"COM", L"LPT"};
constexpr std::wstring_view kPortDigits = L"0123456789\u00B9\u00B2\u00B3";

bool isDeviceName(const std::wstring& name) {
    for (const std::wstring_view device : kDeviceNames) {
        if (name == device) return true;
    }
    for (const std::wstring_view port : kPortNames) {
        if (name.size() == port.size() + 1 && name.compare(0, port.size(), port) == 0 &&
            kPortDigits.find(name.back()) != std::wstring_view::npos) {
            return true;
        }
    }
    return false;
}

// The device the file name in path stands for, in upper case, or "" for a name of a file.
// Windows reads the name up to its extension (or a stream's colon), without the spaces
// before it, in any case.
std::string deviceNameOf(const std::string& path) {
    std::wstring name = wideText(path.substr(fileNameStart(path)));
    name.erase(std::min(name.find_first_of(L".:"), name.size()));
    name.erase(name.find_last_not_of(L' ') + 1);
    for (wchar_t& c : name) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return isDeviceName(name) ? utf8Text(name.c_str()) : std::string();
}

std::string lastError(const std::string& what) {
    return what + ": " + windowsErrorText(GetLastError());
}

// The file a picture for path goes to: path itself, or the file its links end at.
struct OutputFile {
    std::wstring path;
    bool exists = false;
};

bool findOutputFile(const std::string& path, OutputFile* file, std::string* reason) {
    file->path = wideText(path);
    if (file->path.empty()) {
        *reason = "'" + path + "' is not a file name";
        return false;
    }
    // Refused by its name, before any work: some of the devices are not there to be found
    // (a printer port without a printer), and the picture would fail at the rename.
    const std::string device = deviceNameOf(path);
    if (!device.empty()) {
        *reason = "'" + path + "' names the device " + device +
                  ": Windows keeps the name for it, with any extension (- writes to standard "
                  "output)";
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
    if (fileNameStart(path) == path.size()) {
        *reason = "'" + path + "' is a folder, not a file name";
        return false;
    }
    return true;
}

bool writeAllToHandle(HANDLE handle, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1 << 30));
        if (!WriteFile(handle, bytes.data() + written, wanted, &count, nullptr) || count == 0) {
            return false;
        }
        written += count;
    }
    return true;
}

HANDLE standardOutputHandle() {
    const std::intptr_t handle = _get_osfhandle(pngStandardOutput);
    // -2: the descriptor is there, but the process was started with no standard output.
    if (handle == -1 || handle == -2 || handle == 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

bool standardOutputIsOpen() { return standardOutputHandle() != INVALID_HANDLE_VALUE; }

bool canWritePngToFile(const std::string& path, std::string* reason) {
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
    return canCreateBeside(utf8Text(file.path.c_str()), path, reason);
}

bool writePngToStandardOutput(std::string_view bytes, std::string* reason) {
    // Written to the handle itself, past the C runtime's text mode, which would turn every
    // \n byte into \r\n.
    const HANDLE output = standardOutputHandle();
    if (output != INVALID_HANDLE_VALUE && writeAllToHandle(output, bytes)) return true;
    *reason = lastError("cannot write the PNG to standard output");
    return false;
}

bool writePngToFile(const std::string& path, std::string_view bytes, std::string* reason) {
    // Looked up again: what stands at path may have changed since it was checked.
    OutputFile file;
    if (!findOutputFile(path, &file, reason)) return false;
    if (replaceFile(utf8Text(file.path.c_str()), path, bytes, reason)) return true;
    *reason = "cannot write the picture to " + *reason;
    return false;
}

bool keepStandardOutputForPng(std::string* reason) {
    std::fflush(stdout);
    // The standard three are open (ensureStandardDescriptors), so the copy is above them.
    const int fd = _dup(1);
    if (fd < 0 || _dup2(2, 1) != 0) {
        *reason = std::string("cannot keep standard output for the PNG: ") + std::strerror(errno);
        return false;
    }
    pngStandardOutput = fd;
    return true;
}
