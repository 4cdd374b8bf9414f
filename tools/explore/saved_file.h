#pragma once

#include <string>

// Where the explorer's p saves: a name of its own that no file holds, never one replaced.

enum class NewFile { created, taken, failed };

// Creates path as an empty file only if nothing, not even a link or a folder, is there yet,
// in one step, so that two saves at once never take one name: taken if something is, failed,
// with *reason, if the folder takes no file.
NewFile createNewFile(const std::string& path, std::string* reason);

// The first of stem.png, stem-2.png, stem-3.png and on that nothing holds, created empty for
// the picture to replace; false, with *reason, if none can be created.
bool createSaveFile(const std::string& stem, std::string* name, std::string* reason);
