/*
 * Looks up GL functions by name through GLX for initGlEntryPoints.
 */
#include "gpu/gl_proc_address.h"

#include <GL/glx.h>

void* glProcAddress(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
