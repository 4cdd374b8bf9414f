#include "process_facts.h"

#include <windows.h>

bool standardOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

long onlineCpuCount() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return static_cast<long>(system.dwNumberOfProcessors);
}

// Thread names exist on Windows 10 and later only through each thread's handle, and the
// driver's worker threads need not carry them: the count is not made.
int countProcessThreadsNamed(const char*) { return -1; }
