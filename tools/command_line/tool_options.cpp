#include "command_line/tool_options.h"

#include "command_line/whole_number.h"

#include <climits>
#include <cstdio>

bool readToolOption(const char* toolName, int argc, char** argv, int* index,
                    std::initializer_list<const char*> valueOptions, ToolOption* option) {
    option->name = argv[*index];
    option->value.clear();
    const size_t equals = option->name.find('=');
    if (option->name.rfind("--", 0) == 0 && equals != std::string::npos) {
        option->value = option->name.substr(equals + 1);
        option->name.resize(equals);
        return true;
    }
    for (const char* valueOption : valueOptions) {
        if (option->name != valueOption) continue;
        if (*index + 1 == argc) {
            std::fprintf(stderr, "%s: %s needs a value.\n", toolName, option->name.c_str());
            return false;
        }
        option->value = argv[++*index];
        return true;
    }
    return true;
}

bool parseToolCount(const char* toolName, const ToolOption& option, long minimum, const char* unit,
                    int* count) {
    if (parseWholeNumber(option.value.c_str(), minimum, INT_MAX, count)) return true;
    std::fprintf(stderr, "%s: %s takes a whole number of %s from %ld to %d; '%s' is not one.\n",
                 toolName, option.name.c_str(), unit, minimum, INT_MAX, option.value.c_str());
    return false;
}
