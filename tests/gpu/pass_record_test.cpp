#include "gl_test_window.h"

#include "gpu/gl_proc_address.h"
#include "gpu/gpu.h"
#include "gpu/pass_record.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>

namespace {

// The state a record's steps own, read back from GL: what each step may change, and what a
// step left out must leave as the pass before put it.
struct OwnedState {
    GLint framebuffer = 0;
    std::array<GLint, 4> viewport{};
    GLhandleARB program = 0;
    GLint activeUnit = 0;
    GLint textureOnUnit0 = 0;
    GLint textureOnShadowUnit = 0;
    std::array<GLfloat, 2> blurScale{};
    GLdouble projection = 0.0;
    GLboolean cullFace = GL_FALSE;
    GLboolean scissorTest = GL_FALSE;
};

GLint textureOn(int unit) {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glEntryPoints.glActiveTextureARB(static_cast<GLenum>(active));
    return texture;
}

OwnedState readOwnedState() {
    static const auto getUniform =
        reinterpret_cast<PFNGLGETUNIFORMFVARBPROC>(glProcAddress("glGetUniformfvARB"));
    const ShadowPrograms& programs = renderResources.programs;
    OwnedState state;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &state.framebuffer);
    glGetIntegerv(GL_VIEWPORT, state.viewport.data());
    state.program = glEntryPoints.glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &state.activeUnit);
    state.textureOnUnit0 = textureOn(0);
    state.textureOnShadowUnit = textureOn(kShadowUnit);
    getUniform(programs.blurProgram, programs.scaleULoc, state.blurScale.data());
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    state.projection = projection[0];
    state.cullFace = glIsEnabled(GL_CULL_FACE);
    state.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    return state;
}

// The names of what differs between two readings.
std::set<std::string> changes(const OwnedState& a, const OwnedState& b) {
    std::set<std::string> changed;
    if (a.framebuffer != b.framebuffer) changed.insert("framebuffer");
    if (a.viewport != b.viewport) changed.insert("viewport");
    if (a.program != b.program) changed.insert("program");
    if (a.activeUnit != b.activeUnit) changed.insert("active unit");
    if (a.textureOnUnit0 != b.textureOnUnit0) changed.insert("texture on unit 0");
    if (a.textureOnShadowUnit != b.textureOnShadowUnit) changed.insert("texture on shadow unit");
    if (a.blurScale != b.blurScale) changed.insert("uniform");
    if (a.projection != b.projection) changed.insert("projection");
    if (a.cullFace != b.cullFace) changed.insert("cull face");
    if (a.scissorTest != b.scissorTest) changed.insert("scissor test");
    return changed;
}

// A pass that sets every field the cases change: the blur target's framebuffer, a viewport of
// its own, the blur program, the moment texture on unit 0 and the blur texture on the shadow
// unit, which it leaves active, an orthographic frame, and culling off.
PassRecord earlierPass() {
    const RenderResources& r = renderResources;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::program,
                  PassStep::uniforms,    PassStep::textures, PassStep::matrices,
                  PassStep::capabilities};
    pass.framebuffer = r.demoTargets.blurFbo;
    pass.viewport = {1, 2, 30, 40};
    pass.program = r.programs.blurProgram;
    pass.uniforms = {uniformFloat2(r.programs.scaleULoc, 0.125f, 0.0f)};
    pass.textures = {{0, r.demoTargets.momentTexture}, {kShadowUnit, r.demoTargets.blurTexture}};
    pass.matrices.projection = PassMatrices::Projection::orthographic;
    pass.matrices.frame = {-1.0, 1.0, -1.0, 1.0, -1.0, 1.0};
    pass.disable = {GL_CULL_FACE};
    return pass;
}

struct StepCase {
    const char* name;
    std::vector<PassStep> steps;
    std::vector<PassTexture> textures;
    std::set<std::string> changed;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

// A later pass whose every field differs from the earlier one's, with only the case's steps
// listed: each step changes what it names and nothing else.
PassRecord laterPass(const StepCase& c) {
    const RenderResources& r = renderResources;
    PassRecord pass;
    pass.steps = c.steps;
    pass.framebuffer = r.demoTargets.lightFbo;
    pass.viewport = {0, 0, kShadowMapWidth, kShadowMapHeight};
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.program = r.programs.momentStoreProgram;
    pass.uniforms = {uniformFloat2(r.programs.scaleULoc, 0.0f, 0.25f)};
    pass.textures = c.textures;
    pass.matrices.projection = PassMatrices::Projection::perspective;
    pass.matrices.frame = {45.0, 4.0 / 3.0, 5.0, 500.0};
    pass.enable = {GL_CULL_FACE};
    return pass;
}

const StepCase kStepCases[] = {
    {"framebuffer", {PassStep::framebuffer}, {}, {"framebuffer"}},
    {"viewport", {PassStep::viewport}, {}, {"viewport"}},
    {"clear", {PassStep::clear}, {}, {}},
    {"program", {PassStep::program}, {}, {"program"}},
    // On the program the earlier pass left in use.
    {"uniforms", {PassStep::uniforms}, {}, {"uniform"}},
    {"texture_on_another_unit",
     {PassStep::textures},
     {{0, 0}},
     {"active unit", "texture on unit 0"}},
    // Whichever unit is active, as making a target binds: the earlier pass left the shadow
    // unit active.
    {"texture_on_the_active_unit",
     {PassStep::textures},
     {{0, 0, true}},
     {"texture on shadow unit"}},
    {"matrices", {PassStep::matrices}, {}, {"projection"}},
    {"capabilities", {PassStep::capabilities}, {}, {"cull face"}},
    {"nothing", {}, {{0, 0}}, {}},
};

struct PassStepTest : testing::TestWithParam<StepCase> {};

TEST_P(PassStepTest, ChangesWhatItNamesAndLeavesTheRest) {
    applyPass(earlierPass());
    const OwnedState before = readOwnedState();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    applyPass(laterPass(GetParam()));
    const OwnedState after = readOwnedState();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(changes(before, after), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(PassRecords, PassStepTest, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
