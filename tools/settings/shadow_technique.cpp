#include "settings/shadow_technique.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct NamedTechnique {
    const char* name;
    ShadowTechnique technique;
};
const NamedTechnique kNames[] = {
    {"hard", ShadowTechnique::hard}, {"pcf", ShadowTechnique::pcf},   {"vsm", ShadowTechnique::vsm},
    {"esm", ShadowTechnique::esm},   {"evsm", ShadowTechnique::evsm}, {"msm", ShadowTechnique::msm},
};

// The shortest spelling with a point that reads back as the same double, or its exponent form
// for the smallest values.
std::string number(double value) {
    char text[40];
    for (int decimals = 0; decimals <= 10; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::strtod(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

bool operator==(const TechniqueSettings& a, const TechniqueSettings& b) {
    return a.technique == b.technique && a.bias == b.bias && a.taps == b.taps &&
           a.exponent == b.exponent && a.positiveExponent == b.positiveExponent &&
           a.negativeExponent == b.negativeExponent && a.momentBias == b.momentBias &&
           a.truth == b.truth && a.lightRadius == b.lightRadius;
}

const char* shadowTechniqueName(ShadowTechnique technique) {
    for (const NamedTechnique& named : kNames) {
        if (named.technique == technique) return named.name;
    }
    return "";
}

bool parseShadowTechnique(const std::string& name, ShadowTechnique* technique) {
    for (const NamedTechnique& named : kNames) {
        if (name == named.name) {
            *technique = named.technique;
            return true;
        }
    }
    return false;
}

std::string shadowTechniqueNames() {
    std::string names;
    for (const NamedTechnique& named : kNames) {
        if (!names.empty()) names += ", ";
        names += named.name;
    }
    return names;
}

ShadowTechnique steppedTechnique(ShadowTechnique technique, int steps) {
    const int count = static_cast<int>(std::size(kShadowTechniques));
    int at = 0;
    while (at < count && kShadowTechniques[at] != technique) ++at;
    return kShadowTechniques[((at + steps) % count + count) % count];
}

const char* shadowTruthName(ShadowTruth truth) {
    return truth == ShadowTruth::area ? "area" : "filtered";
}

bool parseShadowTruth(const std::string& name, ShadowTruth* truth) {
    if (name == "filtered") {
        *truth = ShadowTruth::filtered;
    } else if (name == "area") {
        *truth = ShadowTruth::area;
    } else {
        return false;
    }
    return true;
}

std::string techniqueOptions(const TechniqueSettings& settings) {
    const TechniqueSettings defaults;
    std::string options;
    if (settings.technique != defaults.technique) {
        options += std::string(" --technique ") + shadowTechniqueName(settings.technique);
    }
    if (settings.bias != defaults.bias) options += " --bias " + number(settings.bias);
    if (settings.taps != defaults.taps) options += " --taps " + std::to_string(settings.taps);
    if (settings.exponent != defaults.exponent) {
        options += " --exponent " + number(settings.exponent);
    }
    if (settings.positiveExponent != defaults.positiveExponent ||
        settings.negativeExponent != defaults.negativeExponent) {
        options += " --exponents " + number(settings.positiveExponent) + "," +
                   number(settings.negativeExponent);
    }
    if (settings.momentBias != defaults.momentBias) {
        options += " --moment-bias " + number(settings.momentBias);
    }
    if (settings.truth != defaults.truth) {
        options += std::string(" --truth ") + shadowTruthName(settings.truth);
    }
    if (settings.lightRadius != defaults.lightRadius) {
        options += " --light-radius " + number(settings.lightRadius);
    }
    return options;
}

std::string techniqueValueText(double value) { return number(value); }

std::string techniqueSummary(const TechniqueSettings& settings) {
    const std::string name = shadowTechniqueName(settings.technique);
    switch (settings.technique) {
        case ShadowTechnique::hard:
            return name + ", bias " + number(settings.bias);
        case ShadowTechnique::pcf:
            return name + ", " + std::to_string(settings.taps) + " taps";
        case ShadowTechnique::vsm:
            return name;
        case ShadowTechnique::esm:
            return name + ", c " + number(settings.exponent);
        case ShadowTechnique::evsm:
            return name + ", c " + number(settings.positiveExponent) + "/" +
                   number(settings.negativeExponent);
        case ShadowTechnique::msm:
            return name + ", moment bias " + number(settings.momentBias);
    }
    return name;
}
