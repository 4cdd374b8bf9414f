// Loaded into the demo with LD_PRELOAD, which takes no options, to hold its clock and to watch
// its calls from outside.
//
// VELMORA_CLOCK_MILLISECONDS=T: glutGet(GLUT_ELAPSED_TIME) gives T every time, so that every
// frame is drawn with the light where that time puts it.
//
// VELMORA_GL_TRACE=PATH: the GL, GLU and GLUT calls of the first two frames (from the main
// loop's start to the second buffer swap), one a line, name and arguments, written to PATH
// when the second frame ends. A pointer's value is never written: the values it points to
// where the call reads a fixed count of them, else "pointer" or "null". The extension
// functions are reached through glXGetProcAddressARB, which hands back tracing wrappers.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>
// After gl.h: freeglut's header declares glutGet with the types gl.h gives.
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the real function of that name is, past this library.
template <typename Function>
Function realFunction(const char* name) {
    // RTLD_NEXT starts the search in the libraries loaded after this one. An ordinary lookup could
    // find the wrapper of the same name defined here, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// What the wrappers share. The lines gather in memory from the main loop's start and reach the
// disk once, at the second buffer swap.
struct Trace {
    bool tracing = false;
    // Counted only while tracing is on, so it stays at 2 once the trace is written.
    int framesEnded = 0;
    std::string lines;
};

Trace trace;

// Null when the variable is unset, and then glutMainLoop leaves tracing off. writeTrace makes a
// string of the result, so it may run only when a path was given.
const char* tracePath() { return std::getenv("VELMORA_GL_TRACE"); }

// The argument's own type picks the overload. GLenum, GLbitfield and GLuint arrive as unsigned
// int, and GLboolean and GLubyte as unsigned char, which to_string writes as a number where
// appending it directly would add a character.
void put(std::string& line, int value) { line += std::to_string(value); }
void put(std::string& line, unsigned int value) { line += std::to_string(value); }
void put(std::string& line, unsigned char value) { line += std::to_string(value); }
// Nine significant digits tell any two different floats apart, so a change in the last bit of an
// argument shows in the trace: 0.1f is written 0.100000001.
void put(std::string& line, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    line += text;
}
// A double needs seventeen digits for the same: 0.1 is written 0.10000000000000001.
void put(std::string& line, double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    line += text;
}
// An address can change from run to run, and writing it would make traces of identical calls
// differ.
void put(std::string& line, const void* pointer) { line += pointer ? "pointer" : "null"; }

// Spaces part the values and commas part the arguments, so an array still reads as one argument:
// [0 1 0 1].
template <typename Value>
void putValues(std::string& line, const Value* values, int count) {
    line += "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += " ";
        put(line, values[i]);
    }
    line += "]";
}

// Ends the recursion below once no arguments are left.
void putAll(std::string&) {}

// Writes one argument and calls itself with the rest. The line must already end with the opening
// bracket, which is how the first argument is known and gets no comma: "glVertex2i(" becomes
// "glVertex2i(3" and then "glVertex2i(3, 4".
template <typename First, typename... Rest>
void putAll(std::string& line, First first, Rest... rest) {
    if (line.back() != '(') line += ", ";
    put(line, first);
    putAll(line, rest...);
}

// The text goes to a neighbouring ".part" file that is then renamed, so whoever waits for the path
// to appear, as the trace test does, never opens a half-written trace.
void writeTrace() {
    const std::string temporary = std::string(tracePath()) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    // Without a file to write to the trace is dropped and the demo runs on.
    if (!file) return;
    std::fwrite(trace.lines.data(), 1, trace.lines.size(), file);
    // Closing flushes what stdio still holds, so the rename has to come after it. If closing
    // fails, the final path is left as it was.
    if (std::fclose(file) == 0) std::rename(temporary.c_str(), tracePath());
}

// The wrappers call this before the real function, so the lines stand in the order the calls were
// made, and any traced call made inside the real function comes after its caller's line.
template <typename... Arguments>
void record(const char* name, Arguments... arguments) {
    if (!trace.tracing) return;
    std::string line = std::string(name) + "(";
    putAll(line, arguments...);
    trace.lines += line + ")\n";
}

// A call whose arguments include values it reads through a pointer.
template <typename Value>
void recordValues(const char* name, const std::string& before, const Value* values, int count) {
    // Tested before the pointer is read, so outside the traced frames the values are not touched
    // here.
    if (!trace.tracing) return;
    std::string line = std::string(name) + "(" + before;
    // A call whose only argument is the array passes an empty text and gets no comma, as in
    // glVertex3fv([1 2 3]). glLightfv passes its two enums already joined: glLightfv(16384, 4611,
    // [0 1 0 1]).
    if (!before.empty()) line += ", ";
    putValues(line, values, count);
    trace.lines += line + ")\n";
}

}  // namespace

// Put before a bracketed list, this takes the brackets off, so (r, g, b) reaches record as three
// arguments. Left on, they would make a comma expression and only b would be recorded. The real
// call uses the same list with its brackets as they are.
#define VELMORA_ARGUMENTS(...) __VA_ARGS__

// A function of the GL, GLU or GLUT libraries, traced and passed on.
#define VELMORA_TRACED(result, name, parameters, arguments) \
    extern "C" result name parameters {                     \
        using Real = result(*) parameters;                  \
        static const Real real = realFunction<Real>(#name); \
        record(#name, VELMORA_ARGUMENTS arguments);         \
        return real arguments;                              \
    }

// Kept apart because an empty list in VELMORA_TRACED would leave record with a trailing comma,
// which does not compile.
#define VELMORA_TRACED_NO_ARGUMENTS(name)                   \
    extern "C" void name() {                                \
        using Real = void (*)();                            \
        static const Real real = realFunction<Real>(#name); \
        record(#name);                                      \
        real();                                             \
    }

// Each line from here defines a function under the library's own unmangled name, so the dynamic
// linker finds the preloaded one first. The real address is looked up on the first call and kept
// for later ones.
VELMORA_TRACED(void, glBegin, (GLenum mode), (mode))
VELMORA_TRACED(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
VELMORA_TRACED(void, glClear, (GLbitfield mask), (mask))
VELMORA_TRACED(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
VELMORA_TRACED(void, glClearDepth, (GLclampd depth), (depth))
VELMORA_TRACED(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))
VELMORA_TRACED(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
VELMORA_TRACED(void, glCullFace, (GLenum mode), (mode))
VELMORA_TRACED(void, glDepthFunc, (GLenum function), (function))
VELMORA_TRACED(void, glDepthMask, (GLboolean flag), (flag))
VELMORA_TRACED(void, glDepthRange, (GLclampd nearValue, GLclampd farValue), (nearValue, farValue))
VELMORA_TRACED(void, glDisable, (GLenum capability), (capability))
VELMORA_TRACED(void, glEnable, (GLenum capability), (capability))
VELMORA_TRACED_NO_ARGUMENTS(glEnd)
VELMORA_TRACED(void, glHint, (GLenum target, GLenum mode), (target, mode))
VELMORA_TRACED_NO_ARGUMENTS(glLoadIdentity)
VELMORA_TRACED(void, glMatrixMode, (GLenum mode), (mode))
VELMORA_TRACED(void, glNormal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
VELMORA_TRACED(void, glOrtho,
               (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearValue,
                GLdouble farValue),
               (left, right, bottom, top, nearValue, farValue))
VELMORA_TRACED_NO_ARGUMENTS(glPopMatrix)
VELMORA_TRACED_NO_ARGUMENTS(glPushMatrix)
VELMORA_TRACED(void, glReadBuffer, (GLenum mode), (mode))
VELMORA_TRACED(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height),
               (x, y, width, height))
VELMORA_TRACED(void, glTexCoord2d, (GLdouble s, GLdouble t), (s, t))
VELMORA_TRACED(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
VELMORA_TRACED(void, glTexParameterf, (GLenum target, GLenum name, GLfloat value),
               (target, name, value))
VELMORA_TRACED(void, glTexParameteri, (GLenum target, GLenum name, GLint value),
               (target, name, value))
VELMORA_TRACED(void, glTranslated, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
VELMORA_TRACED(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
VELMORA_TRACED(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))
VELMORA_TRACED(void, glVertex2i, (GLint x, GLint y), (x, y))
VELMORA_TRACED(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
VELMORA_TRACED(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
               (x, y, width, height))
VELMORA_TRACED(void, gluLookAt,
               (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
                GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ),
               (eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ))
VELMORA_TRACED(void, gluPerspective,
               (GLdouble fieldOfView, GLdouble aspect, GLdouble nearValue, GLdouble farValue),
               (fieldOfView, aspect, nearValue, farValue))
VELMORA_TRACED(void, glutSolidCube, (double size), (size))
VELMORA_TRACED(void, glutSolidSphere, (double radius, GLint slices, GLint stacks),
               (radius, slices, stacks))

extern "C" void glGetDoublev(GLenum name, GLdouble* values) {
    using Real = void (*)(GLenum, GLdouble*);
    static const Real real = realFunction<Real>("glGetDoublev");
    // Only the name is recorded, because the array is output and holds nothing of the call's until
    // the real function has filled it.
    record("glGetDoublev", name);
    real(name, values);
}

extern "C" void glGetFloatv(GLenum name, GLfloat* values) {
    using Real = void (*)(GLenum, GLfloat*);
    static const Real real = realFunction<Real>("glGetFloatv");
    record("glGetFloatv", name);
    real(name, values);
}

extern "C" void glLightfv(GLenum light, GLenum name, const GLfloat* values) {
    using Real = void (*)(GLenum, GLenum, const GLfloat*);
    static const Real real = realFunction<Real>("glLightfv");
    // Every name the demo sets is a position or a colour, four values.
    recordValues("glLightfv", std::to_string(light) + ", " + std::to_string(name), values, 4);
    real(light, name, values);
}

extern "C" void glLoadMatrixd(const GLdouble* matrix) {
    using Real = void (*)(const GLdouble*);
    static const Real real = realFunction<Real>("glLoadMatrixd");
    // The sixteen values are written in memory order, which OpenGL reads column by column, so a
    // translation shows in the 13th to 15th.
    recordValues("glLoadMatrixd", "", matrix, 16);
    real(matrix);
}

extern "C" void glMultMatrixd(const GLdouble* matrix) {
    using Real = void (*)(const GLdouble*);
    static const Real real = realFunction<Real>("glMultMatrixd");
    // This is the factor handed in, not the product that becomes the current matrix.
    recordValues("glMultMatrixd", "", matrix, 16);
    real(matrix);
}

extern "C" void glVertex3fv(const GLfloat* vertex) {
    using Real = void (*)(const GLfloat*);
    static const Real real = realFunction<Real>("glVertex3fv");
    recordValues("glVertex3fv", "", vertex, 3);
    real(vertex);
}

extern "C" void glColor3ubv(const GLubyte* colour) {
    using Real = void (*)(const GLubyte*);
    static const Real real = realFunction<Real>("glColor3ubv");
    // The bytes come out as numbers from 0 to 255, for example glColor3ubv([255 0 0]).
    recordValues("glColor3ubv", "", colour, 3);
    real(colour);
}

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels) {
    using Real =
        void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static const Real real = realFunction<Real>("glTexImage2D");
    // How many bytes the pixels take depends on size, format and type, so they are not written
    // out. "null" still tells a texture given storage without an image from one that was filled.
    record("glTexImage2D", target, level, internalFormat, width, height, border, format, type,
           pixels);
    real(target, level, internalFormat, width, height, border, format, type, pixels);
}

extern "C" void glGenTextures(GLsizei count, GLuint* names) {
    using Real = void (*)(GLsizei, GLuint*);
    static const Real real = realFunction<Real>("glGenTextures");
    // The names are output too, so the count alone is recorded.
    record("glGenTextures", count);
    real(count, names);
}

extern "C" int glutGet(GLenum query) {
    using Real = int (*)(GLenum);
    static const Real real = realFunction<Real>("glutGet");
    const char* fixed = std::getenv("VELMORA_CLOCK_MILLISECONDS");
    // Text without a leading number makes atoi return 0, which holds the clock at 0. Other queries
    // go to the real function, and no query is traced.
    if (query == GLUT_ELAPSED_TIME && fixed) return std::atoi(fixed);
    return real(query);
}

extern "C" void glutMainLoop() {
    using Real = void (*)();
    static const Real real = realFunction<Real>("glutMainLoop");
    // Must come before the real call, which runs the frames inside itself. Whatever the demo calls
    // while setting up is left out of the trace.
    trace.tracing = tracePath() != nullptr;
    real();
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Real = void (*)(Display*, GLXDrawable);
    static const Real real = realFunction<Real>("glXSwapBuffers");
    if (trace.tracing) {
        ++trace.framesEnded;
        // The display pointer and drawable can differ between runs, so the brackets stay empty and
        // the frame's number is written instead.
        trace.lines += "glXSwapBuffers() ends frame " + std::to_string(trace.framesEnded) + "\n";
        if (trace.framesEnded == 2) {
            // Turned off for good here, so later frames add no lines and the file is written once.
            trace.tracing = false;
            writeTrace();
        }
    }
    real(display, drawable);
}

// The extension functions, each the driver's own behind a wrapper that traces the call.
namespace {

// The list is expanded twice, once to define the wrappers and once to compare names in
// glXGetProcAddressARB, so a function added here gets both. Each entry gives result, name,
// parameters and arguments.
#define VELMORA_EXTENSION_WRAPPERS(X)                                                         \
    X(void, glActiveTextureARB, (GLenum unit), (unit))                                        \
    X(void, glBindFramebufferEXT, (GLenum target, GLuint framebuffer), (target, framebuffer)) \
    X(void, glUseProgramObjectARB, (GLhandleARB program), (program))                          \
    X(void, glUniform1iARB, (GLint location, GLint value), (location, value))                 \
    X(void, glUniform1fARB, (GLint location, GLfloat value), (location, value))               \
    X(void, glUniform2fARB, (GLint location, GLfloat x, GLfloat y), (location, x, y))         \
    X(void, glGenerateMipmapEXT, (GLenum target), (target))                                   \
    X(void, glFramebufferTexture2DEXT,                                                        \
      (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level),  \
      (target, attachment, textureTarget, texture, level))                                    \
    X(GLenum, glCheckFramebufferStatusEXT, (GLenum target), (target))                         \
    X(GLhandleARB, glGetHandleARB, (GLenum name), (name))

// The real pointer is null until glXGetProcAddressARB fills it. That function is also what gives
// out the wrapper's address, so the pointer is set before the wrapper can be called.
#define VELMORA_WRAPPER(result, name, parameters, arguments) \
    result(*real_##name) parameters = nullptr;               \
    result traced_##name parameters {                        \
        record(#name, VELMORA_ARGUMENTS arguments);          \
        return real_##name arguments;                        \
    }
VELMORA_EXTENSION_WRAPPERS(VELMORA_WRAPPER)
#undef VELMORA_WRAPPER

}  // namespace

extern "C" __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    using Real = __GLXextFuncPtr (*)(const GLubyte*);
    static const Real real = realFunction<Real>("glXGetProcAddressARB");
    const __GLXextFuncPtr found = real(name);
    // A function the driver lacks must stay null for the caller. A wrapper in its place would look
    // available and then call a null pointer.
    if (!found) return found;
    const char* text = reinterpret_cast<const char*>(name);
#define VELMORA_HAND_BACK(result, wrapped, parameters, arguments)           \
    if (std::strcmp(text, #wrapped) == 0) {                                 \
        real_##wrapped = reinterpret_cast<decltype(real_##wrapped)>(found); \
        return reinterpret_cast<__GLXextFuncPtr>(traced_##wrapped);         \
    }
    // Becomes one name comparison per listed function. A match stores the driver's address and
    // returns the wrapper; a name not on the list gets the driver's own function, whose calls are
    // not traced.
    VELMORA_EXTENSION_WRAPPERS(VELMORA_HAND_BACK)
#undef VELMORA_HAND_BACK
    return found;
}
