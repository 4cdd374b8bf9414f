#include "window/live_uniforms.h"

#include "gpu/gpu.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <array>

const SharedConstantUniform kSharedConstants[kSharedConstantCount] = {
    {SharedConstant::lightNearPlane, "lightNearPlane", kLightNearPlane},
    {SharedConstant::lightFarPlane, "lightFarPlane", kLightFarPlane},
    {SharedConstant::warpNear, "warpNear", kWarpNear},
    {SharedConstant::warpFar, "warpFar", kWarpFar},
    {SharedConstant::warpPowers, "warpPowers", kWarpPowers},
};

namespace {

constexpr size_t kProgramCount = 3;

std::array<GLhandleARB, kProgramCount> demoPrograms() {
    const RenderResources& r = renderResources;
    return {r.lightingProgram, r.momentStoreProgram, r.blurProgram};
}

// -1 where a program does not use the uniform, as GL reports it; a uniform call on -1 does
// nothing.
struct LiveUniformLocations {
    GLint visibilityOnly = -1;
    GLint plainBound = -1;
    // Each constant's location in each of demoPrograms().
    std::array<std::array<GLint, kProgramCount>, kSharedConstantCount> sharedConstants{};
};

LiveUniformLocations locations;

void setProgramInt(GLhandleARB program, GLint location, int value) {
    glEntryPoints.glUseProgramObjectARB(program);
    glEntryPoints.glUniform1iARB(location, value);
}

}  // namespace

void findLiveUniforms() {
    const auto locate = glEntryPoints.glGetUniformLocationARB;
    const GLhandleARB lighting = renderResources.lightingProgram;
    locations.visibilityOnly = locate(lighting, "visibilityOnly");
    locations.plainBound = locate(lighting, "plainBound");
    const std::array<GLhandleARB, kProgramCount> programs = demoPrograms();
    for (size_t c = 0; c < kSharedConstantCount; ++c) {
        for (size_t p = 0; p < kProgramCount; ++p) {
            locations.sharedConstants[c][p] = locate(programs[p], kSharedConstants[c].uniform);
        }
    }
}

bool setVisibilityOnly(bool alone) {
    if (locations.visibilityOnly < 0) return false;
    setProgramInt(renderResources.lightingProgram, locations.visibilityOnly, alone ? 1 : 0);
    return true;
}

void setShadowBound(ShadowBound bound) {
    setProgramInt(renderResources.lightingProgram, locations.plainBound,
                  bound == ShadowBound::plain ? 1 : 0);
}

void setSharedConstant(SharedConstant constant, float value) {
    const std::array<GLhandleARB, kProgramCount> programs = demoPrograms();
    for (size_t c = 0; c < kSharedConstantCount; ++c) {
        if (kSharedConstants[c].constant != constant) continue;
        for (size_t p = 0; p < kProgramCount; ++p) {
            const GLint location = locations.sharedConstants[c][p];
            if (location < 0) continue;
            glEntryPoints.glUseProgramObjectARB(programs[p]);
            glEntryPoints.glUniform1fARB(location, value);
        }
    }
}
