#pragma once

// A file of results in text, written whole or told as a failure.

#include <string>

// Whether path can be opened for writing, checked before any work; a file that is not there
// yet is created, empty. On failure *reason says why.
bool canWriteResultsTo(const std::string& path, std::string* reason);

// Puts text in the file at path in place of what it held; false, with *reason, if any of it
// is not written (a full disk, say).
bool writeResults(const std::string& path, const std::string& text, std::string* reason);
