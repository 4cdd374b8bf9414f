#include "gpu/gl_proc_address.h"

#include <windows.h>

#include <cstdint>

void* glProcAddress(const char* name) {
    void* address = reinterpret_cast<void*>(wglGetProcAddress(name));
    // Some drivers answer a name they lack with 1, 2, 3 or -1 instead of null.
    const std::intptr_t value = reinterpret_cast<std::intptr_t>(address);
    if (value >= -1 && value <= 3) return nullptr;
    return address;
}
