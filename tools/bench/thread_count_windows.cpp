#include "bench/thread_count.h"

#include <windows.h>

// Windows gives a thread's name only through a handle to that thread, and the driver's
// worker threads need not carry one: they are not counted.
int countThreadsNamed(const char*) { return -1; }

long countOnlineCpus() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return static_cast<long>(system.dwNumberOfProcessors);
}
