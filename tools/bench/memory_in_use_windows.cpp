#include "bench/memory_in_use.h"

#include <windows.h>
// psapi.h needs windows.h before it.
#include <psapi.h>

// The working set, Windows's name for the pages the process holds in memory, the driver's
// included.
MemoryInUse readMemoryInUse() {
    MemoryInUse memory = {"Resident memory (the working set)", -1};
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        memory.kib = static_cast<long>(counters.WorkingSetSize / 1024);
    }
    return memory;
}
