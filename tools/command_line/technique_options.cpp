#include "command_line/technique_options.h"

#include "settings/whole_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kSettingOptions[] = {"--bias",        "--taps",  "--exponent",    "--exponents",
                                       "--moment-bias", "--truth", "--light-radius"};

// A number of digits, at most one point and an exponent, from minimum to maximum.
bool parseNumber(const std::string& text, double minimum, double maximum, double* value) {
    if (text.empty() || text.find_first_not_of("0123456789.e-") != std::string::npos) return false;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(number)) return false;
    if (number < minimum || number > maximum) return false;
    *value = number;
    return true;
}

bool complain(const char* toolName, const ToolOption& option, const char* takes) {
    std::fprintf(stderr, "%s: %s takes %s; '%s' is not that.\n", toolName, option.name.c_str(),
                 takes, option.value.c_str());
    return false;
}

}  // namespace

std::vector<std::string> withTechniqueOptions(std::vector<std::string> toolOptions) {
    toolOptions.push_back("--technique");
    for (const char* option : kSettingOptions) toolOptions.push_back(option);
    return toolOptions;
}

bool isTechniqueOption(const ToolOption& option) {
    if (option.name == "--technique") return true;
    for (const char* name : kSettingOptions) {
        if (option.name == name) return true;
    }
    return false;
}

bool parseTechniqueOption(const char* toolName, const ToolOption& option,
                          TechniqueSettings* settings) {
    const std::string& value = option.value;
    if (option.name == "--technique") {
        if (parseShadowTechnique(value, &settings->technique)) return true;
        std::fprintf(stderr, "%s: there is no technique '%s'; the techniques are %s.\n", toolName,
                     value.c_str(), shadowTechniqueNames().c_str());
        return false;
    }
    if (option.name == "--bias") {
        if (parseNumber(value, 0.0, 10.0, &settings->bias)) return true;
        return complain(toolName, option, "a depth bias in world units from 0 to 10");
    }
    if (option.name == "--taps") {
        if (parseWholeNumber(value.c_str(), 1, kLargestFootprintSide, &settings->taps)) {
            return true;
        }
        return complain(toolName, option, "the texels read along each axis, from 1 to 32");
    }
    if (option.name == "--exponent") {
        if (parseNumber(value, 1.0, kLargestEsmExponent, &settings->exponent)) return true;
        return complain(toolName, option, "esm's exponent from 1 to 85");
    }
    if (option.name == "--exponents") {
        const size_t comma = value.find(',');
        if (comma != std::string::npos &&
            parseNumber(value.substr(0, comma), 1.0, kLargestEvsmExponent,
                        &settings->positiveExponent) &&
            parseNumber(value.substr(comma + 1), 1.0, kLargestEvsmExponent,
                        &settings->negativeExponent)) {
            return true;
        }
        return complain(toolName, option, "evsm's exponents P,N, each from 1 to 42");
    }
    if (option.name == "--moment-bias") {
        if (parseNumber(value, 0.0, 0.1, &settings->momentBias)) return true;
        return complain(toolName, option, "msm's moment bias from 0 to 0.1");
    }
    if (option.name == "--truth") {
        if (parseShadowTruth(value, &settings->truth)) return true;
        return complain(toolName, option, "filtered or area");
    }
    if (option.name == "--light-radius") {
        if (parseNumber(value, 0.0, 10.0, &settings->lightRadius)) return true;
        return complain(toolName, option, "the disk light's radius in world units from 0 to 10");
    }
    return false;
}

std::string techniqueUsage() {
    return "  --technique NAME  the shadow technique (default vsm, the demo's):\n"
           "                hard  one depth comparison at the pixel's map point\n"
           "                pcf   depth comparisons over the blur's footprint, its weights\n"
           "                vsm   the demo's blurred moments and their bounds (--bound)\n"
           "                esm   the blurred exponential of the depth\n"
           "                evsm  Chebyshev's bound on two blurred exponential warps\n"
           "                msm   the four-moment bound on four blurred moments\n"
           "  --bias B      hard: the depth bias in world units (default 1); pcf compares\n"
           "                with the receiver's plane at each texel and a bias of 0.15\n"
           "  --taps N      pcf: the texels read along each axis, 1 to 32 (default 3);\n"
           "                the blur's whole footprint is 14 at the demo's blur\n"
           "  --exponent C  esm: the exponent over the warp's range, 1 to 85 (default 80)\n"
           "  --exponents P,N  evsm: the two warps' exponents, 1 to 42 (default 40,10)\n"
           "  --moment-bias A  msm: the moment bias, 0 to 0.1 (default 0.00001)\n"
           "  --truth NAME  what the truth and error views trace: filtered (default), the\n"
           "                hard shadow filtered over the technique's footprint, or area,\n"
           "                a disk light's share\n"
           "  --light-radius R  area: the disk light's radius in world units (default 1)\n";
}
