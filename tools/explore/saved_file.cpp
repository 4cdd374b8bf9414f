#include "explore/saved_file.h"

#include <climits>

bool createSaveFile(const std::string& stem, std::string* name, std::string* reason) {
    for (int number = 1; number < INT_MAX; ++number) {
        *name = stem + (number == 1 ? "" : "-" + std::to_string(number)) + ".png";
        const NewFile made = createNewFile(*name, reason);
        if (made != NewFile::taken) return made == NewFile::created;
    }
    *reason = "every numbered name is taken";
    return false;
}
