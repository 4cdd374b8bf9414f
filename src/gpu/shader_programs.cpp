/*
 * Builds the three shader programs at start-up and keeps their handles and uniform locations in
 * renderResources, from which demoShadowPasses hands them to the passes. Each file goes through
 * reading, compiling and linking in turn. An unreadable or oversized file ends the process, while
 * a compile or link error is printed and the handle still passed on. The GL entry points must be
 * filled and a context current before anything is compiled.
 */
#include "gpu/gpu.h"

#include "platform/file_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Holds zero names and locations of -1 until createShadowTargets and buildShaderPrograms fill it.
RenderResources renderResources;

namespace {

// The driver's info log of a shader or program object; never empty, so the line printed in
// its place always says something.
std::string infoLog(GLhandleARB object) {
    GLint length = 0;
    glEntryPoints.glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length counts the terminating zero, so 1 means an empty log; 0 means there is none.
    if (length <= 1) return "(the driver gave no log)";
    // The extra zeroed byte keeps the buffer terminated, as the return reads it up to the first
    // zero.
    std::vector<GLcharARB> log(static_cast<size_t>(length) + 1, '\0');
    GLsizei written = 0;
    glEntryPoints.glGetInfoLogARB(object, length, &written, log.data());
    return log.data();
}

// C++ leaves the order of the two compileShaderFile arguments open, so either file may be read,
// and its errors printed, first.
GLhandleARB buildProgram(const char* vertexPath, const char* fragmentPath) {
    return linkShaderProgram(compileShaderFile(vertexPath, GL_VERTEX_SHADER_ARB), vertexPath,
                             compileShaderFile(fragmentPath, GL_FRAGMENT_SHADER_ARB), fragmentPath);
}

}  // namespace

ShaderSourceText readShaderSourceText(const char* path) {
    ShaderSourceText source;
    // One byte beyond the capacity tells a file that fits from one that would be cut short.
    std::string bytes;
    // On failure the status is still its default, cannotOpen, and reason carries the explanation
    // to compileShaderFile.
    if (!readFileBytes(path, kShaderSourceCapacity + 1, &bytes, &source.reason)) {
        return source;
    }
    // With a capacity of 400000, 399999 bytes pass and 400000 are refused.
    if (bytes.size() >= kShaderSourceCapacity) {
        source.status = ShaderFileStatus::tooLarge;
        return source;
    }
    source.status = ShaderFileStatus::read;
    source.text = bytes.c_str();
    return source;
}

GLhandleARB compileShaderFile(const char* path, GLenum shaderType) {
    const ShaderSourceText source = readShaderSourceText(path);
    if (source.status == ShaderFileStatus::cannotOpen) {
        // The names are relative: a user who started the program in the wrong folder learns
        // where it looked.
        std::printf("Sorry, can't open file: '%s'.\n", path);
        std::printf("Reason: %s; looked for it in '%s'.\n", source.reason.c_str(),
                    workingFolder().c_str());
        std::printf(
            "Start it from the folder that holds the shader files: build/ after "
            "scripts/build-and-run, or the folder it was installed into.\n");
        std::exit(1);
    }
    // Past this check the status can only be read, so the text handed on is complete.
    if (source.status == ShaderFileStatus::tooLarge) {
        std::printf("Sorry, shader file '%s' is too large: it must be under %zu bytes.\n", path,
                    kShaderSourceCapacity);
        std::exit(1);
    }

    return compileShaderText(path, source.text.c_str(), shaderType);
}

GLhandleARB compileShaderText(const char* name, const char* text, GLenum shaderType) {
    const GLhandleARB shader = glEntryPoints.glCreateShaderObjectARB(shaderType);
    if (shader == 0) {
        std::printf("Failed creating vertex shader object from file: %s.\n", name);
        std::exit(1);
    }
    // The null lengths make GL read text up to its terminating zero. GL copies the source during
    // the call, so the caller's string may be destroyed afterwards.
    glEntryPoints.glShaderSourceARB(shader, 1, &text, nullptr);
    glEntryPoints.glCompileShaderARB(shader);

    // Starting from 0 makes a query that writes nothing count as a failed compile.
    GLint compiled = 0;
    glEntryPoints.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (!compiled) {
        std::printf("Shader '%s' failed compilation.\n", name);
        std::printf("%s\n", infoLog(shader).c_str());
    }
    return shader;
}

GLhandleARB linkShaderProgram(GLhandleARB vertexShader, const char* vertexName,
                              GLhandleARB fragmentShader, const char* fragmentName) {
    const GLhandleARB program = glEntryPoints.glCreateProgramObjectARB();
    glEntryPoints.glAttachObjectARB(program, vertexShader);
    glEntryPoints.glAttachObjectARB(program, fragmentShader);
    // Linking uses the shaders attached at this moment, so both attachments come first.
    glEntryPoints.glLinkProgramARB(program);

    // A program that fails to link draws nothing useful, so say so; the program runs on.
    if (!shaderProgramLinked(program)) {
        std::printf("Shader program from '%s' and '%s' failed to link.\n", vertexName,
                    fragmentName);
        std::printf("%s\n", infoLog(program).c_str());
    }
    return program;
}

bool shaderProgramLinked(GLhandleARB program) {
    GLint linked = 0;
    glEntryPoints.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    return linked != 0;
}

// Copies names, not GL objects: the result draws with the same textures and programs as
// renderResources. Called before start-up has filled that, it returns zeros and locations of -1.
ShadowPasses demoShadowPasses() {
    return {renderResources.demoTargets, renderResources.programs, true};
}

void buildShaderPrograms() {
    ShadowPrograms& r = renderResources.programs;
    r.lightingProgram = buildProgram("VertexShader.glsl", "FragmentShader.glsl");
    // Locations exist once a program is linked, so each lookup follows its buildProgram. A name
    // that isn't an active uniform gives -1.
    r.shadowMapLoc = glEntryPoints.glGetUniformLocationARB(r.lightingProgram, "ShadowMap");
    r.xPixelOffsetLoc = glEntryPoints.glGetUniformLocationARB(r.lightingProgram, "xPixelOffset");
    r.yPixelOffsetLoc = glEntryPoints.glGetUniformLocationARB(r.lightingProgram, "yPixelOffset");

    r.momentStoreProgram =
        buildProgram("StoreDepthVertexShader.glsl", "StoreDepthFragmentShader.glsl");

    r.blurProgram = buildProgram("BlurVertexShader.glsl", "BlurFragmentShader.glsl");
    r.scaleULoc = glEntryPoints.glGetUniformLocationARB(r.blurProgram, "ScaleU");
    r.textureSourceLoc = glEntryPoints.glGetUniformLocationARB(r.blurProgram, "textureSource");
}
