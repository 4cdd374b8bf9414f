#pragma once

// The technique's options on a tool's command line: --technique and the settings each technique
// reads, and the truth's.

#include "command_line/tool_options.h"
#include "settings/shadow_technique.h"

#include <string>
#include <vector>

// The value options of the technique after the tool's own: "--technique", "--bias", ...
std::vector<std::string> withTechniqueOptions(std::vector<std::string> toolOptions);

// Whether the option is one of the technique's.
bool isTechniqueOption(const ToolOption& option);

// Sets what the option names; false, with a message that gives the values it takes printed, if
// its value is not one of them.
bool parseTechniqueOption(const char* toolName, const ToolOption& option,
                          TechniqueSettings* settings);

// The usage's lines for these options, each at most 80 columns wide.
std::string techniqueUsage();
