#pragma once

// The shadow techniques the tools draw beside the demo's variance shadow map, and the truth
// they are judged by: what velmora-snapshot's, velmora-explore's and velmora-bench's options
// set. The demo itself draws vsm at its own parameters and reads none of this.

#include <string>

// In the order the shadow chapters take them: one depth comparison; percentage-closer filtering
// over the blur's footprint; the demo's moments; the exponential, exponential variance and
// four-moment maps.
enum class ShadowTechnique { hard, pcf, vsm, esm, evsm, msm };
inline constexpr ShadowTechnique kShadowTechniques[] = {
    ShadowTechnique::hard, ShadowTechnique::pcf,  ShadowTechnique::vsm,
    ShadowTechnique::esm,  ShadowTechnique::evsm, ShadowTechnique::msm};

// What the truth views trace: the filtered hard shadow over the technique's own footprint, or
// the share of a disk light the point sees.
enum class ShadowTruth { filtered, area };

// The largest filter side a lookup of the pcf technique or the filtered truth takes, in map
// texels along each axis: the blur's footprint at its widest reach.
inline constexpr int kLargestFootprintSide = 32;

struct TechniqueSettings {
    ShadowTechnique technique = ShadowTechnique::vsm;
    // hard: the depth bias in world units, along the light's line of sight.
    double bias = 1.0;
    // pcf: the texels read along each axis, the footprint's middle, up to its whole side; 3
    // keeps its frame within twice the demo's on two software threads, where 4 does not.
    int taps = 3;
    // esm: c in exp(c u), u the depth over the warp's range from 0 to 1.
    double exponent = 80.0;
    // evsm: the positive and the negative warp's exponents, over the same range.
    double positiveExponent = 40.0;
    double negativeExponent = 10.0;
    // msm: the share of the moments of depths spread evenly over the range mixed into the
    // blurred moments.
    double momentBias = 1.0e-5;
    ShadowTruth truth = ShadowTruth::filtered;
    // area: the disk light's radius in world units; 0 is the hard shadow.
    double lightRadius = 1.0;
};

bool operator==(const TechniqueSettings& a, const TechniqueSettings& b);

const char* shadowTechniqueName(ShadowTechnique technique);
bool parseShadowTechnique(const std::string& name, ShadowTechnique* technique);
// "hard, pcf, vsm, esm, evsm, msm".
std::string shadowTechniqueNames();

// The technique steps places on in kShadowTechniques, round the list either way.
ShadowTechnique steppedTechnique(ShadowTechnique technique, int steps);

const char* shadowTruthName(ShadowTruth truth);
bool parseShadowTruth(const std::string& name, ShadowTruth* truth);

// The largest exponents the stores keep inside a float's normal range: exp(-c) for esm,
// exp(-2 c) for each evsm warp's square, above 2^-126.
inline constexpr double kLargestEsmExponent = 85.0;
inline constexpr double kLargestEvsmExponent = 42.0;

// The technique's options that differ from the defaults, each with a space before it:
// " --technique pcf --taps 12"; empty at the defaults.
std::string techniqueOptions(const TechniqueSettings& settings);

// A setting's value as the options and the summary write it: the shortest decimal that reads
// back as the same number.
std::string techniqueValueText(double value);

// The technique and the settings it reads, in a few words: "pcf, 8 taps".
std::string techniqueSummary(const TechniqueSettings& settings);
