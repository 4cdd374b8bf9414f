#pragma once

// The threads and CPUs that the bench's summary reports.

// How many of this process's threads have a name that starts with prefix; -1 if they cannot
// be counted.
int countThreadsNamed(const char* prefix);

// The CPUs online, on which the driver's threads may run.
long countOnlineCpus();
