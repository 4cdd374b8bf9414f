/*
 * Answers GL function lookups by name through webEntryPoint.
 */
#include "gpu/gl_proc_address.h"

#include "web/entry_points.h"

void* glProcAddress(const char* name) { return webEntryPoint(name); }
