/*
 * Answers the bench's questions about its own process from POSIX calls and, for threads, from the
 * names Linux lists under /proc/self/task.
 */
#include "process_facts.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <string>

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

long onlineCpuCount() { return sysconf(_SC_NPROCESSORS_ONLN); }

int countProcessThreadsNamed(const char* prefix) {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        // A thread that has ended since its entry was read leaves name empty, which no non-empty
        // prefix matches.
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0) ++count;
    }
    closedir(tasks);
    return count;
}
