#include "process_facts.h"

#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <io.h>

#include <cstdio>

const char* const kResidentMemorySource = "GetProcessMemoryInfo";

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

// The working set is what Windows calls the resident memory.
long residentKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}
