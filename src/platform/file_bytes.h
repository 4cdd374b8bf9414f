#pragma once

// Reading a file as it stands, as the shader files are read.

#include <cstddef>
#include <string>

// Reads up to limit bytes of the regular file at path into *bytes, as they stand (no line-end
// translation). Whatever else stands there, a FIFO, a device or a folder, is refused with
// "not a regular file" without waiting on it. False, with *reason the system's error text,
// when the file cannot be opened or fails to read part-way.
bool readFileBytes(const char* path, size_t limit, std::string* bytes, std::string* reason);

// The working folder's path, where relative file names are looked up.
std::string workingFolder();
