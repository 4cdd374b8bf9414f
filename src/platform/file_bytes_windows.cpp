#include "platform/file_bytes.h"

#include "platform/windows_text.h"

#include <vector>

bool readFileBytes(const char* path, size_t limit, std::string* bytes, std::string* reason) {
    // Backup semantics open a folder too, so that it is refused as not a regular file, as on
    // Linux, rather than with the access error that opening it for reading gives.
    const HANDLE file = CreateFileW(wideText(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = windowsErrorText(GetLastError());
        return false;
    }
    auto refuse = [&](const std::string& text) {
        *reason = text;
        CloseHandle(file);
        return false;
    };
    // A device (NUL, CON, a serial port) or a pipe is not of the disk type.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK) return refuse("not a regular file");
    if (!GetFileInformationByHandle(file, &information)) {
        return refuse(windowsErrorText(GetLastError()));
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return refuse("not a regular file");
    }

    std::vector<char> buffer(limit);
    size_t count = 0;
    while (count < buffer.size()) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(buffer.size() - count);
        if (!ReadFile(file, buffer.data() + count, wanted, &got, nullptr)) {
            return refuse(windowsErrorText(GetLastError()));
        }
        if (got == 0) break;
        count += got;
    }
    CloseHandle(file);
    bytes->assign(buffer.data(), count);
    return true;
}

std::string workingFolder() {
    std::vector<wchar_t> folder(32768, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) return "the working folder";
    return utf8Text(folder.data());
}
