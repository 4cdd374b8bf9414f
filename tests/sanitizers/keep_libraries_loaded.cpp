// Linked into every program of a sanitizer build: shared libraries stay loaded to the end of
// the process. The GL driver is unloaded when the display closes, before the leak check at
// exit runs, and its leaks would then come from no known library; loaded, they are named and
// the suppressions can match them.

#include <dlfcn.h>

extern "C" int dlclose(void*) noexcept { return 0; }
