#pragma once

// Reading a shader file, the part of it that differs by platform.

#include <cstddef>
#include <string>

// Reads up to limit bytes of the regular file at path into *bytes, as they stand (no line-end
// translation). Whatever else stands there, a FIFO, a device or a folder, is refused with
// "not a regular file" without waiting on it. False, with *reason the system's error text,
// when the file cannot be opened or fails to read part-way.
bool readShaderFileBytes(const char* path, size_t limit, std::string* bytes, std::string* reason);

// The working folder's path, where the relative shader file names are looked up.
std::string workingFolder();
