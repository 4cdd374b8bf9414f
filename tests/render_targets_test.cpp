/*
 * Checks the live GL objects held in renderResources against the sizes, formats and uniform values
 * the program expects. Two helpers read texture state back from GL, and the RenderTargets tests
 * compare it with the constants. The ShaderPrograms tests look at the linked programs and read
 * their uniforms. All of it goes through the current context's bindings, so tests that bind a
 * texture or framebuffer finish by binding blurTexture or framebuffer 0.
 */
#include "gl_test_window.h"

#include "window/live_uniforms.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// One mipmap level as GL reports it; a width of 0 means the level has no image.
struct TextureLevel {
    GLint width, height, internalFormat;
};

// Leaves unit 0 active with the texture bound to it, so callers must put back any binding that
// later drawing relies on. The result starts zeroed, so a failed query reads as an absent level,
// not as garbage.
TextureLevel textureLevel(GLuint texture, int level) {
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, texture);
    TextureLevel result{};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &result.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &result.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT,
                             &result.internalFormat);
    return result;
}

// Changes the active unit and the binding just as textureLevel does.
GLint textureParameter(GLuint texture, GLenum name) {
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST(RenderTargets, SizesFormatsAndSampling) {
    const ShadowTargets& r = renderResources.demoTargets;
    struct Case {
        const char* name;
        GLuint texture;
        GLint width, height, internalFormat, minFilter, magFilter, wrap;
    };
    // Each row's wrap value is checked for both S and T.
    const Case cases[] = {
        {"lightDepthTexture", r.lightDepthTexture, kShadowMapWidth, kShadowMapHeight,
         GL_DEPTH_COMPONENT, GL_NEAREST, GL_NEAREST, GL_CLAMP},
        {"momentTexture", r.momentTexture, kShadowMapWidth, kShadowMapHeight, GL_RGB32F_ARB,
         GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"blurTexture", r.blurTexture, kBlurTargetWidth, kBlurTargetHeight, GL_RGB32F_ARB,
         GL_LINEAR, GL_LINEAR, GL_CLAMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureLevel level = textureLevel(c.texture, 0);
        EXPECT_EQ(level.width, c.width);
        EXPECT_EQ(level.height, c.height);
        EXPECT_EQ(level.internalFormat, c.internalFormat);
        EXPECT_EQ(textureParameter(c.texture, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(textureParameter(c.texture, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(textureParameter(c.texture, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(textureParameter(c.texture, GL_TEXTURE_WRAP_T), c.wrap);
    }
    // The last row already leaves this texture bound; binding it here keeps that true if the rows
    // are reordered.
    glBindTexture(GL_TEXTURE_2D, r.blurTexture);
}

TEST(RenderTargets, MomentTextureHasTheHalfSizeLevelTheBlurReads) {
    // Level 1 halves both sides, so a 512 by 384 map has a 256 by 192 level here, which must equal
    // the blur target's size.
    const TextureLevel half = textureLevel(renderResources.demoTargets.momentTexture, 1);
    EXPECT_EQ(half.width, kBlurTargetWidth);
    EXPECT_EQ(half.height, kBlurTargetHeight);
    EXPECT_EQ(half.internalFormat, GL_RGB32F_ARB);
    // The mipmapping minification filter needs every level up to this maximum. With GL's default
    // maximum the texture would be incomplete without a chain down to 1 by 1.
    EXPECT_EQ(textureParameter(renderResources.demoTargets.momentTexture, GL_TEXTURE_MAX_LEVEL), 1);
    EXPECT_EQ(textureLevel(renderResources.demoTargets.momentTexture, 2).width, 0);
    glBindTexture(GL_TEXTURE_2D, renderResources.demoTargets.blurTexture);
}

TEST(RenderTargets, BothFramebuffersAreComplete) {
    for (GLuint framebuffer :
         {renderResources.demoTargets.lightFbo, renderResources.demoTargets.blurFbo}) {
        // The status query answers for the bound framebuffer, so each one is bound before it is
        // asked about.
        glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        EXPECT_EQ(glEntryPoints.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    }
    // Back to the window's own framebuffer, so later drawing and reading does not land in the blur
    // target.
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST(ShaderPrograms, EveryUniformOfTheShippedShadersIsActive) {
    const ShadowPrograms& r = renderResources.programs;
    EXPECT_NE(r.lightingProgram, 0u);
    EXPECT_NE(r.momentStoreProgram, 0u);
    EXPECT_NE(r.blurProgram, 0u);
    // A location is -1 when the linker found no active uniform of that name. GL silently ignores
    // values set at -1, so a lost uniform would otherwise show no error.
    EXPECT_NE(r.shadowMapLoc, -1);
    EXPECT_NE(r.xPixelOffsetLoc, -1);
    EXPECT_NE(r.yPixelOffsetLoc, -1);
    EXPECT_NE(r.scaleULoc, -1);
    EXPECT_NE(r.textureSourceLoc, -1);
    for (GLhandleARB program : {r.lightingProgram, r.momentStoreProgram, r.blurProgram}) {
        // Starting at 0 makes a query that fails count as not linked.
        GLint linked = 0;
        glEntryPoints.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        EXPECT_TRUE(linked);
    }
}

// The constants the shaders share with the program hold the program's values in every
// program that declares them, the live parameters' uniforms the values the parameters' table
// gives the demo, and every float uniform the demo does not set is one of them: an initialiser
// that strays from the program or the table, in one shader or all, fails here.
TEST(ShaderPrograms, SharedConstantsHoldTheProgramsValuesInEveryProgram) {
    // The pairs hold pointers to the names, not copies, so whatever owns the names must outlive
    // this list.
    std::vector<std::pair<const char*, float>> expected;
    for (const SharedConstantUniform& constant : kSharedConstants) {
        expected.push_back({constant.uniform, constant.programValue});
    }
    const std::vector<ParameterUniform> parameters = parameterUniforms(demoShadowParameters());
    for (const ParameterUniform& uniform : parameters) {
        expected.push_back({uniform.uniform, uniform.value});
    }
    for (const auto& [uniform, programValue] : expected) {
        SCOPED_TRACE(uniform);
        // Programs that lack the uniform are skipped, so without this count a name missing from
        // all of them would pass unchecked.
        int declaring = 0;
        for (const NamedProgram& named : demoPrograms()) {
            float value = 0;
            if (!readUniformFloat(named.program, uniform, &value)) continue;
            ++declaring;
            // Exact comparison, with no tolerance: the shader's initialiser must round to the very
            // same float.
            EXPECT_EQ(value, programValue) << "in the " << named.name << " program";
        }
        EXPECT_GT(declaring, 0) << "no program uses it";
    }
    // The demo sets the map's texel size every frame; GL's own state is GL's.
    const std::string demoSets[] = {"xPixelOffset", "yPixelOffset"};
    for (const NamedProgram& named : demoPrograms()) {
        // The reverse direction: from what the programs declare back to the list, which catches a
        // uniform added to a shader alone.
        for (const std::string& uniform : activeFloatUniforms(named.program)) {
            bool known =
                uniform.rfind("gl_", 0) == 0 ||
                std::find(std::begin(demoSets), std::end(demoSets), uniform) != std::end(demoSets);
            for (const auto& [name, value] : expected) known = known || uniform == name;
            EXPECT_TRUE(known) << uniform << " in the " << named.name
                               << " program is neither set by the demo nor a shared constant";
        }
    }
}

}  // namespace
