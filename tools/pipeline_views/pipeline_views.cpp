#include "pipeline_views/pipeline_views.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/spot_mask.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct NamedView {
    const char* name;
    PipelineView view;
};
const NamedView kViews[] = {
    {"frame", PipelineView::frame},           {"moments", PipelineView::moments},
    {"blurred", PipelineView::blurred},       {"variance", PipelineView::variance},
    {"visibility", PipelineView::visibility},
};

// Stored depths are the light's eye depth over its far plane. No part of the scene inside the
// spot comes nearer to the light than some 19 units.
constexpr float kRingDepth = kSpotMaskDepth / kLightFarPlane;
constexpr float kNearestSceneDepth = 2.0f * kRingDepth;
// Where a cleared texel, the far plane, starts: nothing in the scene lies this far out.
constexpr float kFarPlaneDepth = 0.999f;

// The greys the scene's depth range spans in the moment views, leaving black to the ring and
// white to the far plane.
constexpr float kSceneGreyNear = 0.15f;
constexpr float kSceneGreyFar = 0.85f;

// The standard deviation, in world units, that shows white in the variance view: an edge
// between an object and the ground some ten units behind it spreads the blurred depths by a
// few units.
constexpr float kVarianceFullScale = 4.0f;

unsigned char toByte(float grey) {
    return static_cast<unsigned char>(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
}

// Paints the pixels where the back buffer's depth is still the cleared 1, where the camera
// pass drew nothing: a quad over the viewport, held at depth 1, passes the depth test there
// and nowhere else.
void paintSky(const unsigned char colour[3]) {
    glEntryPoints.glUseProgramObjectARB(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glColor3ubv(colour);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
}

// Draws a picture over the window's viewport from its lower-left corner, pixel for pixel.
void drawPicture(const RgbPicture& picture) {
    glEntryPoints.glUseProgramObjectARB(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, picture.width, 0.0, picture.height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The picture's depth, 0.5, passes over a depth buffer cleared to 1.
    glClear(GL_DEPTH_BUFFER_BIT);
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
}

// Level 0 of the moment texture.
std::vector<float> readMomentTexels() {
    std::vector<float> texels(3 * static_cast<size_t>(kShadowMapWidth) * kShadowMapHeight);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, renderResources.momentTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

// From the light's unblurred view: both moment views share this scale.
SceneDepthRange sceneDepthRange(const std::vector<float>& unblurredTexels) {
    SceneDepthRange range{1.0f, 0.0f};
    for (size_t i = 0; i < unblurredTexels.size(); i += 3) {
        const float depth = unblurredTexels[i];
        if (depth < kNearestSceneDepth || depth > kFarPlaneDepth) continue;
        range.nearest = std::min(range.nearest, depth);
        range.farthest = std::max(range.farthest, depth);
    }
    if (range.nearest >= range.farthest) return {kNearestSceneDepth, kFarPlaneDepth};
    return range;
}

// Near dark, far white: piecewise linear through the ring (black), the scene's nearest and
// farthest depths and the far plane (white), so that the blur's mixtures of the ring and the
// scene show as the greys between.
float firstMomentGrey(const float* texel, SceneDepthRange range) {
    const float depth = texel[0];
    auto between = [depth](float from, float to, float greyFrom, float greyTo) {
        return greyFrom + (greyTo - greyFrom) * (depth - from) / (to - from);
    };
    if (depth <= kRingDepth) return 0.0f;
    if (depth < range.nearest) return between(kRingDepth, range.nearest, 0.0f, kSceneGreyNear);
    if (depth <= range.farthest) {
        return between(range.nearest, range.farthest, kSceneGreyNear, kSceneGreyFar);
    }
    return std::min(1.0f, between(range.farthest, 1.0f, kSceneGreyFar, 1.0f));
}

// The standard deviation of the depths, black at 0 and white from kVarianceFullScale on.
float varianceGrey(const float* texel, SceneDepthRange) {
    const float variance = texel[1] - texel[0] * texel[0];
    const float deviation = std::sqrt(std::max(variance, 0.0f)) * kLightFarPlane;
    return std::min(1.0f, deviation / kVarianceFullScale);
}

// A shadow-map-sized grey picture, each texel's grey given by greyOf.
RgbPicture greyPicture(const std::vector<float>& texels,
                       float (*greyOf)(const float* texel, SceneDepthRange),
                       SceneDepthRange range) {
    RgbPicture picture;
    picture.width = kShadowMapWidth;
    picture.height = kShadowMapHeight;
    picture.rgb.resize(texels.size());
    for (size_t i = 0; i < texels.size(); i += 3) {
        const unsigned char grey = toByte(greyOf(&texels[i], range));
        picture.rgb[i] = picture.rgb[i + 1] = picture.rgb[i + 2] = grey;
    }
    return picture;
}

// The frame a view starts from, into the back buffer: the demo's, or for the visibility view
// its shadow term with the sky painted.
void drawViewFrame(PipelineView view, std::int64_t lightMilliseconds, const CameraView& camera) {
    drawFrameUnswapped(lightMilliseconds, camera);
    if (view == PipelineView::visibility) paintSky(kNothingSeenColour);
}

struct MapPicture {
    RgbPicture picture;
    std::optional<SceneDepthRange> depths;  // the moment views' scale
};

// The map view of the frame just drawn, whose map holds the blurred moments.
MapPicture mapViewPicture(PipelineView view) {
    if (view == PipelineView::variance) {
        return {greyPicture(readMomentTexels(), varianceGrey, {}), std::nullopt};
    }
    const std::vector<float> blurred =
        view == PipelineView::blurred ? readMomentTexels() : std::vector<float>();
    // Running the light pass again, with the light where it stands, gives back the moments as
    // they were before the blur, whose depth range sets the scale of both moment views.
    renderLightPass();
    const std::vector<float> unblurred = readMomentTexels();
    const SceneDepthRange depths = sceneDepthRange(unblurred);
    return {
        greyPicture(view == PipelineView::blurred ? blurred : unblurred, firstMomentGrey, depths),
        depths};
}

}  // namespace

std::string pipelineViewNames() {
    std::string names;
    for (const NamedView& named : kViews) {
        if (!names.empty()) names += ", ";
        names += named.name;
    }
    return names;
}

bool parsePipelineView(const std::string& name, PipelineView* view) {
    for (const NamedView& named : kViews) {
        if (name == named.name) {
            *view = named.view;
            return true;
        }
    }
    return false;
}

const char* pipelineViewName(PipelineView view) {
    for (const NamedView& named : kViews) {
        if (named.view == view) return named.name;
    }
    return "";
}

bool parseShadowBound(const std::string& name, ShadowBound* bound) {
    for (ShadowBound named : kShadowBounds) {
        if (name == shadowBoundName(named)) {
            *bound = named;
            return true;
        }
    }
    return false;
}

std::string shadowBoundNames() {
    return std::string(shadowBoundName(ShadowBound::bleedFree)) + ", " +
           shadowBoundName(ShadowBound::plain);
}

const char* shadowBoundName(ShadowBound bound) {
    return bound == ShadowBound::plain ? "plain" : "bleed-free";
}

bool isMapView(PipelineView view) {
    return view != PipelineView::frame && view != PipelineView::visibility;
}

bool prepareLightingForView(PipelineView view) {
    // Without the switch the shader draws the shaded frame, which every other view wants.
    const bool alone = view == PipelineView::visibility;
    return setVisibilityOnly(alone) || !alone;
}

std::optional<SceneDepthRange> drawPipelineViewUnswapped(PipelineView view,
                                                         std::int64_t lightMilliseconds,
                                                         const CameraView& camera) {
    drawViewFrame(view, lightMilliseconds, camera);
    if (!isMapView(view)) return std::nullopt;
    const MapPicture map = mapViewPicture(view);
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, camera.viewportWidth, camera.viewportHeight);
    drawPicture(fittedPicture(map.picture, camera.viewportWidth, camera.viewportHeight));
    return map.depths;
}

std::string pipelineViewLegend(PipelineView view, std::optional<SceneDepthRange> depths) {
    char legend[900];
    switch (view) {
        case PipelineView::frame:
            return "The demo's frame: each surface lit by the spot, its diffuse light scaled by "
                   "how much of the light the blurred shadow map lets through, over a faint "
                   "ambient. Near black is shadow, or the ground outside the spot's cone, lit by "
                   "the ambient alone; the lightest greys are faces turned to the light in full "
                   "light. White is the clear colour, where the camera sees past the ground.";
        case PipelineView::visibility:
            return "The lighting shader's shadow term alone, as it weighs the light: white is "
                   "1, fully lit, black 0, full shadow, and the greys between are the "
                   "penumbra's share of light. Pale blue is where the camera sees nothing.";
        case PipelineView::variance:
            std::snprintf(legend, sizeof legend,
                          "The blurred moments' spread, the square root of their variance, "
                          "in world units: black where the depths the blur took in lie within "
                          "a hair of each other, white from %.0f units on. Silhouettes against "
                          "the ground behind them show as bright rims, and the far ground, "
                          "which the light grazes, greys as its depth changes across the "
                          "filter.",
                          kVarianceFullScale);
            return legend;
        case PipelineView::moments:
        case PipelineView::blurred: {
            const SceneDepthRange range = depths.value_or(SceneDepthRange{});
            std::snprintf(legend, sizeof legend,
                          "%s Black is the spot's ring, %.1f units from the light; the greys "
                          "from %.0f %% to %.0f %% span the scene's depths in this frame, "
                          "%.1f to %.1f units from the light, found again every frame; white "
                          "is the far plane, %.0f units out, where the light sees nothing.",
                          view == PipelineView::moments
                              ? "The light pass's first moment, each texel's depth from the "
                                "light, before the blur: near dark, far light."
                              : "The first moment after both blur passes: each texel the "
                                "weighted mean of the depths around it, so that edges spread "
                                "into ramps.",
                          kSpotMaskDepth, kSceneGreyNear * 100.0f, kSceneGreyFar * 100.0f,
                          range.nearest * kLightFarPlane, range.farthest * kLightFarPlane,
                          kLightFarPlane);
            return legend;
        }
    }
    return "";
}

RgbPicture renderPipelineView(PipelineView view, std::int64_t lightMilliseconds, int frames) {
    const CameraView camera = demoCameraView();
    for (int frame = 1; frame < frames; ++frame) {
        drawFrameUnswapped(lightMilliseconds, camera);
        glutSwapBuffers();
    }
    drawViewFrame(view, lightMilliseconds, camera);
    const RgbPicture picture = isMapView(view) ? mapViewPicture(view).picture
                                               : readWindowPicture(kWindowWidth, kWindowHeight);
    glutSwapBuffers();
    return picture;
}

RgbPicture readWindowPicture(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(3 * static_cast<size_t>(width) * height, 0);
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

RgbPicture fittedPicture(const RgbPicture& picture, int width, int height) {
    RgbPicture fitted;
    fitted.width = width;
    fitted.height = height;
    fitted.rgb.resize(3 * static_cast<size_t>(width) * height);
    for (size_t i = 0; i < fitted.rgb.size(); i += 3) {
        std::copy(kNothingSeenColour, kNothingSeenColour + 3, &fitted.rgb[i]);
    }
    if (picture.width <= 0 || picture.height <= 0) return fitted;
    const double scale = std::min(static_cast<double>(width) / picture.width,
                                  static_cast<double>(height) / picture.height);
    const int scaledWidth = std::min(width, static_cast<int>(std::lround(picture.width * scale)));
    const int scaledHeight =
        std::min(height, static_cast<int>(std::lround(picture.height * scale)));
    const int left = (width - scaledWidth) / 2;
    const int bottom = (height - scaledHeight) / 2;
    for (int y = 0; y < scaledHeight; ++y) {
        const int sourceY = std::min(picture.height - 1, static_cast<int>((y + 0.5) / scale));
        for (int x = 0; x < scaledWidth; ++x) {
            const int sourceX = std::min(picture.width - 1, static_cast<int>((x + 0.5) / scale));
            const unsigned char* from =
                &picture.rgb[3 * (static_cast<size_t>(sourceY) * picture.width + sourceX)];
            std::copy(from, from + 3,
                      &fitted.rgb[3 * (static_cast<size_t>(bottom + y) * width + left + x)]);
        }
    }
    return fitted;
}
