#include "pipeline_views/map_view_programs.h"

#include "pipeline_views/pipeline_views.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/screen_frame.h"
#include "shadow/spot_mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Stored depths are the light's eye depth over its far plane. No part of the scene inside the
// spot comes nearer to the light than some 19 units.
constexpr float kRingDepth = kSpotMaskDepth / kLightFarPlane;
constexpr float kNearestSceneDepth = 2.0f * kRingDepth;
// Where a cleared texel, the far plane, starts: nothing in the scene lies this far out.
constexpr float kFarPlaneDepth = 0.999f;

// The depth range's passes, each taking blocks of texels of the one before, the first of the
// demo's map, a map of another size in blocks as many times larger as it is: 128 x 96, then
// 8 x 6, then one texel. The first's target spans four of llvmpipe's 64 x 64
// tiles, which its threads share; each pass beyond costs a flush and a wait for the threads.
constexpr int kRangeBlockTexels[] = {4, 16, 8};
constexpr int kRangePassCount = sizeof kRangeBlockTexels / sizeof kRangeBlockTexels[0];

// The texture units the map views read: the moment texture on unit 0, as the blur reads it,
// and the depth range on unit 1.
constexpr int kMomentUnit = 0;
constexpr int kRangeUnit = 1;

struct RangeTarget {
    GLuint texture = 0;
    GLuint fbo = 0;
    int width = 0;
    int height = 0;
};

struct MapViewResources {
    GLhandleARB rangeProgram = 0;
    GLint rangeSourceLoc = -1;
    GLint rangeSourceTexelsLoc = -1;
    GLint rangeBlockTexelsLoc = -1;
    GLint rangeFromMomentsLoc = -1;
    // Each pass's nearest and farthest depth of each block; the last pass's one texel is the
    // scene's.
    RangeTarget passes[kRangePassCount];

    GLhandleARB viewProgram = 0;
    GLint viewMapTexelsLoc = -1;
    GLint viewMapOriginLoc = -1;
    GLint viewPixelsPerTexelLoc = -1;
    GLint viewShowVarianceLoc = -1;
};

MapViewResources mapViews;

// Where the map's texels lie, scaled by one factor to fit a viewport of width x height
// pixels: centred, their scaled size in whole pixels, from the pixel (left, bottom).
struct MapPlacement {
    double scale = 1.0;
    int width = 0;
    int height = 0;
    int left = 0;
    int bottom = 0;
};

MapPlacement fittedPlacement(int pictureWidth, int pictureHeight, int width, int height) {
    MapPlacement placement;
    if (pictureWidth <= 0 || pictureHeight <= 0) return placement;
    placement.scale = std::min(static_cast<double>(width) / pictureWidth,
                               static_cast<double>(height) / pictureHeight);
    placement.width =
        std::min(width, static_cast<int>(std::lround(pictureWidth * placement.scale)));
    placement.height =
        std::min(height, static_cast<int>(std::lround(pictureHeight * placement.scale)));
    placement.left = (width - placement.width) / 2;
    placement.bottom = (height - placement.height) / 2;
    return placement;
}

GLint locate(GLhandleARB program, const char* name) {
    return glEntryPoints.glGetUniformLocationARB(program, name);
}

RangeTarget makeRangeTarget(int width, int height) {
    RangeTarget target;
    target.width = width;
    target.height = height;
    glGenTextures(1, &target.texture);
    applyPass(textureRecord({0, target.texture, true}));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F_ARB, width, height, 0, GL_RGB, GL_FLOAT, nullptr);
    applyPass(textureRecord({0, 0, true}));
    glEntryPoints.glGenFramebuffersEXT(1, &target.fbo);
    applyPass(framebufferRecord(target.fbo));
    glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                            GL_TEXTURE_2D, target.texture, 0);
    applyPass(framebufferRecord(0));
    return target;
}

GLhandleARB buildProgram(const char* fragmentPath) {
    // The blur's vertex shader passes a quad of the screen frame through as it stands.
    const char* const vertexPath = "BlurVertexShader.glsl";
    return linkShaderProgram(compileShaderFile(vertexPath, GL_VERTEX_SHADER_ARB), vertexPath,
                             compileShaderFile(fragmentPath, GL_FRAGMENT_SHADER_ARB), fragmentPath);
}

// The moment texture's level 0, read texel for texel: nearest, with no mipmap, for as long as
// the map views read it. Returns the filters it had, which the frame's passes rely on.
struct Filters {
    GLint minFilter;
    GLint magFilter;
};

Filters readMomentsTexelForTexel(const ShadowTargets& targets) {
    applyPass(textureRecord({kMomentUnit, targets.momentTexture}));
    Filters filters{};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filters.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filters.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return filters;
}

void restoreMomentFilters(const ShadowTargets& targets, Filters filters) {
    applyPass(textureRecord({kMomentUnit, targets.momentTexture}));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filters.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filters.magFilter);
}

// A quad over the viewport, with neither the depth test nor the depth buffer in the way.
void drawViewportQuad() {
    setScreenOrtho();
    glTranslated(0.0, 0.0, -5.0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    drawScreenQuad();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// The whole less the hole, as at most four rectangles that do not overlap: the strips left
// and right of the hole at the whole's height, and between them those below and above it.
std::vector<PixelRectangle> stripsAround(const PixelRectangle& whole, const PixelRectangle& hole) {
    const int right = whole.left + whole.width;
    const int top = whole.bottom + whole.height;
    if (hole.width <= 0 || hole.height <= 0) return {whole};
    const int holeLeft = std::clamp(hole.left, whole.left, right);
    const int holeRight = std::clamp(hole.left + hole.width, whole.left, right);
    const int holeBottom = std::clamp(hole.bottom, whole.bottom, top);
    const int holeTop = std::clamp(hole.bottom + hole.height, whole.bottom, top);
    const PixelRectangle strips[4] = {
        {whole.left, whole.bottom, holeLeft - whole.left, whole.height},
        {holeRight, whole.bottom, right - holeRight, whole.height},
        {holeLeft, whole.bottom, holeRight - holeLeft, holeBottom - whole.bottom},
        {holeLeft, holeTop, holeRight - holeLeft, top - holeTop}};
    std::vector<PixelRectangle> left;
    for (const PixelRectangle& strip : strips) {
        if (strip.width > 0 && strip.height > 0) left.push_back(strip);
    }
    return left;
}

// Clears what the map leaves of the place to kNothingSeenColour: the strips either side of
// it, or above and below, and nothing when it fills the place, as it does the demo's window.
// A clear of the whole window would cost a tenth of a frame.
void clearMargins(const PixelRectangle& map, const MapViewPlace& place) {
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(kNothingSeenColour[0] / 255.0f, kNothingSeenColour[1] / 255.0f,
                 kNothingSeenColour[2] / 255.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRectangle& strip :
         stripsAround({place.left, place.bottom, place.width, place.height}, map)) {
        glScissor(strip.left, strip.bottom, strip.width, strip.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

// One pass of the depth range: each texel of target the nearest and farthest of a block of
// blockTexels x blockTexels texels of source, through the range program.
PassRecord rangePassRecord(const RangeTarget& source, bool fromMoments, int blockTexels,
                           const RangeTarget& target) {
    const MapViewResources& m = mapViews;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::viewport, PassStep::program, PassStep::textures,
                  PassStep::uniforms};
    pass.framebuffer = target.fbo;
    pass.viewport = {0, 0, target.width, target.height};
    pass.program = m.rangeProgram;
    pass.textures = {{kMomentUnit, source.texture}};
    pass.uniforms = {uniformFloat2(m.rangeSourceTexelsLoc, static_cast<float>(source.width),
                                   static_cast<float>(source.height)),
                     uniformFloat(m.rangeBlockTexelsLoc, static_cast<float>(blockTexels)),
                     uniformInt(m.rangeFromMomentsLoc, fromMoments ? 1 : 0)};
    return pass;
}

// The map view over the placement, through the view program, reading the moments on their unit
// and the depth range's last texel on its own.
PassRecord mapViewRecord(bool variance, ShadowMapSize map, const MapPlacement& placement,
                         const MapViewPlace& place) {
    const MapViewResources& m = mapViews;
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::textures, PassStep::program, PassStep::uniforms,
                  PassStep::viewport};
    pass.framebuffer = place.framebuffer;
    pass.textures = {{kRangeUnit, m.passes[kRangePassCount - 1].texture}};
    pass.program = m.viewProgram;
    pass.uniforms = {uniformFloat2(m.viewMapTexelsLoc, static_cast<float>(map.width),
                                   static_cast<float>(map.height)),
                     uniformFloat2(m.viewMapOriginLoc, static_cast<float>(placement.left),
                                   static_cast<float>(placement.bottom)),
                     uniformFloat(m.viewPixelsPerTexelLoc, static_cast<float>(placement.scale)),
                     uniformInt(m.viewShowVarianceLoc, variance ? 1 : 0)};
    pass.viewport = {placement.left, placement.bottom, placement.width, placement.height};
    return pass;
}

// What the map view puts back for the passes after it: no texture on the range's unit, the
// fixed pipeline, and a viewport over the place.
PassRecord mapViewEndRecord(const MapViewPlace& place) {
    PassRecord pass;
    pass.steps = {PassStep::textures, PassStep::program, PassStep::viewport};
    pass.textures = {{kRangeUnit, 0}};
    pass.program = 0;
    pass.viewport = {place.left, place.bottom, place.width, place.height};
    return pass;
}

}  // namespace

bool buildMapViewPrograms() {
    MapViewResources& m = mapViews;
    m.rangeProgram = buildProgram("MapRangeFragmentShader.glsl");
    m.viewProgram = buildProgram("MapViewFragmentShader.glsl");
    if (!shaderProgramLinked(m.rangeProgram) || !shaderProgramLinked(m.viewProgram)) return false;

    m.rangeSourceLoc = locate(m.rangeProgram, "source");
    m.rangeSourceTexelsLoc = locate(m.rangeProgram, "sourceTexels");
    m.rangeBlockTexelsLoc = locate(m.rangeProgram, "blockTexels");
    m.rangeFromMomentsLoc = locate(m.rangeProgram, "fromMoments");
    applyPass(programRecord(m.rangeProgram));
    glEntryPoints.glUniform1iARB(m.rangeSourceLoc, kMomentUnit);
    glEntryPoints.glUniform1fARB(locate(m.rangeProgram, "nearestSceneDepth"), kNearestSceneDepth);
    glEntryPoints.glUniform1fARB(locate(m.rangeProgram, "farPlaneDepth"), kFarPlaneDepth);

    m.viewMapTexelsLoc = locate(m.viewProgram, "mapTexels");
    m.viewMapOriginLoc = locate(m.viewProgram, "mapOrigin");
    m.viewPixelsPerTexelLoc = locate(m.viewProgram, "pixelsPerTexel");
    m.viewShowVarianceLoc = locate(m.viewProgram, "showVariance");
    const GLhandleARB view = m.viewProgram;
    applyPass(programRecord(view));
    glEntryPoints.glUniform1iARB(locate(view, "moments"), kMomentUnit);
    glEntryPoints.glUniform1iARB(locate(view, "depthRange"), kRangeUnit);
    glEntryPoints.glUniform1fARB(locate(view, "ringDepth"), kRingDepth);
    glEntryPoints.glUniform1fARB(locate(view, "nearestSceneDepth"), kNearestSceneDepth);
    glEntryPoints.glUniform1fARB(locate(view, "farPlaneDepth"), kFarPlaneDepth);
    glEntryPoints.glUniform1fARB(locate(view, "sceneGreyNear"), kSceneGreyNear);
    glEntryPoints.glUniform1fARB(locate(view, "sceneGreyFar"), kSceneGreyFar);
    glEntryPoints.glUniform1fARB(locate(view, "lightFarPlane"), kLightFarPlane);
    glEntryPoints.glUniform1fARB(locate(view, "varianceFullScale"), kVarianceFullScale);
    applyPass(programRecord(0));

    int width = kShadowMapWidth;
    int height = kShadowMapHeight;
    for (int pass = 0; pass < kRangePassCount; ++pass) {
        const int block = kRangeBlockTexels[pass];
        width = (width + block - 1) / block;
        height = (height + block - 1) / block;
        m.passes[pass] = makeRangeTarget(width, height);
    }
    return true;
}

void findSceneDepthRange(const ShadowTargets& targets) {
    const MapViewResources& m = mapViews;
    const ShadowMapSize map = targets.map;
    const Filters filters = readMomentsTexelForTexel(targets);
    RangeTarget source{targets.momentTexture, 0, map.width, map.height};
    for (int pass = 0; pass < kRangePassCount; ++pass) {
        const int block = pass == 0 ? kRangeBlockTexels[0] * map.width / kShadowMapWidth
                                    : kRangeBlockTexels[pass];
        applyPass(rangePassRecord(source, pass == 0, block, m.passes[pass]));
        drawViewportQuad();
        source = m.passes[pass];
    }
    restoreMomentFilters(targets, filters);
    applyPass(framebufferRecord(0));
}

SceneDepthRange readSceneDepthRange() {
    // Read as RGBA, the one float format WebGL 2 reads from a float target; the desktop's RGB
    // target gives 1 for the alpha.
    float texel[4] = {};
    applyPass(framebufferRecord(mapViews.passes[kRangePassCount - 1].fbo));
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, texel);
    applyPass(framebufferRecord(0));
    // A map with no depth of the scene gives (1, 0), which the view's shader takes as this.
    if (texel[0] >= texel[1]) return {kNearestSceneDepth, kFarPlaneDepth};
    return {texel[0], texel[1]};
}

void drawMapView(bool variance, const ShadowTargets& targets, const MapViewPlace& place) {
    const ShadowMapSize map = targets.map;
    MapPlacement placement = fittedPlacement(map.width, map.height, place.width, place.height);
    placement.left += place.left;
    placement.bottom += place.bottom;

    const PixelRectangle drawn{placement.left, placement.bottom, placement.width, placement.height};
    const Filters filters = readMomentsTexelForTexel(targets);
    applyPass(mapViewRecord(variance, map, placement, place));
    // The scissor, not the viewport, bounds a clear.
    clearMargins(drawn, place);
    drawViewportQuad();

    applyPass(mapViewEndRecord(place));
    restoreMomentFilters(targets, filters);
}
