#include "window/live_uniforms.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <array>
#include <map>
#include <string>

const SharedConstantUniform kSharedConstants[kSharedConstantCount] = {
    {SharedConstant::lightNearPlane, "lightNearPlane", kLightNearPlane},
    {SharedConstant::lightFarPlane, "lightFarPlane", kLightFarPlane},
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

}  // namespace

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
