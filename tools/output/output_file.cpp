#include "output/output_file.h"

#include "output/temporary_file.h"

#include <algorithm>
#include <iterator>

namespace {

// The names Windows keeps for its devices. COM and LPT take one digit, or a superscript one,
// two or three (in UTF-8).
const char* const kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
const char* const kPortNames[] = {"COM", "LPT"};
const char* const kSuperscriptDigits[] = {"\u00B9", "\u00B2", "\u00B3"};

bool isPortNumber(const std::string& text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return true;
    return std::find(std::begin(kSuperscriptDigits), std::end(kSuperscriptDigits), text) !=
           std::end(kSuperscriptDigits);
}

}  // namespace

std::string reservedDeviceName(const std::string& fileName) {
    std::string name = fileName.substr(fileNameStart(fileName));
    name.erase(std::min(name.find_first_of(".:"), name.size()));
    name.erase(name.find_last_not_of(' ') + 1);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const std::string device : kDeviceNames) {
        if (name == device) return name;
    }
    for (const std::string port : kPortNames) {
        if (name.compare(0, port.size(), port) == 0 && isPortNumber(name.substr(port.size()))) {
            return name;
        }
    }
    return "";
}
