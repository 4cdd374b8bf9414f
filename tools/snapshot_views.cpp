#include "snapshot_views.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "shadow/light_pass.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct NamedView {
    const char* name;
    SnapshotView view;
};
const NamedView kViews[] = {
    {"frame", SnapshotView::frame},           {"moments", SnapshotView::moments},
    {"blurred", SnapshotView::blurred},       {"variance", SnapshotView::variance},
    {"visibility", SnapshotView::visibility},
};

// The light's far plane: stored depths are the light's eye depth over it.
constexpr float kFarPlane = 500.0f;
// The spot ring lies 5.1 units in front of the light; no part of the scene inside the spot
// comes nearer than some 19 units.
constexpr float kRingDepth = 5.1f / kFarPlane;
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

// Where the camera sees nothing the window keeps its white clear, which in the visibility
// view would read as lit: it shows in this pale blue instead.
const unsigned char kVisibilitySky[3] = {150, 180, 225};

// The lighting shader's switch between the shaded frame and its shadow term alone; the demo
// leaves it off.
const char* const kVisibilityOnlyUniform = "visibilityOnly";

unsigned char toByte(float grey) {
    return static_cast<unsigned char>(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
}

RgbPicture readBackBuffer() {
    RgbPicture picture;
    picture.width = kWindowWidth;
    picture.height = kWindowHeight;
    picture.rgb.assign(3 * static_cast<size_t>(kWindowWidth) * kWindowHeight, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

// Paints the pixels where the back buffer's depth is still the cleared 1: nothing was drawn.
void paintSky(RgbPicture* picture, const unsigned char colour[3]) {
    std::vector<float> depth(static_cast<size_t>(picture->width) * picture->height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture->width, picture->height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    for (size_t i = 0; i < depth.size(); ++i) {
        if (depth[i] < 1.0f) continue;
        for (int channel = 0; channel < 3; ++channel)
            picture->rgb[3 * i + channel] = colour[channel];
    }
}

// Level 0 of the moment texture, which the frame leaves bound on the shadow unit.
std::vector<float> readMomentTexels() {
    std::vector<float> texels(3 * static_cast<size_t>(kShadowMapWidth) * kShadowMapHeight);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, renderResources.momentTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

// Every following frame draws the lighting shader's shadow term alone, 1 white and 0 black.
void showShadowTermAlone() {
    const GLhandleARB program = renderResources.lightingProgram;
    const GLint location = glEntryPoints.glGetUniformLocationARB(program, kVisibilityOnlyUniform);
    if (location < 0) {
        std::fprintf(stderr,
                     "velmora-snapshot: the lighting shader has no '%s' switch: cannot show "
                     "its shadow term alone.\n",
                     kVisibilityOnlyUniform);
        std::exit(1);
    }
    glEntryPoints.glUseProgramObjectARB(program);
    glEntryPoints.glUniform1iARB(location, 1);
}

// The scene's nearest and farthest depths in the light's unblurred view, leaving out the
// ring and the far plane: both moment views share this scale.
struct SceneDepthRange {
    float nearest = 0.0f;
    float farthest = 1.0f;
};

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
    const float deviation = std::sqrt(std::max(variance, 0.0f)) * kFarPlane;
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

}  // namespace

std::string snapshotViewNames() {
    std::string names;
    for (const NamedView& named : kViews) {
        if (!names.empty()) names += ", ";
        names += named.name;
    }
    return names;
}

bool parseSnapshotView(const std::string& name, SnapshotView* view) {
    for (const NamedView& named : kViews) {
        if (name == named.name) {
            *view = named.view;
            return true;
        }
    }
    return false;
}

RgbPicture renderSnapshotView(SnapshotView view, int frames) {
    if (view == SnapshotView::visibility) showShadowTermAlone();
    const bool windowView = view == SnapshotView::frame || view == SnapshotView::visibility;
    RgbPicture picture;
    for (int frame = 1; frame <= frames; ++frame) {
        drawFrame();
        if (frame == frames && windowView) {
            picture = readBackBuffer();
            if (view == SnapshotView::visibility) paintSky(&picture, kVisibilitySky);
        }
        glutSwapBuffers();
    }
    if (windowView) return picture;

    // The finished frame's map holds the blurred moments.
    if (view == SnapshotView::variance) return greyPicture(readMomentTexels(), varianceGrey, {});
    const std::vector<float> blurred =
        view == SnapshotView::blurred ? readMomentTexels() : std::vector<float>();
    // Running the light pass again, with the clock where it stands, gives back the moments as
    // they were before the blur, whose depth range sets the scale of both moment views.
    renderLightPass();
    const std::vector<float> unblurred = readMomentTexels();
    return greyPicture(view == SnapshotView::blurred ? blurred : unblurred, firstMomentGrey,
                       sceneDepthRange(unblurred));
}
