/*
 * Joins the seconds and nanoseconds of the process's processor clock.
 */
#include "bench/process_time.h"

#include <time.h>

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
