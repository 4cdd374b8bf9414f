#pragma once

// Reading a tool's command line. An option that takes a value takes it as the next argument
// or after an equals sign: "--time 500" or "--time=500". Messages start with the tool's name.

#include "settings/shadow_parameters.h"

#include <string>
#include <vector>

struct ToolOption {
    std::string name;   // the argument as given, up to any equals sign
    std::string value;  // its value, for an option that takes one
};

// The option at argv[*index], with its value if it is one of valueOptions or has an equals
// sign; *index moves past what it used. False, with the message printed, if the value is
// missing.
bool readToolOption(const char* toolName, int argc, char** argv, int* index,
                    const std::vector<std::string>& valueOptions, ToolOption* option);

// The value options of the live parameters (settings/shadow_parameters.h) after the tool's
// own: "--blur", "--cut", ...
std::vector<std::string> withParameterOptions(std::vector<std::string> toolOptions);

// Whether the option is one of the live parameters'.
bool isParameterOption(const ToolOption& option);

// Sets the parameter the option names to the step its value names; false, with a message that
// lists the parameter's values printed, if it names none.
bool parseParameterOption(const char* toolName, const ToolOption& option,
                          ShadowParameters* parameters);

// The usage's lines for the parameters' options: for each, the option and its values, then
// what it is, and what the far-edge mend does below the full warp, each line indented and at
// most 80 columns wide.
std::string parameterUsage();

// Text broken into lines of at most width columns between spaces, each after indent spaces but
// the first, which starts where the text is put, firstColumn columns in.
std::string wrappedText(const std::string& text, size_t firstColumn, size_t indent, size_t width);

// A width and a height as "WxH", each a whole number from 1 to maximum; false if it is not one.
bool parseSizeText(const std::string& text, int maximum, int* width, int* height);

// The option's value as a whole number from minimum to INT_MAX; false, with the message,
// which names both limits, printed if it is not one.
bool parseToolCount(const char* toolName, const ToolOption& option, long minimum, const char* unit,
                    int* count);
