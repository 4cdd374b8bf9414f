/*
 * Keeps in memory the fixed-function state that WebGL 2 has not, such as the matrix stacks, the
 * current colour and light 0's position, and hands it to shaders as uniforms at each draw. glBegin
 * to glEnd collect vertices; webDrawVertices uploads them, then brackets the draw with
 * webPrepareDraw and webFinishDraw. The program is the caller's or, when that is 0, one of two
 * small ones built on first use. Programs, bindings and integer uniforms are known only through
 * the webSet and webRecord calls, so changes must be reported there before a draw.
 */
#include "web/web_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr int kTextureUnits = 8;
constexpr WebMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The stacks, each starting with the identity as GL's do.
struct MatrixStacks {
    // The current matrix of a stack is its back(). No stack is ever empty, because glPopMatrix
    // keeps the last matrix, so back() needs no check.
    std::vector<WebMatrix> modelview{kIdentity};
    std::vector<WebMatrix> projection{kIdentity};
    std::array<std::vector<WebMatrix>, kTextureUnits> texture;
    GLenum mode = GL_MODELVIEW;
    int activeUnit = 0;
};

// The array builds the texture stacks empty, so their identity is put in here, before any back()
// reads them.
MatrixStacks stacks = [] {
    MatrixStacks made;
    for (std::vector<WebMatrix>& unit : made.texture) unit.assign(1, kIdentity);
    return made;
}();

// GL's current values and what glBegin has collected since.
struct ImmediateState {
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
    std::array<float, 4> texCoord{0.0f, 0.0f, 0.0f, 1.0f};
    // Light 0 in eye space, as GL keeps it: transformed by the modelview of its glLightfv.
    std::array<float, 4> lightPosition{0.0f, 0.0f, 1.0f, 0.0f};
    GLenum mode = 0;
    std::vector<WebVertex> vertices;
};

ImmediateState immediate;

// 0 means that the caller has chosen the fixed function.
GLuint callerProgram = 0;
bool fixedTexturing = false;
GLint textureEnvironment = GL_MODULATE;
GLuint fixedTexturingProgram = 0;
WebRaster raster;
std::array<GLuint, kTextureUnits> boundTextures{};
std::set<GLuint> borderClampedTextures;
// Keyed by program as well as location, since two programs may use the same location number for
// different uniforms.
std::map<std::pair<GLuint, GLint>, GLint> intUniforms;
GLuint fixedFunctionProgram = 0;
GLuint streamBuffer = 0;

// Where a program reads the fixed-function state; -1 where it does not.
struct StateLocations {
    GLint modelview = -1;
    GLint projection = -1;
    GLint modelviewProjection = -1;
    GLint normalMatrix = -1;
    // The zeroes are never read as locations: stateLocations fills in every unit, with -1 for
    // those the program lacks.
    std::array<GLint, kTextureUnits> texture{};
    GLint lightPosition = -1;
    // For each sampler with a border switch (shader_text.h): the sampler's location and the
    // switch's.
    std::vector<std::pair<GLint, GLint>> borderSwitches;
};

std::map<GLuint, StateLocations> locationsByProgram;

// GLSL ES 3.00 wants the version line first, so nothing may be put before it, not even a newline.
const char* const kFixedFunctionVertexText =
    "#version 300 es\n"
    "in vec4 velmoraVertex;\n"
    "in vec4 velmoraColor;\n"
    "uniform mat4 velmoraModelViewProjectionMatrix;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = velmoraColor;\n"
    "    gl_Position = velmoraModelViewProjectionMatrix * velmoraVertex;\n"
    "}\n";
const char* const kFixedFunctionFragmentText =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec4 colour;\n"
    "out vec4 fragmentColour;\n"
    "void main() { fragmentColour = colour; }\n";

// The same with unit 0's texture, replacing the colour or multiplying it.
const char* const kFixedTexturingVertexText =
    "#version 300 es\n"
    "in vec4 velmoraVertex;\n"
    "in vec4 velmoraColor;\n"
    "in vec4 velmoraMultiTexCoord0;\n"
    "uniform mat4 velmoraModelViewProjectionMatrix;\n"
    "out vec4 colour;\n"
    "out vec2 texCoord;\n"
    "void main() {\n"
    "    colour = velmoraColor;\n"
    "    texCoord = velmoraMultiTexCoord0.xy;\n"
    "    gl_Position = velmoraModelViewProjectionMatrix * velmoraVertex;\n"
    "}\n";
const char* const kFixedTexturingFragmentText =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D unit0;\n"
    "uniform bool replaceColour;\n"
    "in vec4 colour;\n"
    "in vec2 texCoord;\n"
    "out vec4 fragmentColour;\n"
    "void main() {\n"
    "    vec4 texel = texture(unit0, texCoord);\n"
    "    fragmentColour = replaceColour ? texel : colour * texel;\n"
    "}\n";

std::vector<WebMatrix>& currentStack() {
    if (stacks.mode == GL_PROJECTION) return stacks.projection;
    if (stacks.mode == GL_TEXTURE) return stacks.texture[stacks.activeUnit];
    return stacks.modelview;
}

// The reference points into a vector, so it must not be kept over a push or pop.
WebMatrix& top() { return currentStack().back(); }

WebMatrix fromDoubles(const GLdouble* m) {
    WebMatrix result;
    for (int i = 0; i < 16; ++i) result[i] = static_cast<float>(m[i]);
    return result;
}

// The new matrix goes on the right, so it acts on a vertex before those already there: after a
// scale of 2, a translation by 3 moves the origin to 6.
void multiplyTop(const WebMatrix& m) { top() = webMultiply(top(), m); }

// The transposed inverse of the modelview's upper 3 x 3, column-major.
std::array<float, 9> normalMatrix(const WebMatrix& m) {
    // The letters name the matrix by rows, a b c being the first, though the storage is by
    // columns.
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], k = m[10];
    const double cofactors[9] = {e * k - f * h,    -(d * k - f * g), d * h - e * g,
                                 -(b * k - c * h), a * k - c * g,    -(a * h - b * g),
                                 b * f - c * e,    -(a * f - c * d), a * e - b * d};
    const double determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    std::array<float, 9> result{};
    // A matrix that flattens space has no inverse; it gets all zeroes instead of a division by
    // zero.
    if (determinant == 0.0) return result;
    // The inverse's transpose is the cofactor matrix over the determinant; row r of it is
    // cofactors[3r..3r+2], stored here by columns.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // For a scale of (2, 1, 1) the determinant is 2. The first cofactor is 1, so result[0]
            // is 0.5; cofactors[4] is 2, so result[4] is 1.
            result[column * 3 + row] =
                static_cast<float>(cofactors[row * 3 + column] / determinant);
        }
    }
    return result;
}

// The names are looked up on a program's first draw and kept. The reference stays good as further
// programs are added, since map entries do not move.
const StateLocations& stateLocations(GLuint program) {
    auto found = locationsByProgram.find(program);
    if (found != locationsByProgram.end()) return found->second;
    StateLocations l;
    l.modelview = glGetUniformLocation(program, "velmoraModelViewMatrix");
    l.projection = glGetUniformLocation(program, "velmoraProjectionMatrix");
    l.modelviewProjection = glGetUniformLocation(program, "velmoraModelViewProjectionMatrix");
    l.normalMatrix = glGetUniformLocation(program, "velmoraNormalMatrix");
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        const std::string name = "velmoraTextureMatrix[" + std::to_string(unit) + "]";
        l.texture[unit] = glGetUniformLocation(program, name.c_str());
    }
    l.lightPosition = glGetUniformLocation(program, "velmoraLightSource[0].position");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    const std::string prefix = "velmoraBorder_";
    // The border switches have no fixed names, so they are found by going through the active
    // uniforms; one that the linker dropped is not listed.
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type,
                           name);
        const std::string uniform(name, static_cast<size_t>(length));
        if (uniform.rfind(prefix, 0) != 0) continue;
        // What follows the prefix is the sampler's name: velmoraBorder_shadow belongs to the
        // sampler shadow.
        const std::string sampler = uniform.substr(prefix.size());
        l.borderSwitches.emplace_back(glGetUniformLocation(program, sampler.c_str()),
                                      glGetUniformLocation(program, uniform.c_str()));
    }
    return locationsByProgram.emplace(program, l).first->second;
}

// glUniform calls write to the program in use, so program must already be that one. Uniforms it
// does not read are passed over.
void setStateUniforms(GLuint program) {
    const StateLocations& l = stateLocations(program);
    const WebMatrix& modelview = stacks.modelview.back();
    const WebMatrix& projection = stacks.projection.back();
    if (l.modelview >= 0) glUniformMatrix4fv(l.modelview, 1, GL_FALSE, modelview.data());
    if (l.projection >= 0) glUniformMatrix4fv(l.projection, 1, GL_FALSE, projection.data());
    if (l.modelviewProjection >= 0) {
        const WebMatrix mvp = webMultiply(projection, modelview);
        glUniformMatrix4fv(l.modelviewProjection, 1, GL_FALSE, mvp.data());
    }
    if (l.normalMatrix >= 0) {
        glUniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, normalMatrix(modelview).data());
    }
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        if (l.texture[unit] < 0) continue;
        glUniformMatrix4fv(l.texture[unit], 1, GL_FALSE, stacks.texture[unit].back().data());
    }
    if (l.lightPosition >= 0) glUniform4fv(l.lightPosition, 1, immediate.lightPosition.data());
    for (const auto& [sampler, borderSwitch] : l.borderSwitches) {
        const auto unit = intUniforms.find({program, sampler});
        // A sampler with no recorded value reads unit 0, as GLSL starts uniforms at zero.
        const GLint unitNumber = unit == intUniforms.end() ? 0 : unit->second;
        // The range check guards the index. With the sampler at unit 2 and texture 7 bound there,
        // the switch is 1 if 7 is in the border set. Bindings and wraps may change between draws,
        // so each draw works it out again.
        const bool clamped = unitNumber >= 0 && unitNumber < kTextureUnits &&
                             borderClampedTextures.count(boundTextures[unitNumber]) != 0;
        glUniform1i(borderSwitch, clamped ? 1 : 0);
    }
}

GLuint compileOwnShader(GLenum type, const char* text) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Takes v as a column vector. A w of 0 leaves out the translation in m[12] to m[14], which is how
// a directional light keeps its direction.
std::array<float, 4> transformed(const WebMatrix& m, const std::array<float, 4>& v) {
    std::array<float, 4> result{};
    for (int row = 0; row < 4; ++row) {
        result[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    return result;
}

}  // namespace

WebMatrix webMultiply(const WebMatrix& a, const WebMatrix& b) {
    WebMatrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of a by column of b, both stored by columns. The sum goes to a separate matrix,
            // so the caller may store the result over a or b.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

const std::array<float, 4>& webCurrentColour() { return immediate.colour; }
// This and webProjection return the live top of a stack: copy it if it must outlast a push, pop or
// change.
const WebMatrix& webModelview() { return stacks.modelview.back(); }
const WebMatrix& webProjection() { return stacks.projection.back(); }
void webSetActiveTextureUnit(int unit) { stacks.activeUnit = unit; }
void webSetCurrentProgram(GLuint program) { callerProgram = program; }

void webRecordTextureBinding(int unit, GLuint texture) {
    if (unit >= 0 && unit < kTextureUnits) boundTextures[unit] = texture;
}

void webRecordBorderClamp(GLuint texture, bool clamped) {
    if (clamped) {
        borderClampedTextures.insert(texture);
    } else {
        borderClampedTextures.erase(texture);
    }
}

GLuint webBoundTexture(int unit) {
    return unit >= 0 && unit < kTextureUnits ? boundTextures[unit] : 0;
}

void webRecordIntUniform(GLint location, GLint value) {
    // glUniform1i names no program, so the value is filed under the one in use.
    intUniforms[{callerProgram, location}] = value;
}
GLuint webCurrentProgram() { return callerProgram; }

void webBindAttributeLocations(GLuint program) {
    // One set of locations for every program lets webDrawVertices set up its arrays without asking
    // which program draws. The bindings count from the next link, and GL ignores names that a
    // program does not have.
    glBindAttribLocation(program, kVertexAttribute, "velmoraVertex");
    glBindAttribLocation(program, kNormalAttribute, "velmoraNormal");
    glBindAttribLocation(program, kColourAttribute, "velmoraColor");
    glBindAttribLocation(program, kTexCoordAttribute, "velmoraMultiTexCoord0");
}

GLuint webBuildOwnProgram(const char* vertexText, const char* fragmentText) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compileOwnShader(GL_VERTEX_SHADER, vertexText));
    glAttachShader(program, compileOwnShader(GL_FRAGMENT_SHADER, fragmentText));
    webBindAttributeLocations(program);
    glLinkProgram(program);
    return program;
}

void webPrepareDraw() {
    // A caller's program comes before the texturing flag, and is taken to be in use already; only
    // the two own programs are put in use here.
    GLuint program = callerProgram;
    if (program == 0 && fixedTexturing) {
        if (fixedTexturingProgram == 0) {
            fixedTexturingProgram =
                webBuildOwnProgram(kFixedTexturingVertexText, kFixedTexturingFragmentText);
        }
        program = fixedTexturingProgram;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "unit0"), 0);
        // Set at every draw, because glTexEnvi may have changed the mode since the program was
        // built.
        glUniform1i(glGetUniformLocation(program, "replaceColour"),
                    textureEnvironment == GL_REPLACE ? 1 : 0);
    } else if (program == 0) {
        if (fixedFunctionProgram == 0) {
            fixedFunctionProgram =
                webBuildOwnProgram(kFixedFunctionVertexText, kFixedFunctionFragmentText);
        }
        program = fixedFunctionProgram;
        glUseProgram(program);
    }
    setStateUniforms(program);
}

void webSetFixedTexturing(bool enabled) { fixedTexturing = enabled; }
bool webFixedTexturing() { return fixedTexturing; }
GLint webTextureEnvironment() { return textureEnvironment; }
GLenum webMatrixMode() { return stacks.mode; }
int webActiveTextureUnit() { return stacks.activeUnit; }
void webSetTextureEnvironment(GLint mode) { textureEnvironment = mode; }
WebRaster& webRaster() { return raster; }

void webFinishDraw() {
    // Brings GL back in step with the caller's record after one of the own programs; a caller's
    // program stays in use.
    if (callerProgram == 0) glUseProgram(0);
}

void webDrawVertices(GLenum mode, const std::vector<WebVertex>& vertices) {
    std::vector<WebVertex> triangles;
    if (mode == GL_QUADS) {
        // WebGL has no quads, so each becomes two triangles sharing the diagonal from corner 0 to
        // corner 2. Four vertices give six, and leftover vertices are dropped: of seven, only the
        // first four are drawn.
        for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
            for (size_t corner : {0, 1, 2, 0, 2, 3}) triangles.push_back(vertices[i + corner]);
        }
        mode = GL_TRIANGLES;
    } else {
        triangles = vertices;
    }
    if (triangles.empty()) return;
    if (streamBuffer == 0) glGenBuffers(1, &streamBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(WebVertex)),
                 triangles.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(WebVertex);
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } attributes[] = {
        {kVertexAttribute, 4, offsetof(WebVertex, position)},
        {kNormalAttribute, 3, offsetof(WebVertex, normal)},
        {kColourAttribute, 4, offsetof(WebVertex, colour)},
        {kTexCoordAttribute, 4, offsetof(WebVertex, texCoord)},
    };
    // glVertexAttribPointer takes the buffer bound at that moment, so the binding above must come
    // first; the pointer argument is then a byte offset into it.
    for (const auto& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(a.offset));
    }
    webPrepareDraw();
    glDrawArrays(mode, 0, static_cast<GLsizei>(triangles.size()));
    webFinishDraw();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

extern "C" {

void glMatrixMode(GLenum mode) { stacks.mode = mode; }

void glLoadIdentity() { top() = kIdentity; }

void glPushMatrix() {
    std::vector<WebMatrix>& stack = currentStack();
    // push_back copes with an element of its own vector, even when the vector grows.
    stack.push_back(stack.back());
}

void glPopMatrix() {
    std::vector<WebMatrix>& stack = currentStack();
    if (stack.size() > 1) stack.pop_back();
}

void glLoadMatrixd(const GLdouble* m) { top() = fromDoubles(m); }

void glMultMatrixd(const GLdouble* m) { multiplyTop(fromDoubles(m)); }

void glMultMatrixf(const GLfloat* m) {
    WebMatrix factor;
    std::copy(m, m + 16, factor.begin());
    multiplyTop(factor);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    WebMatrix& m = top();
    for (int row = 0; row < 4; ++row) {
        // The top times a translation changes only the last column. Each row reads its own
        // elements alone, so it can be done in place.
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearPlane,
             GLdouble farPlane) {
    const float l = static_cast<float>(left), r = static_cast<float>(right);
    const float b = static_cast<float>(bottom), t = static_cast<float>(top);
    const float n = static_cast<float>(nearPlane), f = static_cast<float>(farPlane);
    // The parameter top hides the function of that name here, so the product goes through
    // multiplyTop. With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x = 400 lands on
    // 0, the middle.
    WebMatrix m = kIdentity;
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    multiplyTop(m);
}

void glGetDoublev(GLenum pname, GLdouble* params) {
    const WebMatrix* m = nullptr;
    if (pname == GL_MODELVIEW_MATRIX) m = &stacks.modelview.back();
    if (pname == GL_PROJECTION_MATRIX) m = &stacks.projection.back();
    if (!m) return;
    for (int i = 0; i < 16; ++i) params[i] = (*m)[i];
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // fovy is the whole vertical angle in degrees, and half of it is needed: 90 gives a cotangent
    // of 1, and with an aspect of 2 the first element is 0.5.
    const double radians = fovy / 2.0 * 3.14159265358979323846 / 180.0;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) return;
    const double cotangent = std::cos(radians) / sine;
    // The -1 in m[11] puts minus the eye-space z into w, so the later divide makes far things
    // small.
    GLdouble m[16] = {cotangent / aspect,
                      0,
                      0,
                      0,
                      0,
                      cotangent,
                      0,
                      0,
                      0,
                      0,
                      -(zFar + zNear) / deltaZ,
                      -1,
                      0,
                      0,
                      -2.0 * zNear * zFar / deltaZ,
                      0};
    glMultMatrixd(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    // In single precision, as GLU works it.
    auto normalise = [](float v[3]) {
        const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        if (r == 0.0f) return;
        for (int i = 0; i < 3; ++i) v[i] /= r;
    };
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    float side[3];
    normalise(forward);
    cross(forward, up, side);
    normalise(side);
    // side and forward are already normalised and at right angles, so the new up needs no
    // normalising.
    cross(side, forward, up);
    GLfloat m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                     side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
    glMultMatrixf(m);
    // Multiplied in last, so the eye moves to the origin before the rotation. From (0, 0, 5)
    // looking at the origin with up along y, the rotation is the identity and the origin ends at z
    // = -5.
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { immediate.colour = {r, g, b, a}; }

void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1.0f); }

void glColor3ubv(const GLubyte* v) {
    immediate.colour = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, 1.0f};
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { immediate.normal = {x, y, z}; }

void glTexCoord2d(GLdouble s, GLdouble t) {
    immediate.texCoord = {static_cast<float>(s), static_cast<float>(t), 0.0f, 1.0f};
}

void glTexCoord2f(GLfloat s, GLfloat t) { immediate.texCoord = {s, t, 0.0f, 1.0f}; }

void glTexEnvi(GLenum target, GLenum pname, GLint param) {
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_MODE) textureEnvironment = param;
}

void glBegin(GLenum mode) {
    immediate.mode = mode;
    immediate.vertices.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    // Each vertex copies the current normal, colour and texture coordinate, so these must be set
    // before it; a later change touches only later vertices.
    immediate.vertices.push_back(
        {{x, y, z, 1.0f}, immediate.normal, immediate.colour, immediate.texCoord});
}

void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }

void glVertex2f(GLfloat x, GLfloat y) { glVertex3f(x, y, 0.0f); }

void glVertex2i(GLint x, GLint y) {
    glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f);
}

void glRasterPos2i(GLint x, GLint y) {
    const std::array<float, 4> clip =
        transformed(webMultiply(stacks.projection.back(), stacks.modelview.back()),
                    {static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f});
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The divide brings clip space to -1 to 1, which is then spread over the viewport: in one 800
    // wide starting at 0, -0.5 becomes 200.
    raster.x = viewport[0] + (clip[0] / clip[3] + 1.0f) * 0.5f * viewport[2];
    raster.y = viewport[1] + (clip[1] / clip[3] + 1.0f) * 0.5f * viewport[3];
    // The colour is taken here, so a later glColor does not alter the one kept with this position.
    raster.colour = immediate.colour;
}

void glEnd() { webDrawVertices(immediate.mode, immediate.vertices); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light != GL_LIGHT0 || pname != GL_POSITION) return;
    // The modelview must hold the view before this call; later matrix changes do not move the
    // light.
    immediate.lightPosition =
        transformed(stacks.modelview.back(), {params[0], params[1], params[2], params[3]});
}

}  // extern "C"
