// The desktop's extension entry points over WebGL 2's core calls: the ARB shader objects, with
// each shader's text translated to GLSL ES 3.00 and its uniform initialisers set after the
// link, the EXT framebuffer objects and the ARB texture units.

#include "web/entry_points.h"

#include "web/shader_text.h"
#include "web/web_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Each shader's initialisers, taken out of its text.
std::map<GLuint, std::vector<UniformInitialiser>> initialisersByShader;

void GL_APIENTRY activeTexture(GLenum unit) { glActiveTexture(unit); }

void GL_APIENTRY genFramebuffers(GLsizei n, GLuint* framebuffers) {
    glGenFramebuffers(n, framebuffers);
}

void GL_APIENTRY bindFramebuffer(GLenum target, GLuint framebuffer) {
    glBindFramebuffer(target, framebuffer);
}

void GL_APIENTRY framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                      GLuint texture, GLint level) {
    glFramebufferTexture2D(target, attachment, textarget, texture, level);
}

GLenum GL_APIENTRY checkFramebufferStatus(GLenum target) {
    return glCheckFramebufferStatus(target);
}

GLhandleARB GL_APIENTRY createProgramObject() { return glCreateProgram(); }

// The program object in use is the only handle asked for.
GLhandleARB GL_APIENTRY getHandle(GLenum pname) {
    return pname == GL_PROGRAM_OBJECT_ARB ? webCurrentProgram() : 0;
}

void GL_APIENTRY useProgramObject(GLhandleARB program) {
    webSetCurrentProgram(program);
    glUseProgram(program);
}

GLhandleARB GL_APIENTRY createShaderObject(GLenum type) { return glCreateShader(type); }

void GL_APIENTRY shaderSource(GLhandleARB shader, GLsizei count, const GLcharARB** strings,
                              const GLint* lengths) {
    std::string text;
    for (GLsizei i = 0; i < count; ++i) {
        if (lengths && lengths[i] >= 0) {
            text.append(strings[i], static_cast<size_t>(lengths[i]));
        } else {
            text += strings[i];
        }
    }
    GLint type = 0;
    glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    TranslatedShader translated = translateShader(text, type == GL_VERTEX_SHADER);
    initialisersByShader[shader] = translated.initialisers;
    const char* webText = translated.text.c_str();
    glShaderSource(shader, 1, &webText, nullptr);
}

void GL_APIENTRY compileShader(GLhandleARB shader) { glCompileShader(shader); }

void GL_APIENTRY getObjectParameteriv(GLhandleARB object, GLenum pname, GLint* params) {
    if (glIsShader(object)) {
        glGetShaderiv(object, pname, params);
    } else {
        glGetProgramiv(object, pname, params);
    }
}

void GL_APIENTRY attachObject(GLhandleARB program, GLhandleARB shader) {
    glAttachShader(program, shader);
}

void GL_APIENTRY getInfoLog(GLhandleARB object, GLsizei maxLength, GLsizei* length,
                            GLcharARB* log) {
    if (glIsShader(object)) {
        glGetShaderInfoLog(object, maxLength, length, log);
    } else {
        glGetProgramInfoLog(object, maxLength, length, log);
    }
}

// What the desktop's initialisers give a uniform at the link, set once it has linked.
void setInitialisers(GLuint program) {
    GLuint shaders[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    glUseProgram(program);
    for (GLsizei s = 0; s < count; ++s) {
        for (const UniformInitialiser& u : initialisersByShader[shaders[s]]) {
            const GLint location = glGetUniformLocation(program, u.name.c_str());
            if (location < 0) continue;
            const bool floats = u.type == "float" || u.type.rfind("vec", 0) == 0;
            std::vector<GLfloat> f(u.value.begin(), u.value.end());
            std::vector<GLint> i(u.value.begin(), u.value.end());
            switch (u.value.size()) {
                case 1:
                    floats ? glUniform1fv(location, 1, f.data())
                           : glUniform1iv(location, 1, i.data());
                    break;
                case 2:
                    floats ? glUniform2fv(location, 1, f.data())
                           : glUniform2iv(location, 1, i.data());
                    break;
                case 3:
                    floats ? glUniform3fv(location, 1, f.data())
                           : glUniform3iv(location, 1, i.data());
                    break;
                case 4:
                    floats ? glUniform4fv(location, 1, f.data())
                           : glUniform4iv(location, 1, i.data());
                    break;
            }
        }
    }
    glUseProgram(webCurrentProgram());
}

void GL_APIENTRY linkProgram(GLhandleARB program) {
    webBindAttributeLocations(program);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) setInitialisers(program);
}

GLint GL_APIENTRY getUniformLocation(GLhandleARB program, const GLcharARB* name) {
    return glGetUniformLocation(program, name);
}

void GL_APIENTRY uniform1i(GLint location, GLint value) {
    webRecordIntUniform(location, value);
    glUniform1i(location, value);
}
void GL_APIENTRY uniform1f(GLint location, GLfloat value) { glUniform1f(location, value); }
void GL_APIENTRY uniform2f(GLint location, GLfloat x, GLfloat y) { glUniform2f(location, x, y); }
// The tools' techniques and truth: an array of floats, a vector of three and a matrix.
void GL_APIENTRY uniform1fv(GLint location, GLsizei count, const GLfloat* values) {
    glUniform1fv(location, count, values);
}
void GL_APIENTRY uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    glUniform3f(location, x, y, z);
}
void GL_APIENTRY uniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                  const GLfloat* values) {
    glUniformMatrix4fv(location, count, transpose, values);
}
void GL_APIENTRY generateMipmap(GLenum target) { glGenerateMipmap(target); }

void GL_APIENTRY deleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    glDeleteFramebuffers(n, framebuffers);
}

struct NamedEntry {
    const char* name;
    void* address;
};

const NamedEntry kEntries[] = {
    {"glActiveTextureARB", reinterpret_cast<void*>(activeTexture)},
    {"glGenFramebuffersEXT", reinterpret_cast<void*>(genFramebuffers)},
    {"glBindFramebufferEXT", reinterpret_cast<void*>(bindFramebuffer)},
    {"glFramebufferTexture2DEXT", reinterpret_cast<void*>(framebufferTexture2D)},
    {"glCheckFramebufferStatusEXT", reinterpret_cast<void*>(checkFramebufferStatus)},
    {"glCreateProgramObjectARB", reinterpret_cast<void*>(createProgramObject)},
    {"glUseProgramObjectARB", reinterpret_cast<void*>(useProgramObject)},
    {"glGetHandleARB", reinterpret_cast<void*>(getHandle)},
    {"glCreateShaderObjectARB", reinterpret_cast<void*>(createShaderObject)},
    {"glShaderSourceARB", reinterpret_cast<void*>(shaderSource)},
    {"glCompileShaderARB", reinterpret_cast<void*>(compileShader)},
    {"glGetObjectParameterivARB", reinterpret_cast<void*>(getObjectParameteriv)},
    {"glAttachObjectARB", reinterpret_cast<void*>(attachObject)},
    {"glGetInfoLogARB", reinterpret_cast<void*>(getInfoLog)},
    {"glLinkProgramARB", reinterpret_cast<void*>(linkProgram)},
    {"glGetUniformLocationARB", reinterpret_cast<void*>(getUniformLocation)},
    {"glUniform1iARB", reinterpret_cast<void*>(uniform1i)},
    {"glUniform1fARB", reinterpret_cast<void*>(uniform1f)},
    {"glUniform2fARB", reinterpret_cast<void*>(uniform2f)},
    {"glUniform1fvARB", reinterpret_cast<void*>(uniform1fv)},
    {"glUniform3fARB", reinterpret_cast<void*>(uniform3f)},
    {"glUniformMatrix4fvARB", reinterpret_cast<void*>(uniformMatrix4fv)},
    {"glGenerateMipmapEXT", reinterpret_cast<void*>(generateMipmap)},
    {"glDeleteFramebuffersEXT", reinterpret_cast<void*>(deleteFramebuffers)},
};

}  // namespace

void* webEntryPoint(const char* name) {
    for (const NamedEntry& entry : kEntries) {
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    }
    return nullptr;
}
