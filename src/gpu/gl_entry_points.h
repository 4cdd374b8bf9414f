#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

// The extension functions the renderer calls. The list is written once and expands into
// the table's fields and its lookup.
#define VELMORA_GL_ENTRY_POINTS(X)                                     \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                   \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)               \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)               \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT) \
    X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB)       \
    X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB)             \
    X(PFNGLGETHANDLEARBPROC, glGetHandleARB)                           \
    X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB)         \
    X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB)                     \
    X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB)                   \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)     \
    X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB)                     \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)                         \
    X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB)                       \
    X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB)         \
    X(PFNGLUNIFORM1IARBPROC, glUniform1iARB)                           \
    X(PFNGLUNIFORM1FARBPROC, glUniform1fARB)                           \
    X(PFNGLUNIFORM2FARBPROC, glUniform2fARB)                           \
    X(PFNGLGENERATEMIPMAPEXTPROC, glGenerateMipmapEXT)

struct GlEntryPoints {
#define VELMORA_DECLARE_ENTRY(type, name) type name;
    VELMORA_GL_ENTRY_POINTS(VELMORA_DECLARE_ENTRY)
#undef VELMORA_DECLARE_ENTRY
};

extern GlEntryPoints glEntryPoints;

// The names of what the driver lacks, given its GL_EXTENSIONS, GL_VERSION and
// GL_SHADING_LANGUAGE_VERSION strings: each required extension missing from the list,
// "OpenGL 1.4" if the version is older (depth textures), and "GLSL 1.20" if the shading
// language is older than the one every shader declares. Empty when the driver has everything.
std::vector<std::string> missingGlSupport(const char* extensions, const char* version,
                                          const char* shadingLanguageVersion);

// Checks the driver and fills glEntryPoints; needs a current context. If anything is
// missing it prints one line naming each missing piece and ends the process with status 1,
// since calling through a missing entry would crash.
void initGlEntryPoints();
