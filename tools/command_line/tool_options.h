#pragma once

// Reading a tool's command line. An option that takes a value takes it as the next argument
// or after an equals sign: "--time 500" or "--time=500". Messages start with the tool's name.

#include <initializer_list>
#include <string>

struct ToolOption {
    std::string name;   // the argument as given, up to any equals sign
    std::string value;  // its value, for an option that takes one
};

// The option at argv[*index], with its value if it is one of valueOptions or has an equals
// sign; *index moves past what it used. False, with the message printed, if the value is
// missing.
bool readToolOption(const char* toolName, int argc, char** argv, int* index,
                    std::initializer_list<const char*> valueOptions, ToolOption* option);

// The option's value as a whole number from minimum to INT_MAX; false, with the message,
// which names both limits, printed if it is not one.
bool parseToolCount(const char* toolName, const ToolOption& option, long minimum, const char* unit,
                    int* count);
