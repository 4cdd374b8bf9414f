#include "platform/standard_descriptors.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>

namespace {

bool closedAtStart[3] = {false, false, false};

// A program started without one of the standard handles (from a shortcut, or by a parent
// that passed none) has the C runtime's descriptor for it unset: -1, or -2 where the
// process has no standard handle at all. A handle that names nothing (the parent's was
// closed) has no file type.
bool descriptorIsClosed(int descriptor) {
    const std::intptr_t handle = _get_osfhandle(descriptor);
    if (handle == -1 || handle == -2 || handle == 0) return true;
    SetLastError(NO_ERROR);
    return GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_UNKNOWN &&
           GetLastError() != NO_ERROR;
}

}  // namespace

void ensureStandardDescriptors() {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (!descriptorIsClosed(descriptor)) continue;
        closedAtStart[descriptor] = true;
        // The null device, Windows's /dev/null; _dup2 onto 0, 1 or 2 sets the process's
        // standard handle as well.
        const int opened = _open("NUL", _O_RDWR | _O_BINARY);
        if (opened != descriptor && opened >= 0) {
            _dup2(opened, descriptor);
            _close(opened);
        }
    }
}

bool standardDescriptorWasClosed(int descriptor) {
    return descriptor >= 0 && descriptor < 3 && closedAtStart[descriptor];
}

// Only a console has a console mode; the C runtime's _isatty takes NUL for a terminal too.
bool standardOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// The Windows C runtime has no line buffering (it takes _IOLBF for full buffering), so the
// nearest it offers is none: each message is written as it is printed.
void bufferStandardOutputByLine() { std::setvbuf(stdout, nullptr, _IONBF, 0); }
