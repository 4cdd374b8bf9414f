#include "window/live_uniforms.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

const SharedConstantUniform kSharedConstants[kSharedConstantCount] = {
    {SharedConstant::lightNearPlane, "lightNearPlane", kLightNearPlane},
    {SharedConstant::lightFarPlane, "lightFarPlane", kLightFarPlane},
    // The light's view's height at unit depth, 2 tan of half its field of view.
    {SharedConstant::lightViewHeight, "lightViewHeight",
     static_cast<float>(2 *
                        std::tan(kDemoPerspective.verticalFieldOfView / 2 * kRadiansPerDegree))},
    {SharedConstant::warpNear, "warpNear", kWarpNear},
    {SharedConstant::warpFar, "warpFar", kWarpFar},
    {SharedConstant::warpPowers, "warpPowers", kWarpPowers},
};

namespace {

constexpr size_t kProgramCount = 3;
using ProgramLocations = std::array<GLint, kProgramCount>;

std::array<GLhandleARB, kProgramCount> demoPrograms() {
    const ShadowPrograms& r = renderResources.programs;
    return {r.lightingProgram, r.momentStoreProgram, r.blurProgram};
}

// The fragment shader of each of demoPrograms(), for the messages.
const std::array<const char*, kProgramCount> kFragmentShaderFiles = {
    kLightingShaderFiles.fragment, kMomentStoreShaderFiles.fragment, kBlurShaderFiles.fragment};

// Which of demoPrograms() hold each parameter's uniform: the lighting, the moment store, the
// blur.
struct UniformHome {
    const char* uniform;
    std::array<bool, kProgramCount> held;
};

const UniformHome kParameterHomes[] = {
    {"blurReach", {false, false, true}},    {"bleedCutoff", {true, false, false}},
    {"warpPowers", {true, true, false}},    {"farEdgeMend", {true, false, false}},
    {"markovBound", {true, false, false}},  {"creaseTest", {true, false, false}},
    {"creaseTexels", {true, false, false}}, {"creaseUnits", {true, false, false}},
    {"creaseBound", {true, false, false}},
};

// -1 where a program does not use the uniform, as GL reports it; a uniform call on -1 does
// nothing.
struct LiveUniformLocations {
    GLint visibilityOnly = -1;
    GLint probeTerms = -1;
    // Each shared constant's and each parameter uniform's location in each of demoPrograms().
    std::map<std::string, ProgramLocations> floats;
};

LiveUniformLocations locations;

// GL loads a bool uniform from a float as well: 0 is false.
void setFloatEverywhere(const char* uniform, float value) {
    const auto found = locations.floats.find(uniform);
    if (found == locations.floats.end()) return;
    const std::array<GLhandleARB, kProgramCount> programs = demoPrograms();
    for (size_t p = 0; p < kProgramCount; ++p) {
        if (found->second[p] < 0) continue;
        applyPass(programRecord(programs[p]));
        glEntryPoints.glUniform1fARB(found->second[p], value);
    }
}

// Whether the line's first word, past its indent, is word.
bool startsWithWord(const std::string& line, const char* word) {
    const size_t at = line.find_first_not_of(" \t");
    const size_t length = std::strlen(word);
    if (at == std::string::npos || line.compare(at, length, word) != 0) return false;
    const unsigned char next = at + length < line.size() ? line[at + length] : ' ';
    return !std::isalnum(next) && next != '_';
}

// "const ... ;  // live", the mark the comment's first word.
bool isLiveConstant(const std::string& line) {
    if (!startsWithWord(line, "const")) return false;
    const size_t end = line.find(';');
    if (end == std::string::npos) return false;
    const size_t comment = line.find("//", end);
    if (comment == std::string::npos) return false;
    return startsWithWord(line.substr(comment + 2), "live");
}

}  // namespace

std::string liveShaderText(const std::string& text) {
    std::string live;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (isLiveConstant(line)) {
            line.replace(line.find("const"), std::strlen("const"), "uniform");
        }
        live += line;
        if (end < text.size()) live += '\n';
        at = end + 1;
    }
    return live;
}

void loadShadersLive() { shaderTextEdit = liveShaderText; }

std::vector<ParameterUniform> parameterUniforms(const ShadowParameters& parameters) {
    const ShadowBound bound = shadowBound(parameters);
    const bool markov = bound == ShadowBound::bleedFree || bound == ShadowBound::creaseFree;
    return {
        {"blurReach", static_cast<float>(blurReach(parameters))},
        {"bleedCutoff", static_cast<float>(bleedCutoff(parameters))},
        {"warpPowers", static_cast<float>(warpPowers(parameters))},
        {"farEdgeMend", farEdgeMendApplies(parameters) ? 1.0f : 0.0f},
        {"markovBound", markov ? 1.0f : 0.0f},
        {"creaseTest", bound == ShadowBound::creaseFree ? 1.0f : 0.0f},
        {"creaseTexels", static_cast<float>(creaseTexels(parameters))},
        {"creaseUnits", static_cast<float>(creaseUnits(parameters))},
        {"creaseBound", static_cast<float>(creaseBound(parameters))},
    };
}

void findLiveUniforms() {
    const auto locate = glEntryPoints.glGetUniformLocationARB;
    locations.visibilityOnly = locate(renderResources.programs.lightingProgram, "visibilityOnly");
    locations.probeTerms = locate(renderResources.programs.lightingProgram, "probeTerms");
    std::vector<const char*> names;
    for (const SharedConstantUniform& constant : kSharedConstants)
        names.push_back(constant.uniform);
    for (const ParameterUniform& uniform : parameterUniforms(demoShadowParameters())) {
        names.push_back(uniform.uniform);
    }
    const std::array<GLhandleARB, kProgramCount> programs = demoPrograms();
    for (const char* name : names) {
        ProgramLocations& found = locations.floats[name];
        for (size_t p = 0; p < kProgramCount; ++p) found[p] = locate(programs[p], name);
    }
}

bool findMissingUniform(const ShadowParameters& parameters, MissingUniform* missing) {
    const std::vector<ParameterUniform> asked = parameterUniforms(parameters);
    const std::vector<ParameterUniform> demo = parameterUniforms(demoShadowParameters());
    for (size_t u = 0; u < asked.size(); ++u) {
        if (asked[u].value == demo[u].value) continue;
        const ProgramLocations& found = locations.floats[asked[u].uniform];
        for (const UniformHome& home : kParameterHomes) {
            if (std::strcmp(home.uniform, asked[u].uniform) != 0) continue;
            for (size_t p = 0; p < kProgramCount; ++p) {
                if (!home.held[p] || found[p] >= 0) continue;
                *missing = {asked[u].uniform, kFragmentShaderFiles[p]};
                return true;
            }
        }
    }
    return false;
}

bool hasParameterUniforms(const char* toolName, const ShadowParameters& parameters) {
    MissingUniform missing;
    if (!findMissingUniform(parameters, &missing)) return true;
    std::fprintf(stderr,
                 "%s: %s has no uniform %s (a constant marked live): cannot draw the parameters "
                 "asked for.\n",
                 toolName, missing.shader.c_str(), missing.uniform.c_str());
    return false;
}

bool setVisibilityOnly(bool alone) {
    if (locations.visibilityOnly < 0) return false;
    applyPass(programRecord(renderResources.programs.lightingProgram));
    glEntryPoints.glUniform1iARB(locations.visibilityOnly, alone ? 1 : 0);
    return true;
}

bool setProbeTerms(int group) {
    if (locations.probeTerms < 0) return false;
    applyPass(programRecord(renderResources.programs.lightingProgram));
    glEntryPoints.glUniform1iARB(locations.probeTerms, group);
    return true;
}

void setSharedConstant(SharedConstant constant, float value) {
    for (const SharedConstantUniform& shared : kSharedConstants) {
        if (shared.constant == constant) setFloatEverywhere(shared.uniform, value);
    }
}

void setParameterUniforms(const ShadowParameters& parameters) {
    for (const ParameterUniform& uniform : parameterUniforms(parameters)) {
        setFloatEverywhere(uniform.uniform, uniform.value);
    }
}
