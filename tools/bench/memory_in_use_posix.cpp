#include "bench/memory_in_use.h"

#include <cstdlib>
#include <fstream>
#include <string>

// VmRSS from /proc/self/status: every page the process holds, the driver's included.
MemoryInUse readMemoryInUse() {
    MemoryInUse memory = {"Resident memory", -1};
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) memory.kib = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return memory;
}
