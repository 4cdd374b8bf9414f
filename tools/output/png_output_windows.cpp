#include "output/png_file.h"
#include "output/png_output.h"

#include "platform/windows_text.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Standard output's own descriptor, once keepStandardOutputForPng has moved the printing
// aside.
int pngStandardOutput = 1;

std::string lastError(const std::string& what) {
    return what + ": " + windowsErrorText(GetLastError());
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

bool writePngToStandardOutput(std::string_view bytes, std::string* reason) {
    // Written to the handle itself, past the C runtime's text mode, which would turn every
    // \n byte into \r\n.
    const HANDLE output = standardOutputHandle();
    if (output != INVALID_HANDLE_VALUE && writeAllToHandle(output, bytes)) return true;
    *reason = lastError("cannot write the PNG to standard output");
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
