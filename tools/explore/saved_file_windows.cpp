#include "explore/saved_file.h"

#include <windows.h>

#include <string>

NewFile createNewFile(const std::string& path, std::string* reason) {
    std::wstring wide(
        static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    // CREATE_NEW fails on anything there.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return NewFile::taken;
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, sizeof text, nullptr);
        *reason = text;
        while (!reason->empty() &&
               (reason->back() == '\n' || reason->back() == '\r' || reason->back() == '.')) {
            reason->pop_back();
        }
        return NewFile::failed;
    }
    CloseHandle(file);
    return NewFile::created;
}
