#include "explore/clipboard.h"

#include "platform/windows_text.h"

#include <windows.h>

#include <cstring>

bool copyToClipboard(const std::string& text, std::string* reason) {
    const std::wstring wide = wideText(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) {
        *reason = windowsErrorText(GetLastError());
        return false;
    }
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        *reason = windowsErrorText(GetLastError());
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it takes it.
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!taken) {
        *reason = windowsErrorText(GetLastError());
        GlobalFree(memory);
    }
    CloseClipboard();
    return taken;
}
