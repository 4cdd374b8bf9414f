#pragma once

// A file of results in text, written whole or told as a failure. A regular file, or a name
// with no file yet, is replaced by a finished temporary file beside it, so that a failure
// keeps what it held, as the PNG files are; whatever else a name leads to (a device such as
// /dev/full, a pipe, a link, which the system follows under its own rules) is written in
// place, as the shell's redirection would write it.

#include <string>

// The null device, handed to Google Benchmark as its own file: it opens the file it is told
// of, and would empty the results file before the runs.
extern const char kNullDevice[];

// Whether the results can be written to path, checked before any work. Only a link to a file
// that is not there yet has that file created, empty, as written in place; on failure
// *reason says why.
bool canWriteResultsTo(const std::string& path, std::string* reason);

// Puts text in the file at path in place of what it held; false, with *reason, if any of it
// is not written (a full disk, say).
bool writeResults(const std::string& path, const std::string& text, std::string* reason);
