/*
 * Adds the kernel and user time of the process, each joined from two 32-bit halves before it is
 * scaled to seconds. A failed query gives 0.0.
 */
#include "bench/process_time.h"

#include <windows.h>

namespace {

// FILETIME counts 100-nanosecond intervals.
double fileTimeSeconds(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) * 1e-7;
}

}  // namespace

double processSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    return fileTimeSeconds(kernel) + fileTimeSeconds(user);
}
