#pragma once

// The platform's lookup of GL functions by name: wglGetProcAddress under WGL,
// glXGetProcAddressARB under GLX. Null when the lookup has nothing by that name. The caller
// casts the address to the function's own pointer type.
void* glProcAddress(const char* name);
