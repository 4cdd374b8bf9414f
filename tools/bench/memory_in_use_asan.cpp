#include "bench/memory_in_use.h"

#include <cstddef>

// From the sanitizer's own interface (sanitizer/allocator_interface.h, which not every
// compiler installs).
extern "C" size_t __sanitizer_get_current_allocated_bytes();

// AddressSanitizer holds freed blocks back in a quarantine, so that a use after free is
// caught; resident memory counts them and grows until the quarantine is full. The
// sanitizer's count of the blocks in use leaves them out.
MemoryInUse readMemoryInUse() {
    return {"Heap in use (the sanitizer's count, its quarantine left out)",
            static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024)};
}
