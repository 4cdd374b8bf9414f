#include "gpu/gl_entry_points.h"

#include "gpu/gl_proc_address.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

GlEntryPoints glEntryPoints;

namespace {

// The lighting shader reads the shadow map at an explicit level of detail, hence
// GL_ARB_shader_texture_lod.
const char* const kRequiredExtensions[] = {
    "GL_ARB_multitexture",       "GL_ARB_shader_objects",     "GL_ARB_vertex_shader",
    "GL_ARB_fragment_shader",    "GL_EXT_framebuffer_object", "GL_ARB_texture_float",
    "GL_ARB_shader_texture_lod",
};

// Extension names are whole words of the list: GL_ARB_shader_objects must not match
// inside a longer name.
bool listsExtension(const char* extensions, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool versionAtLeast(const char* version, int wantedMajor, int wantedMinor) {
    int major = 0;
    int minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

}  // namespace

std::vector<std::string> missingGlSupport(const char* extensions, const char* version,
                                          const char* shadingLanguageVersion) {
    std::vector<std::string> missing;
    for (const char* name : kRequiredExtensions) {
        if (!extensions || !listsExtension(extensions, name)) missing.push_back(name);
    }
    if (!version || !versionAtLeast(version, 1, 4)) missing.push_back("OpenGL 1.4");
    // GLSL versions have two digits after the point: "1.20" is minor version 20.
    if (!shadingLanguageVersion || !versionAtLeast(shadingLanguageVersion, 1, 20)) {
        missing.push_back("GLSL 1.20");
    }
    return missing;
}

void initGlEntryPoints() {
    // glXGetProcAddressARB answers every name with a callable stub, and neither lookup
    // promises that the driver supports what it names: the extension string is the only
    // trustworthy sign of support.
    std::vector<std::string> missing = missingGlSupport(
        reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION_ARB)));

#define VELMORA_LOOK_UP_ENTRY(type, name)                              \
    glEntryPoints.name = reinterpret_cast<type>(glProcAddress(#name)); \
    if (!glEntryPoints.name) missing.push_back(#name);
    VELMORA_GL_ENTRY_POINTS(VELMORA_LOOK_UP_ENTRY)
#undef VELMORA_LOOK_UP_ENTRY

    if (missing.empty()) return;
    std::string line = "This OpenGL driver lacks what Velmora needs:";
    for (const std::string& name : missing) line += " " + name;
    std::printf("%s\n", line.c_str());
    std::exit(1);
}
