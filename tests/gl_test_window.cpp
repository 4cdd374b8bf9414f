/*
 * Gives the GL tests a real window and ways to look into it: main opens the window before the
 * tests run, and the other functions rely on the GL context that brings. Tests draw frames at a
 * chosen light time, then read the unswapped back buffer as floats. The uniform helpers look up
 * their own GL entry points by name and query the programs held in renderResources.
 */
#include "gl_test_window.h"

#include "window/demo_window.h"

#include "app/frame.h"
#include "gpu/gl_proc_address.h"
#include "gpu/gpu.h"

#include <gtest/gtest.h>

namespace {

// The queries the demo never makes, so its table of entry points leaves them out.
template <typename Function>
Function glFunction(const char* name) {
    return reinterpret_cast<Function>(glProcAddress(name));
}

}  // namespace

void drawFramesAt(std::int64_t lightMilliseconds, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        drawFrameUnswapped(lightMilliseconds, demoCameraView());
    }
}

Picture readWindowPicture() {
    Picture picture;
    picture.width = kWindowWidth;
    picture.height = kWindowHeight;
    // Three floats a pixel; the cast makes the whole product std::size_t rather than int.
    picture.rgb.resize(3 * static_cast<std::size_t>(picture.width) * picture.height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_FLOAT, picture.rgb.data());
    return picture;
}

std::vector<NamedProgram> demoPrograms() {
    const ShadowPrograms& r = renderResources.programs;
    return {{"lighting", r.lightingProgram},
            {"moment store", r.momentStoreProgram},
            {"blur", r.blurProgram}};
}

bool readUniformFloat(GLhandleARB program, const char* name, float* value) {
    // Looked up on the first call only, so a GL context must exist by then.
    static const auto getUniform = glFunction<PFNGLGETUNIFORMFVARBPROC>("glGetUniformfvARB");
    const GLint location = glEntryPoints.glGetUniformLocationARB(program, name);
    // GL gives -1 for a name that is no active uniform; value is then left untouched.
    if (location < 0) return false;
    getUniform(program, location, value);
    return true;
}

std::vector<std::string> activeFloatUniforms(GLhandleARB program) {
    static const auto getActiveUniform =
        glFunction<PFNGLGETACTIVEUNIFORMARBPROC>("glGetActiveUniformARB");
    GLint count = 0;
    GLint longest = 0;
    glEntryPoints.glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    glEntryPoints.glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB,
                                            &longest);
    std::vector<std::string> names;
    for (GLint i = 0; i < count; ++i) {
        // The extra character keeps the buffer non-empty even when longest is 0.
        std::vector<GLcharARB> name(static_cast<std::size_t>(longest) + 1, '\0');
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        getActiveUniform(program, static_cast<GLuint>(i), longest + 1, &length, &size, &type,
                         name.data());
        // Vectors, matrices and samplers report other types and are passed over.
        if (type == GL_FLOAT) names.emplace_back(name.data());
    }
    return names;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases at build time, where there need be no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!openDemoWindow("velmora_gl_tests", argv[0])) return 1;
    return RUN_ALL_TESTS();
}
