#pragma once

// The shadow's live parameters: what velmora-snapshot's options, velmora-explore's options and
// keys, and the explorer's panel change in the shadow pipeline, all read from one table. The
// demo keeps every one at its own value and sets none of them.

#include "gpu/gpu.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

enum class ShadowParameter { blur, cut, warp, map, bound, creaseTexels, creaseUnits, creaseBound };
constexpr size_t kShadowParameterCount = 8;

// The bounds on the lit share, in the order the keys step through them: Chebyshev's alone;
// Chebyshev's with the far plane's share of the filter moved behind the scene (the far-edge
// mend); the smaller of Chebyshev's and Markov's, with the mend; and that with the crease test,
// which reads a point as lit where the occluder the moments imply lies within a few of its own
// texels of light depth, the demo's.
enum class ShadowBound { chebyshev, chebyshevFar, bleedFree, creaseFree };

// One value a parameter can take: its name on the command line, and the number it stands for
// (the blur's multiple, the cut, the warp's powers of two, the map's width, the bound's place
// in the list).
struct ParameterStep {
    const char* name;
    double value;
};

struct LiveParameter {
    ShadowParameter parameter;
    const char* label;      // "blur", as the panel, the title and the help write it
    const char* option;     // "--blur"
    const char* valueName;  // "R", the option's value in the usage
    unsigned char downKey;  // a step back, and a step on
    unsigned char upKey;
    std::vector<ParameterStep> steps;
    size_t demoStep;
    bool wraps;         // the keys go round the list rather than stopping at its ends
    const char* means;  // what it is, for the help and the panel: "the blur's reach, ..."
};

// The table, in the order of ShadowParameter.
const std::vector<LiveParameter>& liveParameters();
const LiveParameter& liveParameter(ShadowParameter parameter);

// The step each parameter stands at, indexed by ShadowParameter.
struct ShadowParameters {
    std::array<size_t, kShadowParameterCount> steps{};
};

bool operator==(const ShadowParameters& a, const ShadowParameters& b);
bool operator!=(const ShadowParameters& a, const ShadowParameters& b);

// Every parameter at the demo's value.
ShadowParameters demoShadowParameters();

// What a parameter stands at: its step's number and its name.
double parameterValue(const ShadowParameters& parameters, ShadowParameter parameter);
const char* parameterValueName(const ShadowParameters& parameters, ShadowParameter parameter);

// What the passes and the shaders take: the blur's reach as a multiple of the demo's tap
// spacing (0: no blur), the cut, the exponential channel's powers of two, the map's size, the
// bound, and the crease test's thresholds (see the lighting shader's creaseLift).
double blurReach(const ShadowParameters& parameters);
double bleedCutoff(const ShadowParameters& parameters);
double warpPowers(const ShadowParameters& parameters);
ShadowMapSize mapSize(const ShadowParameters& parameters);
ShadowBound shadowBound(const ShadowParameters& parameters);
double creaseTexels(const ShadowParameters& parameters);
double creaseUnits(const ShadowParameters& parameters);
double creaseBound(const ShadowParameters& parameters);

// Whether the far plane's share is moved before the bounds. The share is read from the
// exponential channel, which holds it only where every depth of the scene stores a value far
// below the far plane's 1: at the full strength of 114 powers the farthest ground stores under
// 2^-17, at 80 already 2^-12.5, which would count as far plane and darken it. Below the full
// strength the mend is off: chebyshev-far draws as chebyshev, bleed-free and crease-free take
// the smaller of the two bounds on the moments as they are.
bool farEdgeMendApplies(const ShadowParameters& parameters);
extern const char* const kFarEdgeMendNote;

// The step of a parameter that a command-line value names: a step's name, or for the numbers
// any spelling of its number ("0.50"), and for the bound "plain", the old name of chebyshev.
// False if there is none.
bool parseParameterStep(const LiveParameter& parameter, const std::string& text, size_t* step);

// "0, 0.5, 1, 1.5, 2, 3", for usage and error messages.
std::string parameterStepNames(const LiveParameter& parameter);

// Moves the parameter a key belongs to a step back or on; false, with nothing changed, if the
// key is none of theirs. A step past either end stays at the end, unless the parameter wraps.
bool stepParameterByKey(ShadowParameters* parameters, unsigned char key);

// The options that set every parameter away from the demo's value, each with a space before
// it: " --blur 2 --cut 0.3"; empty at the demo's values.
std::string parameterOptions(const ShadowParameters& parameters);

// The parameters away from the demo's value in a few words, "blur 2, cut 0.3, bleed-free", for
// the split view's label; empty at the demo's values.
std::string changedParametersText(const ShadowParameters& parameters);

// The bound a command-line name stands for; false if there is none of that name.
bool parseShadowBound(const std::string& name, ShadowBound* bound);
const char* shadowBoundName(ShadowBound bound);
// "chebyshev, chebyshev-far, bleed-free, crease-free", for usage and error messages.
std::string shadowBoundNames();
