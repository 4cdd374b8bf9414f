/*
 * Counts threads by reading one name file for each entry under /proc/self/task.
 */
#include "bench/thread_count.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <string>

// Each thread's name is in /proc/self/task/ID/comm.
int countThreadsNamed(const char* prefix) {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (const dirent* entry = readdir(tasks)) {
        // Passes over "." and "..", which are not threads.
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        // A thread that ended before its file was opened leaves the name empty, which no non-empty
        // prefix matches.
        if (name.rfind(prefix, 0) == 0) ++count;
    }
    closedir(tasks);
    return count;
}

long countOnlineCpus() { return sysconf(_SC_NPROCESSORS_ONLN); }
