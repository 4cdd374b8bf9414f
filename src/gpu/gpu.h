#pragma once

#include "gpu/gl_entry_points.h"

#include <string>

// Sizes of the window and the off-screen targets: the shadow map is half the window in
// each direction, the blur target half the shadow map.
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kShadowMapWidth = 512;
constexpr int kShadowMapHeight = 384;
constexpr int kBlurTargetWidth = 256;
constexpr int kBlurTargetHeight = 192;

// A shadow map's size in texels; the blur target is half of it in each direction. The demo's
// is kShadowMapSize; the tools also draw with others.
struct ShadowMapSize {
    int width;
    int height;
};
constexpr ShadowMapSize kShadowMapSize{kShadowMapWidth, kShadowMapHeight};

// The moment texture's levels: the shadow map and the half size that the blur reads.
constexpr int kMomentMipmapLevels = 2;

// The texture unit of the light-space matrix and of momentTexture for the lighting program.
constexpr int kShadowUnit = 7;

// The targets of one shadow map: the light pass's depth and moment textures and their
// framebuffer, and the blur's half-size texture and its framebuffer.
struct ShadowTargets {
    ShadowMapSize map{0, 0};
    GLuint lightFbo = 0;
    GLuint blurFbo = 0;
    GLuint lightDepthTexture = 0;
    GLuint momentTexture = 0;
    GLuint blurTexture = 0;
};

// The shadow passes' three programs and their uniforms' locations.
struct ShadowPrograms {
    GLhandleARB lightingProgram = 0;
    GLhandleARB momentStoreProgram = 0;
    GLhandleARB blurProgram = 0;
    GLint shadowMapLoc = -1;
    GLint xPixelOffsetLoc = -1;
    GLint yPixelOffsetLoc = -1;
    GLint scaleULoc = -1;
    GLint textureSourceLoc = -1;
};

// GL object names and uniform locations, made once at start-up and never released.
struct RenderResources {
    // The demo's map's; the tools make their other sizes' targets with createShadowTargets.
    ShadowTargets demoTargets;
    ShadowPrograms programs;
};

extern RenderResources renderResources;

// What a frame's passes draw with: a shadow map's targets, the programs, and whether the blur
// runs; without it the camera pass reads the light pass's own moments. The tools vary the
// map's size and the blur, the bench's floor the programs.
struct ShadowPasses {
    ShadowTargets targets;
    ShadowPrograms programs;
    bool blur = true;
};

// The demo's: start-up's targets and programs, blurred.
ShadowPasses demoShadowPasses();

// The demo's shadow targets, into renderResources. An incomplete framebuffer is reported on
// standard output; start-up goes on regardless.
void createShadowTargets();

// The targets of a map of that size, reported the same way.
ShadowTargets createShadowTargets(ShadowMapSize map);

// Reads, compiles and links the three shader programs from the working directory and looks
// up their uniforms. Ends the process with status 1 if a file cannot be read: it is missing,
// not a regular file, or fails to read.
void buildShaderPrograms();

// Shader files are read whole into a buffer of this size; a file must be smaller.
constexpr size_t kShaderSourceCapacity = 400000;

enum class ShaderFileStatus { read, cannotOpen, tooLarge };

struct ShaderSourceText {
    ShaderFileStatus status = ShaderFileStatus::cannotOpen;
    std::string text;    // the file's content up to its first zero byte
    std::string reason;  // why it cannot be read: the system's error text, or "not a regular file"
};

// Reads a shader file whole. A FIFO, device or folder is refused without waiting on it, as is
// a file that fails to read part-way.
ShaderSourceText readShaderSourceText(const char* path);

// Compiles one shader file; a compile error is printed with the driver's log and the
// handle is returned all the same.
GLhandleARB compileShaderFile(const char* path, GLenum shaderType);

// The same for a shader's text, which the messages call name.
GLhandleARB compileShaderText(const char* name, const char* text, GLenum shaderType);

// Links a program from two compiled shaders, named for the messages; a failed link is
// printed with the driver's log and the handle is returned all the same.
GLhandleARB linkShaderProgram(GLhandleARB vertexShader, const char* vertexName,
                              GLhandleARB fragmentShader, const char* fragmentName);

// Whether a program linked. A shader that failed to compile fails its program's link too,
// so this covers both.
bool shaderProgramLinked(GLhandleARB program);
