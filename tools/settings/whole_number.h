#pragma once

#include <cerrno>
#include <cstdlib>

// A whole decimal number from minimum to maximum, and nothing else: no sign, no spaces, no
// unit after it.
inline bool parseWholeNumber(const char* text, long minimum, long maximum, int* value) {
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || number < minimum || number > maximum) return false;
    *value = static_cast<int>(number);
    return true;
}
