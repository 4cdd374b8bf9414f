/*
 * Turns a chosen view of the shadow pipeline and a set of shadow parameters into a picture in the
 * back buffer, or into pixels and a legend for a caller. A draw puts the parameters in use, then
 * branches on the view: the truth, the error, a technique's frame, a map view from the light's
 * moment texture, or the demo's own frame. preparePipelineViews has to succeed before the draws,
 * and prepareLightingForView sets the shader switch the visibility and difference views depend on.
 * Draws named unswapped leave the swap to the caller, so readWindowPicture can still read them.
 * Between calls the last error counts, the texel target and the depth range last found persist.
 */
#include "pipeline_views/pipeline_views.h"

#include "pipeline_views/map_view_programs.h"
#include "window/live_parameters.h"
#include "window/live_uniforms.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"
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
// Searched in both directions, name to view and view to name, and listed in this order by
// pipelineViewNames. A view without a row here cannot be parsed and gets an empty name.
const NamedView kViews[] = {
    {"frame", PipelineView::frame},           {"moments", PipelineView::moments},
    {"blurred", PipelineView::blurred},       {"variance", PipelineView::variance},
    {"visibility", PipelineView::visibility}, {"truth", PipelineView::truth},
    {"error", PipelineView::error},           {"difference", PipelineView::difference},
};

// Overwritten by each draw of the error view alone, so after another view it still holds the
// counts of the last error view drawn.
ErrorCounts errorCounts;

// Paints the pixels where the back buffer's depth is still the cleared 1, where the camera
// pass drew nothing: a quad over the viewport, held at depth 1, passes the depth test there
// and nowhere else.
void paintSky(const unsigned char colour[3]) {
    // With no program bound and both matrices at identity, the quad's corners at -1 and 1 are the
    // viewport's corners.
    applyPass(programRecord(0));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both ends of the range at 1 give every fragment depth 1. GL_LEQUAL is needed with it:
    // GL_LESS would reject 1 against the cleared 1, while a surface at 0.98 rejects the quad under
    // either.
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glColor3ubv(colour);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    // The depth function and range go back for the passes after this one; left at 1 to 1, every
    // later surface would land on the far plane.
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
}

// The frame a view starts from, into the back buffer: the demo's, or for the visibility view
// its shadow term with the sky painted.
void drawViewFrame(PipelineView view, std::int64_t lightMilliseconds, const CameraView& camera,
                   const ShadowPasses& passes) {
    drawFrameUnswapped(lightMilliseconds, camera, passes);
    // The shadow term comes from the switch prepareLightingForView sets, not from here. The sky
    // has to follow the frame, whose depths tell where it goes.
    if (view == PipelineView::visibility) paintSky(kNothingSeenColour);
}

// A colour target of the map's size, for the map's texels one to a pixel where the window may
// be smaller than the map.
struct TexelTarget {
    GLuint texture = 0;
    GLuint fbo = 0;
    // No real map is 0 x 0, so the first request always finds a different size and allocates the
    // storage.
    ShadowMapSize map{0, 0};
};

TexelTarget texelTarget;

// The target's framebuffer, made or remade at the map's size.
GLuint texelTargetFor(ShadowMapSize map) {
    TexelTarget& t = texelTarget;
    // The texture and framebuffer names are made once and kept; a change of size only gives the
    // same texture new storage.
    if (t.fbo == 0) {
        glGenTextures(1, &t.texture);
        glEntryPoints.glGenFramebuffersEXT(1, &t.fbo);
    }
    if (t.map.width != map.width || t.map.height != map.height) {
        applyPass(textureRecord({0, t.texture, true}));
        // The default minifying filter expects mipmaps, and with level 0 alone the texture would
        // count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, map.width, map.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        applyPass(textureRecord({0, 0, true}));
        applyPass(framebufferRecord(t.fbo));
        glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                GL_TEXTURE_2D, t.texture, 0);
        applyPass(framebufferRecord(0));
        t.map = map;
    }
    return t.fbo;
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

// The match is exact, case included. On failure *view keeps what it held, so a caller may fill in
// a default first.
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

bool isMapView(PipelineView view) {
    return view == PipelineView::moments || view == PipelineView::blurred ||
           view == PipelineView::variance;
}

bool prepareLightingForView(PipelineView view) {
    // Without the switch the shader draws the shaded frame, which every other view wants.
    const bool alone = view == PipelineView::visibility || view == PipelineView::difference;
    // The call stands first so that it runs for every view: going from visibility back to frame
    // must turn the switch off. Its failure matters only when the switch is wanted. For frame the
    // result is true whatever it returns; for visibility it is what setVisibilityOnly returns.
    return setVisibilityOnly(alone) || !alone;
}

bool preparePipelineViews(const char* toolName) {
    if (!buildMapViewPrograms()) {
        std::fprintf(stderr,
                     "%s: a map view's shader program failed to compile or link (its log is "
                     "above); nothing is drawn.\n",
                     toolName);
        return false;
    }
    if (buildTechniquePrograms()) return true;
    std::fprintf(stderr,
                 "%s: a technique's or the truth's shader program failed to compile or link (its "
                 "log is above); nothing is drawn.\n",
                 toolName);
    return false;
}

void drawMapViewUnswapped(PipelineView view, std::int64_t lightMilliseconds,
                          const ShadowPasses& passes, const MapViewPlace& place) {
    moveLight(lightMilliseconds);
    renderLightPass(passes);
    // The range has to be taken between the light pass and the blur, since it is defined on the
    // unblurred moments. The variance view does not use it and leaves the range of an earlier draw
    // in place.
    if (view != PipelineView::variance) findSceneDepthRange(passes.targets);
    // The moments view stops short of the blur to show what the light pass wrote. With the blur
    // off in the parameters, the other two views show the unblurred moments as well.
    if (view != PipelineView::moments && passes.blur) blurMomentTexture(passes);
    drawMapView(view == PipelineView::variance, passes.targets, place);
}

void drawPipelineViewUnswapped(PipelineView view, const ShadowParameters& parameters,
                               std::int64_t lightMilliseconds, const CameraView& camera) {
    drawPipelineViewUnswapped(view, parameters, TechniqueSettings{}, lightMilliseconds, camera);
}

void drawPipelineViewUnswapped(PipelineView view, const ShadowParameters& parameters,
                               const TechniqueSettings& technique, std::int64_t lightMilliseconds,
                               const CameraView& camera) {
    // Done for every view, even those that make no use of the returned passes.
    const ShadowPasses passes = useShadowParameters(parameters);
    if (view == PipelineView::truth) {
        drawTruthInto(0, technique, parameters, lightMilliseconds, camera);
        paintSky(kNothingSeenColour);
    } else if (view == PipelineView::error) {
        // Kept for lastErrorCounts, which a caller reads after the draw.
        errorCounts = drawErrorViewUnswapped(technique, parameters, lightMilliseconds, camera);
    } else if (!isMapView(view) && technique.technique != ShadowTechnique::vsm) {
        // The same pair of views as in prepareLightingForView; a view added to one belongs in the
        // other. Map views skip this branch whatever the technique, and are drawn from the moment
        // texture below.
        const bool alone = view == PipelineView::visibility || view == PipelineView::difference;
        drawTechniqueFrameInto(0, technique, parameters, lightMilliseconds, camera, alone);
        if (alone) paintSky(kNothingSeenColour);
    } else if (isMapView(view)) {
        drawMapViewUnswapped(view, lightMilliseconds, passes,
                             {0, 0, camera.viewportWidth, camera.viewportHeight});
    } else {
        drawViewFrame(view, lightMilliseconds, camera, passes);
    }
}

ErrorCounts lastErrorCounts() { return errorCounts; }

RgbPicture renderMapTexels(PipelineView view, const ShadowParameters& parameters,
                           std::int64_t lightMilliseconds, int frames) {
    const CameraView camera = demoCameraView();
    const ShadowPasses passes = useShadowParameters(parameters);
    // Counts from 1 because the map view itself is the last frame: frames of 3 draws two demo
    // frames and then the map, and 1 or less draws the map alone.
    for (int frame = 1; frame < frames; ++frame) {
        drawFrameUnswapped(lightMilliseconds, camera, passes);
        glutSwapBuffers();
    }
    // The map's texels one to a pixel, in a target of their own.
    const ShadowMapSize map = passes.targets.map;
    // At the map's own size the fitted scale is 1 and there are no margins, so pixel (x, y) is
    // texel (x, y).
    const GLuint target = texelTargetFor(map);
    drawMapViewUnswapped(view, lightMilliseconds, passes, {0, 0, map.width, map.height, target});
    RgbPicture picture;
    picture.width = map.width;
    picture.height = map.height;
    // The cast makes the whole product size_t, where int could overflow for a large map.
    picture.rgb.assign(3 * static_cast<size_t>(map.width) * map.height, 0);
    applyPass(framebufferRecord(target));
    // Rows are packed without padding, as the vector is sized. At the default alignment of 4, a
    // row of 510 pixels, 1530 bytes, would take 1532 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL returns the bottom row first, so the picture's first row is the map's lowest.
    glReadPixels(0, 0, map.width, map.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    applyPass(framebufferRecord(0));
    glutSwapBuffers();
    return picture;
}

std::string pipelineViewLegend(PipelineView view) {
    // Longer text would be cut at 899 characters. Returning it builds a std::string, so nothing
    // points into this buffer afterwards.
    char legend[900];
    switch (view) {
        case PipelineView::frame:
            return "The demo's frame: each surface lit by the spot, its diffuse light scaled by "
                   "how much of the light the blurred shadow map lets through, over a faint "
                   "ambient. Near black is shadow, or the ground outside the spot's cone, lit by "
                   "the ambient alone; the lightest greys are faces turned to the light in full "
                   "light. White is the clear colour, where the camera sees past the ground.";
        case PipelineView::truth:
            return "The ray-traced truth: the light each point gets, traced against the scene's "
                   "own ground, cubes and sphere. Filtered, the share of the technique's map "
                   "footprint whose light rays reach the point's own plane, what a perfect "
                   "filtered shadow map gives; area, the share of a disk light the point sees. "
                   "White is 1, black 0; pale blue is where the camera sees nothing.";
        case PipelineView::error:
            return "The technique's shadow term less the truth: orange where it lets through "
                   "more light than the truth (bleeding, leaks), magenta where less (false "
                   "shadow, acne), stronger with the difference; within 0.05, and where the "
                   "truth does not count a pixel, the truth's own grey.";
        case PipelineView::difference:
            return "The shadow term now against the held parameters' at each pixel: grey, "
                   "dimmed, where the two agree; blue where it is lighter now, red where it is "
                   "darker, brighter the more 8-bit levels apart, full from 12 on. The label "
                   "counts the pixels that differ. Pale blue, dimmed, is where the camera sees "
                   "nothing.";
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
                          "filter. The thin grey frame at the map's edge is the blur's: its "
                          "taps past the edge take in the blur target's border, 0, beside the "
                          "spot's ring.",
                          kVarianceFullScale);
            return legend;
        case PipelineView::moments:
        case PipelineView::blurred: {
            // Reads a texel back from the GPU, so it needs the context current and waits for the
            // drawing to finish. The numbers fit the picture only if the moments or blurred view
            // was the last to find a range.
            const SceneDepthRange range = readSceneDepthRange();
            // Stored depths are fractions of the far plane, so multiplying by it gives units from
            // the light. The greys 0.15 and 0.85 print as 15 % and 85 %.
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
    // Reached only by a value outside the enumeration's named views, as each of those returns
    // above.
    return "";
}

RgbPicture readWindowPicture(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(3 * static_cast<size_t>(width) * height, 0);
    // Must run before the swap, after which the back buffer's contents are undefined. The window's
    // framebuffer is bound first because the read buffer chosen next belongs to whichever
    // framebuffer is bound.
    applyPass(framebufferRecord(0));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}
