#pragma once

// A temporary file beside the file it is to replace, and the replacing: a file is written
// whole to the temporary file, which is then renamed over it, so that a failure keeps what
// the old file held. SIGTERM, SIGINT or SIGHUP while the temporary file exists removes it
// before the process ends by that signal, as it would have without it; SIGKILL cannot be
// caught, and leaves it.

#include <cstddef>
#include <string>
#include <string_view>

// Whether the file at path could be replaced: a temporary file is created beside it and
// removed again. Messages name the file shownPath, the name the user gave for it (path may be
// where its links lead).
bool canCreateBeside(const std::string& path, const std::string& shownPath, std::string* reason);

// Puts bytes in the file at path in place of what it held, through a temporary file beside
// it; on failure that file is removed, path keeps what it held, and *reason says why.
bool replaceFile(const std::string& path, const std::string& shownPath, std::string_view bytes,
                 std::string* reason);

// Writes all of bytes to the open file fd; false with errno at the first failure.
bool writeAll(int fd, std::string_view bytes);

// Where the file's own name starts in path, after the folders (and, on Windows, a drive).
size_t fileNameStart(const std::string& path);

// The steps each platform takes its own way.

// Creates a new, empty file at *path, whose last six characters "XXXXXX" are replaced to
// make the name unique, and returns its descriptor; -1 with errno when it cannot.
int createTemporaryFile(std::string* path);

// Called once the file is renamed into place or removed: a signal has nothing to remove.
void releaseTemporaryFile();

// Gives the new file fd the permissions that the file it replaces at path has, or that a new
// file there would get.
void takePermissionsOf(const std::string& path, int fd);

// Writes some of the size bytes at bytes to fd, and returns how many; -1 with errno when it
// cannot.
long writeSome(int fd, const char* bytes, size_t size);

// Puts what was written to fd on the disk; false with errno when it cannot.
bool syncFile(int fd);

// Closes fd; false with errno when the close tells of a failure (a full disk, say).
bool closeFile(int fd);

// Renames the file from over the file to, in one step; false with *error when it cannot.
bool renameOver(const std::string& from, const std::string& to, std::string* error);

// Removes the file at path.
void removeFile(const std::string& path);
