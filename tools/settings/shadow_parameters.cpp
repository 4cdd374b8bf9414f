#include "settings/shadow_parameters.h"

#include "shadow/light_pass.h"

#include <cstdlib>

const char* const kFarEdgeMendNote =
    "The far-edge mend reads the far plane's share from the exponential channel, which holds it "
    "only at the full warp of 114: below it the mend is off, so chebyshev-far draws as "
    "chebyshev, and bleed-free and crease-free take the smaller bound on the moments as they "
    "are.";

namespace {

const char* const kPlainBoundName = "plain";

const ParameterStep& stepOf(const ShadowParameters& parameters, ShadowParameter parameter) {
    const LiveParameter& live = liveParameter(parameter);
    return live.steps[parameters.steps[static_cast<size_t>(parameter)]];
}

// A number written with digits and at most one point, and nothing else.
bool parseDecimal(const std::string& text, double* value) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

}  // namespace

const std::vector<LiveParameter>& liveParameters() {
    // The map's steps keep the demo's 4:3; a step's number is its width. Built on first use,
    // so that tables in other files may read it as they are built.
    static const std::vector<LiveParameter> parameters = {
        {ShadowParameter::blur,
         "blur",
         "--blur",
         "R",
         '[',
         ']',
         {{"0", 0.0}, {"0.5", 0.5}, {"1", 1.0}, {"1.5", 1.5}, {"2", 2.0}, {"3", 3.0}},
         2,
         false,
         "the blur's reach, as a multiple of the demo's tap spacing; 0 skips the blur"},
        {ShadowParameter::cut,
         "cut",
         "--cut",
         "X",
         'c',
         'C',
         {{"0", 0.0}, {"0.05", 0.05}, {"0.1", 0.1}, {"0.2", 0.2}, {"0.3", 0.3}, {"0.5", 0.5}},
         2,
         false,
         "the cut-off below which a bound reads as full shadow"},
        {ShadowParameter::warp,
         "warp",
         "--warp",
         "K",
         'e',
         'E',
         {{"0", 0.0}, {"20", 20.0}, {"40", 40.0}, {"80", 80.0}, {"114", 114.0}},
         4,
         false,
         "the exponential channel's strength, in powers of two over its range; 0 is off"},
        {ShadowParameter::map,
         "map",
         "--map",
         "WxH",
         'm',
         'M',
         {{"256x192", 256.0}, {"512x384", 512.0}, {"1024x768", 1024.0}, {"2048x1536", 2048.0}},
         1,
         false,
         "the shadow map's size; the blur target is half of it"},
        {ShadowParameter::bound,
         "bound",
         "--bound",
         "NAME",
         'b',
         'B',
         {{"chebyshev", 0.0}, {"chebyshev-far", 1.0}, {"bleed-free", 2.0}, {"crease-free", 3.0}},
         3,
         true,
         "the bound on the light: Chebyshev's alone, with the far-edge mend, the smaller of it "
         "and Markov's, or that with the crease test"},
        {ShadowParameter::creaseTexels,
         "crease-texels",
         "--crease-texels",
         "T",
         't',
         'T',
         {{"1.5", 1.5}, {"3", 3.0}, {"4.5", 4.5}, {"6", 6.0}},
         1,
         false,
         "the crease test's reach in the receiver's own texels of light depth: a caster the "
         "moments place nearer reads as a crease, and the lift fades out by twice it"},
        {ShadowParameter::creaseUnits,
         "crease-units",
         "--crease-units",
         "D",
         'u',
         'U',
         {{"1.25", 1.25}, {"2.5", 2.5}, {"3.75", 3.75}, {"5", 5.0}},
         1,
         false,
         "the crease test's least reach in world units, where the receiver faces the light"},
        {ShadowParameter::creaseBound,
         "crease-bound",
         "--crease-bound",
         "S",
         'g',
         'G',
         {{"0.1", 0.1}, {"0.25", 0.25}, {"0.3", 0.3}, {"0.35", 0.35}, {"0.4", 0.4}, {"0.45", 0.45}},
         0,
         false,
         "the bound at which the crease test's lift begins, full where the bound sees half the "
         "footprint lit"},
    };
    return parameters;
}

const LiveParameter& liveParameter(ShadowParameter parameter) {
    return liveParameters()[static_cast<size_t>(parameter)];
}

bool operator==(const ShadowParameters& a, const ShadowParameters& b) { return a.steps == b.steps; }
bool operator!=(const ShadowParameters& a, const ShadowParameters& b) { return !(a == b); }

ShadowParameters demoShadowParameters() {
    ShadowParameters parameters;
    for (const LiveParameter& live : liveParameters()) {
        parameters.steps[static_cast<size_t>(live.parameter)] = live.demoStep;
    }
    return parameters;
}

double parameterValue(const ShadowParameters& parameters, ShadowParameter parameter) {
    return stepOf(parameters, parameter).value;
}

const char* parameterValueName(const ShadowParameters& parameters, ShadowParameter parameter) {
    return stepOf(parameters, parameter).name;
}

double blurReach(const ShadowParameters& parameters) {
    return parameterValue(parameters, ShadowParameter::blur);
}

double bleedCutoff(const ShadowParameters& parameters) {
    return parameterValue(parameters, ShadowParameter::cut);
}

double warpPowers(const ShadowParameters& parameters) {
    return parameterValue(parameters, ShadowParameter::warp);
}

ShadowMapSize mapSize(const ShadowParameters& parameters) {
    const int width = static_cast<int>(parameterValue(parameters, ShadowParameter::map));
    return {width, width * kShadowMapHeight / kShadowMapWidth};
}

double creaseTexels(const ShadowParameters& parameters) {
    return parameterValue(parameters, ShadowParameter::creaseTexels);
}

double creaseUnits(const ShadowParameters& parameters) {
    return parameterValue(parameters, ShadowParameter::creaseUnits);
}

double creaseBound(const ShadowParameters& parameters) {
    return parameterValue(parameters, ShadowParameter::creaseBound);
}

ShadowBound shadowBound(const ShadowParameters& parameters) {
    return static_cast<ShadowBound>(parameters.steps[static_cast<size_t>(ShadowParameter::bound)]);
}

bool farEdgeMendApplies(const ShadowParameters& parameters) {
    return shadowBound(parameters) != ShadowBound::chebyshev &&
           warpPowers(parameters) >= kWarpPowers;
}

bool parseParameterStep(const LiveParameter& parameter, const std::string& text, size_t* step) {
    for (size_t s = 0; s < parameter.steps.size(); ++s) {
        if (text == parameter.steps[s].name) {
            *step = s;
            return true;
        }
    }
    if (parameter.parameter == ShadowParameter::bound) {
        if (text != kPlainBoundName) return false;
        *step = static_cast<size_t>(ShadowBound::chebyshev);
        return true;
    }
    double number = 0;
    if (parameter.parameter == ShadowParameter::map || !parseDecimal(text, &number)) return false;
    for (size_t s = 0; s < parameter.steps.size(); ++s) {
        if (number == parameter.steps[s].value) {
            *step = s;
            return true;
        }
    }
    return false;
}

std::string parameterStepNames(const LiveParameter& parameter) {
    std::string names;
    for (const ParameterStep& step : parameter.steps) {
        if (!names.empty()) names += ", ";
        names += step.name;
    }
    return names;
}

bool stepParameterByKey(ShadowParameters* parameters, unsigned char key) {
    for (const LiveParameter& live : liveParameters()) {
        if (key != live.downKey && key != live.upKey) continue;
        size_t& step = parameters->steps[static_cast<size_t>(live.parameter)];
        const size_t count = live.steps.size();
        if (key == live.upKey) {
            step = step + 1 < count ? step + 1 : live.wraps ? 0 : step;
        } else {
            step = step > 0 ? step - 1 : live.wraps ? count - 1 : step;
        }
        return true;
    }
    return false;
}

std::string parameterOptions(const ShadowParameters& parameters) {
    std::string options;
    for (const LiveParameter& live : liveParameters()) {
        const size_t step = parameters.steps[static_cast<size_t>(live.parameter)];
        if (step == live.demoStep) continue;
        options += std::string(" ") + live.option + " " + live.steps[step].name;
    }
    return options;
}

std::string changedParametersText(const ShadowParameters& parameters) {
    std::string text;
    for (const LiveParameter& live : liveParameters()) {
        if (parameters.steps[static_cast<size_t>(live.parameter)] == live.demoStep) continue;
        if (!text.empty()) text += ", ";
        if (live.parameter != ShadowParameter::bound) text += std::string(live.label) + " ";
        text += parameterValueName(parameters, live.parameter);
    }
    return text;
}

bool parseShadowBound(const std::string& name, ShadowBound* bound) {
    size_t step = 0;
    if (!parseParameterStep(liveParameter(ShadowParameter::bound), name, &step)) return false;
    *bound = static_cast<ShadowBound>(step);
    return true;
}

const char* shadowBoundName(ShadowBound bound) {
    return liveParameter(ShadowParameter::bound).steps[static_cast<size_t>(bound)].name;
}

std::string shadowBoundNames() { return parameterStepNames(liveParameter(ShadowParameter::bound)); }
