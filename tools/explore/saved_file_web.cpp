#include "explore/saved_file.h"

// A page's save is a download, which the browser names anew when the name is taken.
NewFile createNewFile(const std::string&, std::string*) { return NewFile::created; }
