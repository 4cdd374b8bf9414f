/*
 * Converts text between UTF-8 and UTF-16 and turns Windows error numbers into words. Both
 * conversions call the system twice, first without a buffer to learn the length, then to fill a
 * string of that size. A message supplied by the system passes through utf8Text on its way out.
 */
#include "platform/windows_text.h"

#include <cerrno>
#include <cstring>

std::wstring wideText(const std::string& text) {
    // MultiByteToWideChar treats a size of 0 as an error, so empty text is answered here.
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string utf8Text(const wchar_t* text) {
    // The -1 makes the length count the closing null: "ab" gives 3, an empty string 1 and a
    // failure 0.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    // The closing null was written into the string too; left there, "ab" would have a size of 3.
    narrow.pop_back();
    return narrow;
}

std::string windowsErrorText(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::strerror(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::strerror(ENOSPC);
        case ERROR_WRITE_PROTECT:
            return std::strerror(EROFS);
        default:
            break;
    }
    // The system allocates the message and stores its address here, hence the cast below. On
    // failure it stays null, which LocalFree accepts.
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? utf8Text(message) : std::string();
    LocalFree(message);
    // The system's messages end in a full stop and a line break; the program's own
    // sentences add their own.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    // Reached when the system has no message for the number, so the result is never empty.
    if (text.empty()) text = "Windows error " + std::to_string(error);
    return text;
}
