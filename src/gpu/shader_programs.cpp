#include "gpu/gpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

RenderResources renderResources;

namespace {

// The driver's info log of a shader or program object; never empty, so the line printed in
// its place always says something.
std::string infoLog(GLhandleARB object) {
    GLint length = 0;
    glEntryPoints.glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 1) return "(the driver gave no log)";
    std::vector<GLcharARB> log(static_cast<size_t>(length) + 1, '\0');
    GLsizei written = 0;
    glEntryPoints.glGetInfoLogARB(object, length, &written, log.data());
    return log.data();
}

GLhandleARB buildProgram(const char* vertexPath, const char* fragmentPath) {
    const GLhandleARB vertexShader = compileShaderFile(vertexPath, GL_VERTEX_SHADER_ARB);
    const GLhandleARB fragmentShader = compileShaderFile(fragmentPath, GL_FRAGMENT_SHADER_ARB);
    const GLhandleARB program = glEntryPoints.glCreateProgramObjectARB();
    glEntryPoints.glAttachObjectARB(program, vertexShader);
    glEntryPoints.glAttachObjectARB(program, fragmentShader);
    glEntryPoints.glLinkProgramARB(program);

    // A program that fails to link draws nothing useful, so say so; the program runs on.
    GLint linked = 0;
    glEntryPoints.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        std::printf("Shader program from '%s' and '%s' failed to link.\n", vertexPath,
                    fragmentPath);
        std::printf("%s\n", infoLog(program).c_str());
    }
    return program;
}

}  // namespace

ShaderSourceText readShaderSourceText(const char* path) {
    ShaderSourceText source;
    FILE* file = std::fopen(path, "rb");
    if (!file) return source;

    // One byte beyond the capacity tells a file that fits from one that would be cut short.
    std::vector<char> buffer(kShaderSourceCapacity + 1, '\0');
    const size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    if (count >= kShaderSourceCapacity) {
        source.status = ShaderFileStatus::tooLarge;
        return source;
    }
    source.status = ShaderFileStatus::read;
    source.text = buffer.data();
    return source;
}

GLhandleARB compileShaderFile(const char* path, GLenum shaderType) {
    const ShaderSourceText source = readShaderSourceText(path);
    if (source.status == ShaderFileStatus::cannotOpen) {
        std::printf("Sorry, can't open file: '%s'.\n", path);
        std::exit(1);
    }
    if (source.status == ShaderFileStatus::tooLarge) {
        std::printf("Sorry, shader file '%s' is too large: it must be under %zu bytes.\n", path,
                    kShaderSourceCapacity);
        std::exit(1);
    }

    const GLhandleARB shader = glEntryPoints.glCreateShaderObjectARB(shaderType);
    if (shader == 0) {
        std::printf("Failed creating vertex shader object from file: %s.\n", path);
        std::exit(1);
    }
    const GLcharARB* text = source.text.c_str();
    glEntryPoints.glShaderSourceARB(shader, 1, &text, nullptr);
    glEntryPoints.glCompileShaderARB(shader);

    GLint compiled = 0;
    glEntryPoints.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (!compiled) {
        std::printf("Shader '%s' failed compilation.\n", path);
        std::printf("%s\n", infoLog(shader).c_str());
    }
    return shader;
}

void buildShaderPrograms() {
    RenderResources& r = renderResources;
    r.lightingProgram = buildProgram("VertexShader.glsl", "FragmentShader.glsl");
    r.shadowMapLoc = glEntryPoints.glGetUniformLocationARB(r.lightingProgram, "ShadowMap");
    r.xPixelOffsetLoc = glEntryPoints.glGetUniformLocationARB(r.lightingProgram, "xPixelOffset");
    r.yPixelOffsetLoc = glEntryPoints.glGetUniformLocationARB(r.lightingProgram, "yPixelOffset");

    r.momentStoreProgram =
        buildProgram("StoreDepthVertexShader.glsl", "StoreDepthFragmentShader.glsl");

    r.blurProgram = buildProgram("BlurVertexShader.glsl", "BlurFragmentShader.glsl");
    r.scaleULoc = glEntryPoints.glGetUniformLocationARB(r.blurProgram, "ScaleU");
    r.textureSourceLoc = glEntryPoints.glGetUniformLocationARB(r.blurProgram, "textureSource");
}

void setLightingProgramInputs() {
    const RenderResources& r = renderResources;
    glEntryPoints.glUseProgramObjectARB(r.lightingProgram);
    glEntryPoints.glUniform1iARB(r.shadowMapLoc, kShadowUnit);
    glEntryPoints.glUniform1fARB(r.xPixelOffsetLoc, 1.0f / kShadowMapWidth);
    glEntryPoints.glUniform1fARB(r.yPixelOffsetLoc, 1.0f / kShadowMapHeight);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, r.momentTexture);
}
