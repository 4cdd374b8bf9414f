#include "command_line/tool_options.h"

#include "settings/shadow_parameters.h"
#include "settings/whole_number.h"

#include <climits>
#include <cstdio>

bool readToolOption(const char* toolName, int argc, char** argv, int* index,
                    const std::vector<std::string>& valueOptions, ToolOption* option) {
    option->name = argv[*index];
    option->value.clear();
    const size_t equals = option->name.find('=');
    if (option->name.rfind("--", 0) == 0 && equals != std::string::npos) {
        option->value = option->name.substr(equals + 1);
        option->name.resize(equals);
        return true;
    }
    for (const std::string& valueOption : valueOptions) {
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

std::vector<std::string> withParameterOptions(std::vector<std::string> toolOptions) {
    for (const LiveParameter& live : liveParameters()) toolOptions.push_back(live.option);
    return toolOptions;
}

bool parseSizeText(const std::string& text, int maximum, int* width, int* height) {
    const size_t by = text.find('x');
    if (by == std::string::npos) return false;
    return parseWholeNumber(text.substr(0, by).c_str(), 1, maximum, width) &&
           parseWholeNumber(text.substr(by + 1).c_str(), 1, maximum, height);
}

bool isParameterOption(const ToolOption& option) {
    for (const LiveParameter& live : liveParameters()) {
        if (option.name == live.option) return true;
    }
    return false;
}

bool parseParameterOption(const char* toolName, const ToolOption& option,
                          ShadowParameters* parameters) {
    for (const LiveParameter& live : liveParameters()) {
        if (option.name != live.option) continue;
        size_t step = 0;
        if (parseParameterStep(live, option.value, &step)) {
            parameters->steps[static_cast<size_t>(live.parameter)] = step;
            return true;
        }
        std::fprintf(stderr, "%s: %s takes one of %s; '%s' is not one.\n", toolName, live.option,
                     parameterStepNames(live).c_str(), option.value.c_str());
        return false;
    }
    return false;
}

std::string wrappedText(const std::string& text, size_t firstColumn, size_t indent, size_t width) {
    std::string wrapped;
    size_t column = firstColumn;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const bool lineStart = column == firstColumn && wrapped.empty();
        if (!lineStart && column + 1 + word.size() > width) {
            wrapped += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!lineStart) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
        start = end + 1;
    }
    return wrapped;
}

std::string parameterUsage() {
    constexpr size_t kColumn = 16;
    std::string usage;
    for (const LiveParameter& live : liveParameters()) {
        const std::string option = std::string("  ") + live.option + " " + live.valueName;
        const std::string values = parameterStepNames(live) + " (default " +
                                   live.steps[live.demoStep].name + "): " + live.means;
        // An option wider than the column puts its text on the next line.
        const std::string gap = option.size() < kColumn ? std::string(kColumn - option.size(), ' ')
                                                        : "\n" + std::string(kColumn, ' ');
        usage += option + gap + wrappedText(values, kColumn, kColumn, 80) + "\n";
    }
    return usage + std::string(kColumn, ' ') + wrappedText(kFarEdgeMendNote, kColumn, kColumn, 80) +
           "\n";
}
