#include "techniques/technique_passes.h"

#include "techniques/footprint_kernel.h"
#include "window/live_parameters.h"
#include "window/live_uniforms.h"

#include "gpu/gl_proc_address.h"
#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"
#include "shadow/screen_frame.h"
#include "shadow/spot_mask.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The stores of TechniqueStoreFragmentShader.glsl, by its store uniform.
enum class Store { depth = 1, exponential = 2, exponentialVariance = 3, moments = 4 };

// The lookups appended to TechniqueFragmentShader.glsl, one program each.
const char* const kLookupFiles[] = {"HardLookup.glsl", "PcfLookup.glsl", "EsmLookup.glsl",
                                    "EvsmLookup.glsl", "MsmLookup.glsl"};

// The disk light's samples for the area truth: the share's standard error is at most
// 0.5 / sqrt(256) = 0.03.
constexpr int kAreaSamples = 256;

struct TechniquePrograms {
    std::array<GLhandleARB, 4> stores{};
    GLhandleARB blur = 0;
    std::array<GLhandleARB, 5> lookups{};
    GLhandleARB truth = 0;
    GLhandleARB error = 0;
};
TechniquePrograms programs;

// A technique's map: its light pass's target with a depth texture and two levels, as the
// demo's moments have, and the blur's half-size target, all four channels of 32-bit floats.
struct MapTargets {
    ShadowMapSize map{0, 0};
    GLuint depth = 0;
    GLuint moments = 0;
    GLuint blur = 0;
    GLuint lightFbo = 0;
    GLuint blurFbo = 0;
};
MapTargets mapTargets;

// A float target of the camera's viewport, for the shadow terms the error view compares.
struct CameraTarget {
    int width = 0;
    int height = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    GLuint fbo = 0;
};
CameraTarget techniqueTermTarget;
CameraTarget truthTermTarget;

// The uniform calls the demo's table of entry points lacks.
struct UniformCalls {
    PFNGLUNIFORM1FVARBPROC uniform1fv = nullptr;
    PFNGLUNIFORM3FARBPROC uniform3f = nullptr;
    PFNGLUNIFORMMATRIX4FVARBPROC uniformMatrix4fv = nullptr;
};
UniformCalls calls;

GLint locate(GLhandleARB program, const char* name) {
    return glEntryPoints.glGetUniformLocationARB(program, name);
}

// The passes' uniforms as their records take them.
PassUniform floatUniform(GLhandleARB program, const char* name, double value) {
    return uniformFloat(locate(program, name), static_cast<float>(value));
}

PassUniform intUniform(GLhandleARB program, const char* name, int value) {
    return uniformInt(locate(program, name), value);
}

PassUniform vector2Uniform(GLhandleARB program, const char* name, double x, double y) {
    return uniformFloat2(locate(program, name), static_cast<float>(x), static_cast<float>(y));
}

// Setting a uniform outside a pass, once, as a program is built.
void setInt(GLhandleARB program, const char* name, int value) {
    glEntryPoints.glUniform1iARB(locate(program, name), value);
}

// The uniforms a record cannot hold, a vector of three, a matrix and an array, set on the
// program in use right after its pass's record.

void setVector3(GLhandleARB program, const char* name, const std::array<double, 3>& v) {
    calls.uniform3f(glEntryPoints.glGetUniformLocationARB(program, name), static_cast<float>(v[0]),
                    static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void setMatrix(GLhandleARB program, const char* name, const Matrix4d& matrix) {
    std::array<float, 16> values{};
    for (size_t i = 0; i < 16; ++i) values[i] = static_cast<float>(matrix[i]);
    calls.uniformMatrix4fv(glEntryPoints.glGetUniformLocationARB(program, name), 1, GL_FALSE,
                           values.data());
}

// The blur's footprint kernel at the parameters' reach, as the shaders' kernelWeights.
void setKernelWeights(GLhandleARB program, const FootprintKernel& kernel) {
    std::array<float, 4 * kKernelEntries> values{};
    for (size_t row = 0; row < 4; ++row) {
        for (size_t entry = 0; entry < kKernelEntries; ++entry) {
            values[row * kKernelEntries + entry] = static_cast<float>(kernel.weights[row][entry]);
        }
    }
    calls.uniform1fv(glEntryPoints.glGetUniformLocationARB(program, "kernelWeights"),
                     static_cast<GLsizei>(values.size()), values.data());
}

// The shared constants as the program has them.
std::vector<PassUniform> sharedConstants(GLhandleARB program) {
    return {floatUniform(program, "lightNearPlane", kLightNearPlane),
            floatUniform(program, "lightFarPlane", kLightFarPlane),
            floatUniform(program, "warpNear", kWarpNear),
            floatUniform(program, "warpFar", kWarpFar)};
}

// A perspective from the demo's planes and an eye looking at a target.
PassMatrices perspectiveMatrices(Perspective perspective, const float* eye, const float* target) {
    PassMatrices matrices;
    matrices.projection = PassMatrices::Projection::perspective;
    matrices.frame = {perspective.verticalFieldOfView,
                      perspective.aspect,
                      kLightNearPlane,
                      kLightFarPlane,
                      0.0,
                      0.0};
    matrices.lookAt = true;
    matrices.eye = {eye[0], eye[1], eye[2]};
    matrices.target = {target[0], target[1], target[2]};
    return matrices;
}

PassRecord capabilityRecord(std::vector<GLenum> enable, std::vector<GLenum> disable) {
    PassRecord pass;
    pass.steps = {PassStep::capabilities};
    pass.enable = std::move(enable);
    pass.disable = std::move(disable);
    return pass;
}

GLhandleARB buildProgram(const char* vertexPath, const char* fragmentPath) {
    return linkShaderProgram(compileShaderFile(vertexPath, GL_VERTEX_SHADER_ARB), vertexPath,
                             compileShaderFile(fragmentPath, GL_FRAGMENT_SHADER_ARB), fragmentPath);
}

// The camera pass's text and one lookup's after it, as one fragment shader.
GLhandleARB buildLookupProgram(const char* lookupPath) {
    const char* const shadingPath = "TechniqueFragmentShader.glsl";
    const ShaderSourceText shading = readShaderSourceText(shadingPath);
    const ShaderSourceText lookup = readShaderSourceText(lookupPath);
    // A file that cannot be read ends the process with the demo's message.
    if (shading.status != ShaderFileStatus::read) compileShaderFile(shadingPath, 0);
    if (lookup.status != ShaderFileStatus::read) compileShaderFile(lookupPath, 0);
    const std::string text = shading.text + lookup.text;
    const char* const vertexPath = "VertexShader.glsl";
    return linkShaderProgram(compileShaderFile(vertexPath, GL_VERTEX_SHADER_ARB), vertexPath,
                             compileShaderText(lookupPath, text.c_str(), GL_FRAGMENT_SHADER_ARB),
                             lookupPath);
}

void makeTexture(GLuint* texture, GLint filter, int width, int height, bool depth) {
    glGenTextures(1, texture);
    applyPass(textureRecord({0, *texture, true}));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (depth) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_BYTE, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, width, height, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
    }
}

GLuint makeFramebuffer(GLuint colour, GLuint depth) {
    GLuint fbo = 0;
    glEntryPoints.glGenFramebuffersEXT(1, &fbo);
    applyPass(framebufferRecord(fbo));
    if (depth != 0) {
        glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                GL_TEXTURE_2D, depth, 0);
    }
    glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                            GL_TEXTURE_2D, colour, 0);
    applyPass(framebufferRecord(0));
    return fbo;
}

// The targets' names given back before they are made at another size; names of 0, not yet
// made, are skipped by GL.
void releaseTargets(std::vector<GLuint> framebuffers, std::vector<GLuint> textures) {
    static const auto deleteFramebuffers =
        reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(glProcAddress("glDeleteFramebuffersEXT"));
    deleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

const MapTargets& mapTargetsFor(ShadowMapSize map) {
    MapTargets& t = mapTargets;
    if (t.map.width == map.width && t.map.height == map.height) return t;
    releaseTargets({t.lightFbo, t.blurFbo}, {t.depth, t.moments, t.blur});
    t.map = map;
    makeTexture(&t.depth, GL_NEAREST, map.width, map.height, true);
    makeTexture(&t.moments, GL_LINEAR_MIPMAP_LINEAR, map.width, map.height, false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMomentMipmapLevels - 1);
    glEntryPoints.glGenerateMipmapEXT(GL_TEXTURE_2D);
    makeTexture(&t.blur, GL_LINEAR, map.width / 2, map.height / 2, false);
    applyPass(textureRecord({0, 0, true}));
    t.lightFbo = makeFramebuffer(t.moments, t.depth);
    t.blurFbo = makeFramebuffer(t.blur, 0);
    return t;
}

const CameraTarget& cameraTargetFor(CameraTarget* target, int width, int height) {
    if (target->width == width && target->height == height) return *target;
    releaseTargets({target->fbo}, {target->colour, target->depth});
    target->width = width;
    target->height = height;
    makeTexture(&target->colour, GL_NEAREST, width, height, false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    makeTexture(&target->depth, GL_NEAREST, width, height, true);
    applyPass(textureRecord({0, 0, true}));
    target->fbo = makeFramebuffer(target->colour, target->depth);
    return *target;
}

Store storeOf(ShadowTechnique technique) {
    switch (technique) {
        case ShadowTechnique::esm:
            return Store::exponential;
        case ShadowTechnique::evsm:
            return Store::exponentialVariance;
        case ShadowTechnique::msm:
            return Store::moments;
        default:
            return Store::depth;
    }
}

size_t lookupIndex(ShadowTechnique technique) {
    switch (technique) {
        case ShadowTechnique::hard:
            return 0;
        case ShadowTechnique::pcf:
            return 1;
        case ShadowTechnique::esm:
            return 2;
        case ShadowTechnique::evsm:
            return 3;
        default:
            return 4;
    }
}

// Whether the technique's map is blurred: the filtered maps, where the parameters blur.
bool blursMap(ShadowTechnique technique, const ShadowParameters& parameters) {
    return storeOf(technique) != Store::depth && blurReach(parameters) > 0.0;
}

// The light pass: the scene and the spot ring from the light into the technique's map, what its
// store writes of each depth, the far plane's 1 where the white clear stays; the light-space
// matrix on the shadow unit, and the mipmap level the blur reads.
void renderTechniqueLightPass(const TechniqueSettings& technique, const MapTargets& targets) {
    const GLhandleARB program =
        programs.stores[static_cast<size_t>(storeOf(technique.technique)) - 1];
    PassRecord pass;
    pass.steps = {PassStep::framebuffer,  PassStep::program,  PassStep::viewport,
                  PassStep::capabilities, PassStep::uniforms, PassStep::clear,
                  PassStep::matrices};
    pass.framebuffer = targets.lightFbo;
    pass.program = program;
    pass.viewport = {0, 0, targets.map.width, targets.map.height};
    pass.enable = {GL_CULL_FACE};
    pass.uniforms = sharedConstants(program);
    pass.uniforms.push_back(floatUniform(program, "exponent", technique.exponent));
    pass.uniforms.push_back(floatUniform(program, "positiveExponent", technique.positiveExponent));
    pass.uniforms.push_back(floatUniform(program, "negativeExponent", technique.negativeExponent));
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.matrices = perspectiveMatrices(kDemoPerspective, lightPosition, lightTarget);
    applyPass(pass);
    drawSceneGeometry();
    loadLightTextureMatrix();
    drawSpotMask();
    // The depth comparisons read one texel at each texel's centre: nearest, at a quarter of a
    // bilinear fetch's cost; the filtered maps are blurred and looked up bilinearly. The shadow
    // unit is active since loadLightTextureMatrix.
    const bool depths = storeOf(technique.technique) == Store::depth;
    applyPass(textureRecord({kShadowUnit, targets.moments, true}));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    depths ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, depths ? GL_NEAREST : GL_LINEAR);
    if (!depths) glEntryPoints.glGenerateMipmapEXT(GL_TEXTURE_2D);
}

// The demo's two blur passes over the technique's map, with its weights (moment_blur.cpp).
void blurTechniqueMap(const MapTargets& targets, double reach) {
    const GLhandleARB program = programs.blur;
    const int blurWidth = targets.map.width / 2;
    const int blurHeight = targets.map.height / 2;
    PassRecord alongX;
    alongX.steps = {PassStep::framebuffer, PassStep::clear,    PassStep::viewport,
                    PassStep::program,     PassStep::uniforms, PassStep::textures,
                    PassStep::matrices};
    alongX.framebuffer = targets.blurFbo;
    alongX.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    alongX.viewport = {0, 0, blurWidth, blurHeight};
    alongX.program = program;
    alongX.uniforms = {intUniform(program, "textureSource", 0),
                       floatUniform(program, "blurReach", reach),
                       vector2Uniform(program, "ScaleU", 1.0 / blurWidth, 0.0)};
    alongX.textures = {{0, targets.moments}};
    alongX.matrices = screenFrameMatrices();
    applyPass(alongX);
    glTranslated(0.0, 0.0, -5.0);
    drawScreenQuad();

    PassRecord alongY;
    alongY.steps = {PassStep::framebuffer, PassStep::clear, PassStep::viewport, PassStep::uniforms,
                    PassStep::textures};
    alongY.framebuffer = targets.lightFbo;
    alongY.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    alongY.viewport = {0, 0, targets.map.width, targets.map.height};
    alongY.uniforms = {vector2Uniform(program, "ScaleU", 0.0, 1.0 / targets.map.height)};
    alongY.textures = {{0, targets.blur, true}};
    applyPass(alongY);
    drawScreenQuad();
}

// The camera pass: the scene through the technique's lookup, reading its map on the shadow unit.
// probeTerms 1 and 2 write, in place of the colour, what the probe's plot reads (see
// TechniqueFragmentShader.glsl); 0 the colour or the term.
void renderTechniqueCameraPass(GLuint framebuffer, const TechniqueSettings& technique,
                               const ShadowParameters& parameters, const MapTargets& targets,
                               const CameraView& camera, bool visibilityOnly, int probeTerms = 0) {
    const GLhandleARB program = programs.lookups[lookupIndex(technique.technique)];
    const FootprintKernel kernel = footprintKernel(blurReach(parameters));
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::clear,   PassStep::program,
                  PassStep::uniforms,    PassStep::textures, PassStep::matrices};
    pass.framebuffer = framebuffer;
    pass.viewport = {0, 0, camera.viewportWidth, camera.viewportHeight};
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.program = program;
    pass.uniforms = sharedConstants(program);
    const std::vector<PassUniform> own = {
        intUniform(program, "depthMap", kShadowUnit),
        intUniform(program, "momentMap", kShadowUnit),
        intUniform(program, "visibilityOnly", visibilityOnly ? 1 : 0),
        intUniform(program, "probeTerms", probeTerms),
        vector2Uniform(program, "mapTexels", targets.map.width, targets.map.height),
        floatUniform(program, "depthBias", technique.bias),
        intUniform(program, "taps", std::min(technique.taps, footprintSide(kernel))),
        floatUniform(program, "exponent", technique.exponent),
        floatUniform(program, "positiveExponent", technique.positiveExponent),
        floatUniform(program, "negativeExponent", technique.negativeExponent),
        floatUniform(program, "momentBias", technique.momentBias)};
    pass.uniforms.insert(pass.uniforms.end(), own.begin(), own.end());
    pass.textures = {{kShadowUnit, targets.moments}};
    pass.matrices = perspectiveMatrices(camera.perspective, camera.eye.data(), cameraTarget);
    applyPass(pass);
    setKernelWeights(program, kernel);
    // With the camera's view loaded, GL keeps the light's position in the camera's eye space.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    drawSceneGeometry();
}

Matrix4d multiplied(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 4; ++k) {
                product[4 * column + row] += a[4 * k + row] * b[4 * column + k];
            }
        }
    }
    return product;
}

// Gauss-Jordan elimination with partial pivoting; the light's matrix is well conditioned.
Matrix4d inverted(const Matrix4d& matrix) {
    std::array<std::array<double, 8>, 4> rows{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            rows[row][column] = matrix[4 * column + row];
            rows[row][4 + column] = row == column ? 1.0 : 0.0;
        }
    }
    for (int pivot = 0; pivot < 4; ++pivot) {
        int best = pivot;
        for (int row = pivot + 1; row < 4; ++row) {
            if (std::abs(rows[row][pivot]) > std::abs(rows[best][pivot])) best = row;
        }
        std::swap(rows[pivot], rows[best]);
        const double scale = rows[pivot][pivot];
        for (double& value : rows[pivot]) value /= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == pivot) continue;
            const double factor = rows[row][pivot];
            for (int column = 0; column < 8; ++column) {
                rows[row][column] -= factor * rows[pivot][column];
            }
        }
    }
    Matrix4d inverse{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            inverse[4 * column + row] = rows[row][4 + column];
        }
    }
    return inverse;
}

// The truth's pass: the scene through the camera, each fragment tracing the light's rays. The
// light's matrices are those the last light pass saw. The shadow unit's texture matrix holds the
// identity for the pass, so that the vertex shader finds world positions, and gets the
// light-space matrix back after it.
void renderTruthPass(GLuint framebuffer, const TechniqueSettings& technique,
                     const ShadowParameters& parameters, const CameraView& camera, bool packed) {
    const GLhandleARB program = programs.truth;
    const ShadowMapSize map = mapSize(parameters);
    const FootprintKernel kernel = footprintKernel(blurReach(parameters));
    const Matrix4d mapFromWorld =
        multiplied(multiplied(biasMatrix(), lightProjectionSnapshot), lightModelviewSnapshot);
    const std::array<double, 3> light = {lightPosition[0], lightPosition[1], lightPosition[2]};
    std::array<double, 3> axis = {lightTarget[0] - light[0], lightTarget[1] - light[1],
                                  lightTarget[2] - light[2]};
    const double axisLength = std::hypot(axis[0], axis[1], axis[2]);
    for (double& value : axis) value /= axisLength;
    const double texelAngle =
        2.0 * std::tan(kDemoPerspective.verticalFieldOfView / 2.0 * kRadiansPerDegree) / map.height;
    const bool nearest = technique.technique == ShadowTechnique::hard;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::program, PassStep::uniforms,
                  PassStep::matrices};
    pass.framebuffer = framebuffer;
    pass.viewport = {0, 0, camera.viewportWidth, camera.viewportHeight};
    pass.program = program;
    pass.uniforms = {
        vector2Uniform(program, "mapTexels", map.width, map.height),
        floatUniform(program, "texelAngle", texelAngle),
        intUniform(program, "footprintSide", nearest ? 1 : footprintSide(kernel)),
        intUniform(program, "areaTruth", technique.truth == ShadowTruth::area ? 1 : 0),
        floatUniform(program, "lightRadius", technique.lightRadius),
        intUniform(program, "areaSamples", technique.lightRadius > 0.0 ? kAreaSamples : 1),
        intUniform(program, "packedTerms", packed ? 1 : 0)};
    pass.matrices = perspectiveMatrices(camera.perspective, camera.eye.data(), cameraTarget);
    applyPass(pass);
    setVector3(program, "lightPosition", light);
    setVector3(program, "eyePosition", {camera.eye[0], camera.eye[1], camera.eye[2]});
    setVector3(program, "lightAxis", axis);
    setMatrix(program, "mapFromWorld", mapFromWorld);
    setMatrix(program, "worldFromMap", inverted(mapFromWorld));
    setKernelWeights(program, kernel);
    // The clear is no step of a record: the packed terms start from (0, 0, 0, 0), nothing seen,
    // and the white that every pass keeps is put back.
    if (packed) glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Nor is the texture matrix: the shadow unit's holds the identity for the pass, and the
    // light-space matrix after it, as every light pass loads it anew.
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    drawSceneGeometry();
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixd(mapFromWorld.data());
    glMatrixMode(GL_MODELVIEW);
}

// The technique's shadow term alone into the framebuffer: the demo's passes for vsm, with its
// lighting shader switched to the term for this pass.
void drawShadowTermInto(GLuint framebuffer, const TechniqueSettings& technique,
                        const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                        const CameraView& camera) {
    if (technique.technique != ShadowTechnique::vsm) {
        drawTechniqueFrameInto(framebuffer, technique, parameters, lightMilliseconds, camera, true);
        return;
    }
    const ShadowPasses passes = useShadowParameters(parameters);
    setVisibilityOnly(true);
    moveLight(lightMilliseconds);
    renderLightPass(passes);
    if (passes.blur) blurMomentTexture(passes);
    renderCameraPassInto(framebuffer, camera, passes);
    setVisibilityOnly(false);
}

// The light's matrices at the light's time, from a light pass of the demo's.
void lightPassForTruth(const ShadowParameters& parameters, std::int64_t lightMilliseconds) {
    moveLight(lightMilliseconds);
    renderLightPass(useShadowParameters(parameters));
}

std::vector<float> readRgbaFloats(GLuint framebuffer, int width, int height) {
    std::vector<float> rgba(4 * static_cast<size_t>(width) * height);
    applyPass(framebufferRecord(framebuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, rgba.data());
    applyPass(framebufferRecord(0));
    return rgba;
}

// An axis-aligned rectangle, counter-clockwise so that back-face culling keeps it.
void fillRectangle(int left, int bottom, int right, int top) {
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();
}

// The legend, a black box of white lines with a swatch each, at the window's lower right, clear
// of the explorer's panel.
void drawErrorLegend(const CameraView& camera, ShadowTruth truth) {
    void* const font = GLUT_BITMAP_HELVETICA_12;
    constexpr int kLine = 18;
    constexpr int kPadding = 6;
    constexpr int kSwatch = 10;
    const std::vector<std::string> lines = errorLegendLines(truth);
    const float swatches[][3] = {
        {1.0f, 0.55f, 0.0f}, {0.85f, 0.0f, 0.85f}, {0.42f, 0.42f, 0.42f}, {0.0f, 0.0f, 0.0f}};
    int width = 0;
    for (const std::string& line : lines) {
        width = std::max(
            width, glutBitmapLength(font, reinterpret_cast<const unsigned char*>(line.c_str())));
    }
    const int boxWidth = width + 3 * kPadding + kSwatch;
    const int boxHeight = static_cast<int>(lines.size()) * kLine + kPadding;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::program, PassStep::viewport,
                  PassStep::capabilities, PassStep::matrices};
    pass.framebuffer = 0;
    pass.program = 0;
    pass.viewport = {0, 0, camera.viewportWidth, camera.viewportHeight};
    pass.disable = {GL_DEPTH_TEST};
    pass.matrices.projection = PassMatrices::Projection::orthographic;
    pass.matrices.frame = {0.0,  static_cast<double>(camera.viewportWidth),
                           0.0,  static_cast<double>(camera.viewportHeight),
                           -1.0, 1.0};
    applyPass(pass);
    const int left = std::max(kPadding, camera.viewportWidth - kPadding - boxWidth);
    glColor3f(0.0f, 0.0f, 0.0f);
    fillRectangle(left, kPadding, left + boxWidth, kPadding + boxHeight);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int bottom = kPadding + boxHeight - static_cast<int>(i + 1) * kLine;
        const size_t swatch = std::min(i, std::size(swatches) - 1);
        if (swatch + 1 < std::size(swatches)) {
            glColor3f(swatches[swatch][0], swatches[swatch][1], swatches[swatch][2]);
            fillRectangle(left + kPadding, bottom + 2, left + kPadding + kSwatch,
                          bottom + 2 + kSwatch);
        }
        glColor3f(1.0f, 1.0f, 1.0f);
        glRasterPos2i(left + 2 * kPadding + kSwatch, bottom + 3);
        glutBitmapString(font, reinterpret_cast<const unsigned char*>(lines[i].c_str()));
    }
    applyPass(capabilityRecord({GL_DEPTH_TEST}, {}));
}

}  // namespace

bool buildTechniquePrograms() {
    calls.uniform1fv = reinterpret_cast<PFNGLUNIFORM1FVARBPROC>(glProcAddress("glUniform1fvARB"));
    calls.uniform3f = reinterpret_cast<PFNGLUNIFORM3FARBPROC>(glProcAddress("glUniform3fARB"));
    calls.uniformMatrix4fv =
        reinterpret_cast<PFNGLUNIFORMMATRIX4FVARBPROC>(glProcAddress("glUniformMatrix4fvARB"));
    if (!calls.uniform1fv || !calls.uniform3f || !calls.uniformMatrix4fv) {
        std::printf("The driver lacks glUniform1fvARB, glUniform3fARB or glUniformMatrix4fvARB.\n");
        return false;
    }
    bool linked = true;
    for (size_t store = 0; store < programs.stores.size(); ++store) {
        programs.stores[store] =
            buildProgram("StoreDepthVertexShader.glsl", "TechniqueStoreFragmentShader.glsl");
        applyPass(programRecord(programs.stores[store]));
        setInt(programs.stores[store], "store", static_cast<int>(store) + 1);
        linked = linked && shaderProgramLinked(programs.stores[store]);
    }
    programs.blur = buildProgram("BlurVertexShader.glsl", "TechniqueBlurFragmentShader.glsl");
    for (size_t i = 0; i < programs.lookups.size(); ++i) {
        programs.lookups[i] = buildLookupProgram(kLookupFiles[i]);
        linked = linked && shaderProgramLinked(programs.lookups[i]);
    }
    programs.truth = buildProgram("TruthVertexShader.glsl", "TruthFragmentShader.glsl");
    programs.error = buildProgram("BlurVertexShader.glsl", "ErrorViewFragmentShader.glsl");
    applyPass(programRecord(0));
    return linked && shaderProgramLinked(programs.blur) && shaderProgramLinked(programs.truth) &&
           shaderProgramLinked(programs.error);
}

void drawTechniqueFrameInto(GLuint framebuffer, const TechniqueSettings& technique,
                            const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                            const CameraView& camera, bool visibilityOnly) {
    const MapTargets& targets = mapTargetsFor(mapSize(parameters));
    moveLight(lightMilliseconds);
    renderTechniqueLightPass(technique, targets);
    if (blursMap(technique.technique, parameters)) {
        blurTechniqueMap(targets, blurReach(parameters));
    }
    renderTechniqueCameraPass(framebuffer, technique, parameters, targets, camera, visibilityOnly);
}

void drawTruthInto(GLuint framebuffer, const TechniqueSettings& technique,
                   const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                   const CameraView& camera) {
    lightPassForTruth(parameters, lightMilliseconds);
    renderTruthPass(framebuffer, technique, parameters, camera, false);
}

ShadowTermPictures renderShadowTerms(const TechniqueSettings& technique,
                                     const ShadowParameters& parameters,
                                     std::int64_t lightMilliseconds, const CameraView& camera) {
    const int width = camera.viewportWidth;
    const int height = camera.viewportHeight;
    const CameraTarget& term = cameraTargetFor(&techniqueTermTarget, width, height);
    const CameraTarget& truth = cameraTargetFor(&truthTermTarget, width, height);
    drawShadowTermInto(term.fbo, technique, parameters, lightMilliseconds, camera);
    lightPassForTruth(parameters, lightMilliseconds);
    renderTruthPass(truth.fbo, technique, parameters, camera, true);

    const std::vector<float> termRgba = readRgbaFloats(term.fbo, width, height);
    const std::vector<float> truthRgba = readRgbaFloats(truth.fbo, width, height);
    ShadowTermPictures pictures;
    pictures.width = width;
    pictures.height = height;
    const size_t pixels = static_cast<size_t>(width) * height;
    pictures.technique.resize(pixels);
    pictures.truth.resize(pixels);
    pictures.counted.resize(pixels);
    for (size_t p = 0; p < pixels; ++p) {
        pictures.technique[p] = termRgba[4 * p];
        pictures.truth[p] = truthRgba[4 * p];
        pictures.counted[p] = truthRgba[4 * p + 1] > 0.5f && truthRgba[4 * p + 2] > 0.5f ? 1 : 0;
    }
    return pictures;
}

TechniqueProbe probeTechniqueAt(const TechniqueSettings& technique,
                                const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                                const CameraView& camera, int x, int row) {
    TechniqueProbe probe;
    const CameraTarget& target =
        cameraTargetFor(&truthTermTarget, camera.viewportWidth, camera.viewportHeight);
    std::array<GLfloat, 4> clearColour{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
    std::array<std::array<float, 4>, 3> read{};
    // The light passes fill the whole map; only the camera's passes are held to the pixel.
    lightPassForTruth(parameters, lightMilliseconds);
    glScissor(x, row, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    renderTruthPass(target.fbo, technique, parameters, camera, true);
    glReadPixels(x, row, 1, 1, GL_RGBA, GL_FLOAT, read[0].data());
    glDisable(GL_SCISSOR_TEST);
    probe.counted = read[0][1] > 0.5f && read[0][2] > 0.5f;
    probe.truth = read[0][0];
    if (technique.technique == ShadowTechnique::msm) {
        const MapTargets& targets = mapTargetsFor(mapSize(parameters));
        moveLight(lightMilliseconds);
        renderTechniqueLightPass(technique, targets);
        if (blursMap(technique.technique, parameters)) {
            blurTechniqueMap(targets, blurReach(parameters));
        }
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        for (int group = 1; group <= 2; ++group) {
            renderTechniqueCameraPass(target.fbo, technique, parameters, targets, camera, true,
                                      group);
            glReadPixels(x, row, 1, 1, GL_RGBA, GL_FLOAT, read[group].data());
        }
        glDisable(GL_SCISSOR_TEST);
        probe.moments = true;
        probe.momentBias = technique.momentBias;
        for (size_t i = 0; i < 4; ++i) probe.mapMoments[i] = read[1][i];
        probe.depthSlope = read[2][1];
        probe.visibility = read[2][2];
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    applyPass(framebufferRecord(0));
    return probe;
}

ErrorCounts countErrors(const ShadowTermPictures& pictures) {
    ErrorCounts counts;
    for (size_t p = 0; p < pictures.truth.size(); ++p) {
        if (!pictures.counted[p]) continue;
        ++counts.counted;
        const double error = static_cast<double>(pictures.technique[p]) - pictures.truth[p];
        if (error > kErrorCountMargin) ++counts.tooLight;
        if (error < -kErrorCountMargin) ++counts.tooDark;
        counts.worstLight = std::max(counts.worstLight, error);
        counts.worstDark = std::max(counts.worstDark, -error);
    }
    return counts;
}

std::string errorCountsLine(const ErrorCounts& counts, ShadowTruth truth) {
    char line[300];
    std::snprintf(line, sizeof line,
                  "error against the %s truth: %ld of %ld pixels too light by over %.1f "
                  "(worst %.3f), %ld too dark (worst %.3f)",
                  shadowTruthName(truth), counts.tooLight, counts.counted, kErrorCountMargin,
                  counts.worstLight, counts.tooDark, counts.worstDark);
    return line;
}

std::vector<std::string> errorLegendLines(ShadowTruth truth) {
    return {"too light: more light than the truth (bleeding, leaks)",
            "too dark: less light than the truth (false shadow, acne)",
            "within 0.05 of the truth, or not counted: the truth's grey",
            std::string("against the ") + shadowTruthName(truth) + " truth"};
}

ErrorCounts drawErrorViewUnswapped(const TechniqueSettings& technique,
                                   const ShadowParameters& parameters,
                                   std::int64_t lightMilliseconds, const CameraView& camera) {
    const ShadowTermPictures pictures =
        renderShadowTerms(technique, parameters, lightMilliseconds, camera);
    const GLhandleARB program = programs.error;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer,  PassStep::viewport, PassStep::clear,
                  PassStep::program,      PassStep::uniforms, PassStep::textures,
                  PassStep::capabilities, PassStep::matrices};
    pass.framebuffer = 0;
    pass.viewport = {0, 0, camera.viewportWidth, camera.viewportHeight};
    pass.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    pass.program = program;
    pass.uniforms = {intUniform(program, "techniqueTerm", 0), intUniform(program, "truthTerm", 1)};
    pass.textures = {{1, truthTermTarget.colour}, {0, techniqueTermTarget.colour}};
    pass.disable = {GL_DEPTH_TEST};
    pass.matrices = screenFrameMatrices();
    applyPass(pass);
    glTranslated(0.0, 0.0, -5.0);
    drawScreenQuad();
    applyPass(capabilityRecord({GL_DEPTH_TEST}, {}));
    drawErrorLegend(camera, technique.truth);
    return countErrors(pictures);
}
