#pragma once

// The memory figure that the soak watches for growth.
struct MemoryInUse {
    const char* what;  // what is counted, as the soak's report names it
    long kib;          // -1 if it cannot be read
};

MemoryInUse readMemoryInUse();
