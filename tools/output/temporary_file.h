#pragma once

// A temporary file beside the file it is to replace. SIGTERM, SIGINT or SIGHUP while it
// exists removes it before the process ends by that signal, as it would have without it;
// SIGKILL cannot be caught, and leaves it.

#include <string>

// Creates a new, empty file at *path, whose last six characters "XXXXXX" are replaced to
// make the name unique, and returns its descriptor; -1 with errno when it cannot.
int createTemporaryFile(std::string* path);

// Called once the file is renamed into place or removed: a signal has nothing to remove.
void releaseTemporaryFile();
