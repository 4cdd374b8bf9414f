#pragma once

// The web build's own form of each extension entry point the renderer looks up by name; null
// for a name it does not give.
void* webEntryPoint(const char* name);
