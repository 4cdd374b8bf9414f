#include "pipeline_views/view_layout.h"

#include "window/live_parameters.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/spot_mask.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The font of the labels, the space round their text, and the inset's margin, in pixels.
void* const kLabelFont = GLUT_BITMAP_HELVETICA_12;
constexpr int kLabelPadding = 4;
constexpr int kLabelHeight = 12 + 2 * kLabelPadding;
constexpr int kInsetMargin = 8;

// The window over the camera's viewport, drawn into with the fixed pipeline and without the
// depth test, on unit 0; undone by endWindowDrawing.
PassRecord plainWindowRecord(const CameraView& camera) {
    PassRecord pass;
    pass.steps = {PassStep::framebuffer, PassStep::program, PassStep::viewport,
                  PassStep::capabilities};
    pass.framebuffer = 0;
    pass.program = 0;
    pass.viewport = {0, 0, camera.viewportWidth, camera.viewportHeight};
    pass.disable = {GL_DEPTH_TEST};
    return pass;
}

void drawIntoWindowPlainly(const CameraView& camera) {
    applyPass(plainWindowRecord(camera));
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
}

// The same with the window's own pixels as the frame of every draw below.
void beginWindowDrawing(const CameraView& camera) {
    PassRecord pass = plainWindowRecord(camera);
    pass.steps.push_back(PassStep::matrices);
    pass.matrices.projection = PassMatrices::Projection::orthographic;
    pass.matrices.frame = {0.0,  static_cast<double>(camera.viewportWidth),
                           0.0,  static_cast<double>(camera.viewportHeight),
                           -1.0, 1.0};
    applyPass(pass);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
}

// The state every pass expects: the depth test on.
void endWindowDrawing() {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

// An axis-aligned rectangle, counter-clockwise so that back-face culling keeps it.
void fillRectangle(int left, int bottom, int width, int height) {
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(left + width, bottom);
    glVertex2i(left + width, bottom + height);
    glVertex2i(left, bottom + height);
    glEnd();
}

// The width of a label's box, in pixels.
int labelWidth(const std::string& text) {
    return glutBitmapLength(kLabelFont, reinterpret_cast<const unsigned char*>(text.c_str())) +
           2 * kLabelPadding;
}

// White text on a black box whose lower-left corner is at (left, bottom).
void drawLabel(int left, int bottom, const std::string& text) {
    const auto* characters = reinterpret_cast<const unsigned char*>(text.c_str());
    glColor3f(0.0f, 0.0f, 0.0f);
    fillRectangle(left, bottom, labelWidth(text), kLabelHeight);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(left + kLabelPadding, bottom + kLabelPadding + 2);
    glutBitmapString(kLabelFont, characters);
}

// The text as labels no wider than width pixels, broken after its commas.
std::vector<std::string> wrappedLabel(const std::string& text, int width) {
    std::vector<std::string> lines{""};
    for (size_t start = 0; start < text.size();) {
        const size_t comma = text.find(", ", start);
        const size_t end = comma == std::string::npos ? text.size() : comma + 1;
        const std::string piece = text.substr(start, end - start);
        if (!lines.back().empty() && labelWidth(lines.back() + " " + piece) > width) {
            lines.push_back(piece);
        } else {
            lines.back() += (lines.back().empty() ? "" : " ") + piece;
        }
        start = comma == std::string::npos ? end : end + 1;
    }
    return lines;
}

// A texture that holds the left half of the window between the two halves' frames.
struct HalfCopy {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

HalfCopy halfCopy;

void copyLeftHalf(int width, int height) {
    if (halfCopy.texture == 0) glGenTextures(1, &halfCopy.texture);
    applyPass(textureRecord({0, halfCopy.texture, true}));
    if (halfCopy.width != width || halfCopy.height != height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        halfCopy.width = width;
        halfCopy.height = height;
    }
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
}

// The copy drawn back over the left half, texel for pixel.
void drawLeftHalf() {
    applyPass(textureRecord({0, halfCopy.texture, true}));
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, 0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(halfCopy.width, 0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(halfCopy.width, halfCopy.height);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, halfCopy.height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void drawSplit(const ViewLayout& layout, std::int64_t lightMilliseconds, const CameraView& camera) {
    const int half = splitSeam(layout, camera.viewportWidth);
    const int height = camera.viewportHeight;
    const HeldState& held = layout.reference;
    drawPipelineViewUnswapped(held.truthView ? PipelineView::truth : layout.view, held.parameters,
                              held.technique, lightMilliseconds, camera);
    if (half > 0) copyLeftHalf(half, height);
    drawPipelineViewUnswapped(layout.view, layout.parameters, layout.technique, lightMilliseconds,
                              camera);
    beginWindowDrawing(camera);
    if (half > 0) drawLeftHalf();
    // The dividing line, one pixel wide, on the right half's first column.
    glColor3f(0.0f, 0.0f, 0.0f);
    fillRectangle(half, 0, 1, height);
    // The reference's part is labelled at its top right, by the seam; the other part's label,
    // one line or more, at its top left.
    const int top = height - kLabelHeight - kLabelPadding;
    const std::string referenceLabel = splitLabel(layout.reference);
    drawLabel(half - kLabelPadding - labelWidth(referenceLabel), top, referenceLabel);
    int bottom = top;
    const std::string label = splitLabel(layout.parameters, layout.technique);
    for (const std::string& line :
         wrappedLabel(label, camera.viewportWidth - half - 2 * kLabelPadding)) {
        drawLabel(half + kLabelPadding, bottom, line);
        bottom -= kLabelHeight;
    }
    endWindowDrawing();
}

// The difference view's picture, texel for pixel.
struct DifferencePicture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

DifferencePicture differencePicture;

// An 8-bit difference as a colour's strength: from a quarter for one level up to full at 12.
unsigned char differenceStrength(int levels) {
    return static_cast<unsigned char>(std::min(255, 48 + 17 * std::abs(levels)));
}

// The shadow term with the reference's parameters and the current ones, both through the
// current technique, each read back, and in their place the agreement dimmed and the
// differences in colour, counted in a label.
void drawDifference(const ViewLayout& layout, std::int64_t lightMilliseconds,
                    const CameraView& camera) {
    const int width = camera.viewportWidth;
    const int height = camera.viewportHeight;
    // The truth view's grey is its term, as the visibility view's is.
    const HeldState& reference = layout.reference;
    drawPipelineViewUnswapped(reference.truthView ? PipelineView::truth : PipelineView::visibility,
                              reference.parameters, reference.technique, lightMilliseconds, camera);
    const RgbPicture held = readWindowPicture(width, height);
    drawPipelineViewUnswapped(PipelineView::visibility, layout.parameters, layout.technique,
                              lightMilliseconds, camera);
    const RgbPicture now = readWindowPicture(width, height);
    std::vector<unsigned char> rgba(4 * static_cast<size_t>(width) * height, 255);
    size_t differing = 0;
    int most = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        unsigned char* out = &rgba[4 * i];
        // The term is grey: its red alone is compared; the sky is the same in both.
        const int levels = now.rgb[3 * i] - held.rgb[3 * i];
        if (levels == 0) {
            for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(now.rgb[3 * i + c] / 4);
            continue;
        }
        ++differing;
        most = std::max(most, std::abs(levels));
        out[0] = levels < 0 ? differenceStrength(levels) : 0;
        out[1] = 0;
        out[2] = levels > 0 ? differenceStrength(levels) : 0;
    }
    DifferencePicture& d = differencePicture;
    if (d.texture == 0) glGenTextures(1, &d.texture);
    applyPass(textureRecord({0, d.texture}));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    beginWindowDrawing(camera);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, 0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(width, 0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(width, height);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    const std::string count =
        std::to_string(differing) + " of " + std::to_string(static_cast<size_t>(width) * height) +
        " pixels differ" + (most > 0 ? ", by up to " + std::to_string(most) + " levels" : "");
    const int top = height - kLabelHeight - kLabelPadding;
    drawLabel(kLabelPadding, top,
              splitLabel(layout.reference) + " against " +
                  splitLabel(layout.parameters, layout.technique));
    drawLabel(kLabelPadding, top - kLabelHeight, count);
    endWindowDrawing();
}

// The map view's own passes run after the camera pass, which has read the map already.
void drawInset(const ViewLayout& layout, std::int64_t lightMilliseconds, const CameraView& camera) {
    const InsetPlace place = insetPlace(camera.viewportWidth, camera.viewportHeight);
    if (place.width <= 0 || place.height <= 0) return;
    drawMapViewUnswapped(layout.insetView, lightMilliseconds,
                         useShadowParameters(layout.parameters),
                         {place.left, place.bottom, place.width, place.height});
    beginWindowDrawing(camera);
    // A black frame a pixel wide round the map.
    glColor3f(0.0f, 0.0f, 0.0f);
    fillRectangle(place.left - 1, place.bottom - 1, place.width + 2, 1);
    fillRectangle(place.left - 1, place.bottom + place.height, place.width + 2, 1);
    fillRectangle(place.left - 1, place.bottom, 1, place.height);
    fillRectangle(place.left + place.width, place.bottom, 1, place.height);
    drawLabel(place.left, place.bottom + place.height + 1, pipelineViewName(layout.insetView));
    endWindowDrawing();
}

// The lines' colour, which neither the grey scene nor the visibility view's black, white and
// blue has.
constexpr float kLightColour[3] = {1.0f, 0.6f, 0.0f};

using Point3 = std::array<double, 3>;

// A point of the light's eye space in world units: through the inverse of the view the last
// light pass saw, a rotation and the light's place.
Point3 fromLightEye(const Point3& eye) {
    const Matrix4d& view = lightModelviewSnapshot;
    Point3 world;
    for (int i = 0; i < 3; ++i) {
        world[i] = lightPosition[i] + view[4 * i] * eye[0] + view[4 * i + 1] * eye[1] +
                   view[4 * i + 2] * eye[2];
    }
    return world;
}

void vertex(const Point3& point) {
    glVertex3f(static_cast<float>(point[0]), static_cast<float>(point[1]),
               static_cast<float>(point[2]));
}

// The cone in world units through the camera's view: the axis from the light to its target,
// every fourth edge of the spot from the light, and the ring through the edge at the
// target's depth.
void drawSpotCone(const CameraView& camera) {
    setPerspectiveView(camera.eye[0], camera.eye[1], camera.eye[2], cameraTarget[0],
                       cameraTarget[1], cameraTarget[2], camera.perspective);
    const Point3 light = {lightPosition[0], lightPosition[1], lightPosition[2]};
    const Point3 target = {lightTarget[0], lightTarget[1], lightTarget[2]};
    const double depth =
        std::hypot(target[0] - light[0], target[1] - light[1], target[2] - light[2]);
    std::vector<Point3> ring;
    for (const std::array<float, 3>& direction : spotEdgeDirections()) {
        ring.push_back(fromLightEye({direction[0] * depth, direction[1] * depth, -depth}));
    }
    glColor3f(kLightColour[0], kLightColour[1], kLightColour[2]);
    glBegin(GL_LINES);
    vertex(light);
    vertex(target);
    for (size_t i = 0; i < ring.size(); ++i) {
        if (i % 4 == 0) {
            vertex(light);
            vertex(ring[i]);
        }
        vertex(ring[i]);
        vertex(ring[(i + 1) % ring.size()]);
    }
    glEnd();
}

// Where the camera sees the light, in window pixels from the lower-left corner; false if it
// stands behind the camera. Expects the camera's view loaded.
bool lightPixel(const CameraView& camera, double* x, double* y) {
    Matrix4d modelview;
    Matrix4d projection;
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    std::array<double, 4> eye{};
    std::array<double, 4> clip{};
    for (int row = 0; row < 4; ++row) {
        eye[row] = modelview[12 + row];
        for (int column = 0; column < 3; ++column) {
            eye[row] += modelview[4 * column + row] * lightPosition[column];
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            clip[row] += projection[4 * column + row] * eye[column];
        }
    }
    if (clip[3] <= 0.0) return false;
    *x = (clip[0] / clip[3] + 1.0) / 2.0 * camera.viewportWidth;
    *y = (clip[1] / clip[3] + 1.0) / 2.0 * camera.viewportHeight;
    return true;
}

// The light over the camera view just drawn, on top of everything in it: the cone, then the
// marker.
void drawLight(const CameraView& camera) {
    drawIntoWindowPlainly(camera);
    drawSpotCone(camera);
    double x = 0.0;
    double y = 0.0;
    const bool inFront = lightPixel(camera, &x, &y);
    beginWindowDrawing(camera);
    if (inFront && std::abs(x) < 1.0e6 && std::abs(y) < 1.0e6) {
        const int left = static_cast<int>(std::floor(x)) - kLightMarkerSide / 2;
        const int bottom = static_cast<int>(std::floor(y)) - kLightMarkerSide / 2;
        glColor3f(0.0f, 0.0f, 0.0f);
        fillRectangle(left - 1, bottom - 1, kLightMarkerSide + 2, kLightMarkerSide + 2);
        glColor3f(kLightColour[0], kLightColour[1], kLightColour[2]);
        fillRectangle(left, bottom, kLightMarkerSide, kLightMarkerSide);
    }
    endWindowDrawing();
}

// A cross round the probed pixel, which it leaves clear: white arms edged in black, which read
// on the lit ground and in the shadows alike.
void drawProbeMarker(ProbePixel pixel, const CameraView& camera) {
    constexpr int kGap = 3;
    constexpr int kArm = kProbeMarkerReach - kGap;
    const int x = pixel.x;
    const int y = camera.viewportHeight - 1 - pixel.y;
    beginWindowDrawing(camera);
    glColor3f(0.0f, 0.0f, 0.0f);
    fillRectangle(x - 1, y + kGap, 3, kArm + 1);
    fillRectangle(x - 1, y - kGap - kArm, 3, kArm + 1);
    fillRectangle(x + kGap, y - 1, kArm + 1, 3);
    fillRectangle(x - kGap - kArm, y - 1, kArm + 1, 3);
    glColor3f(1.0f, 1.0f, 1.0f);
    fillRectangle(x, y + kGap + 1, 1, kArm - 1);
    fillRectangle(x, y - kGap - kArm + 1, 1, kArm - 1);
    fillRectangle(x + kGap + 1, y, kArm - 1, 1);
    fillRectangle(x - kGap - kArm + 1, y, kArm - 1, 1);
    endWindowDrawing();
}

// The magnifier over everything else: the scene's pixels round its pixel copied and drawn
// back larger, texel for a square of pixels, in a black frame.
struct LoupeCopy {
    GLuint texture = 0;
    int side = 0;
};

LoupeCopy loupeCopy;

void drawLoupe(const ViewLayout& layout, const CameraView& camera) {
    const LoupePlace place = loupePlace(camera.viewportWidth, camera.viewportHeight,
                                        layout.loupePixel, layout.loupeZoom);
    if (place.sourceSide > camera.viewportWidth || place.sourceSide > camera.viewportHeight) return;
    applyPass(framebufferRecord(0));
    if (loupeCopy.texture == 0) glGenTextures(1, &loupeCopy.texture);
    applyPass(textureRecord({0, loupeCopy.texture}));
    if (loupeCopy.side != place.sourceSide) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, place.sourceSide, place.sourceSide, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        loupeCopy.side = place.sourceSide;
    }
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, place.sourceLeft, place.sourceBottom,
                        place.sourceSide, place.sourceSide);
    beginWindowDrawing(camera);
    glColor3f(0.0f, 0.0f, 0.0f);
    fillRectangle(place.boxLeft - 1, place.boxBottom - 1, place.boxSide + 2, place.boxSide + 2);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const int right = place.boxLeft + place.boxSide;
    const int top = place.boxBottom + place.boxSide;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(place.boxLeft, place.boxBottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(right, place.boxBottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(right, top);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(place.boxLeft, top);
    glEnd();
    endWindowDrawing();
}

}  // namespace

bool showsLight(const ViewLayout& layout) { return layout.light && !isMapView(layout.view); }

int splitSeam(const ViewLayout& layout, int sceneWidth) {
    if (layout.seam < 0) return sceneWidth / 2;
    return std::min(layout.seam, sceneWidth);
}

ShadowParameters probedParameters(const ViewLayout& layout, int windowWidth) {
    if (layout.split && layout.probePixel.x < splitSeam(layout, windowWidth)) {
        return layout.reference.parameters;
    }
    return layout.parameters;
}

TechniqueSettings probedTechnique(const ViewLayout& layout, int windowWidth) {
    if (layout.split && layout.probePixel.x < splitSeam(layout, windowWidth)) {
        return layout.reference.technique;
    }
    return layout.technique;
}

bool showsInset(const ViewLayout& layout) { return layout.inset && !isMapView(layout.view); }

InsetPlace insetPlace(int windowWidth, int windowHeight) {
    const int width =
        std::min(windowWidth / 3, windowHeight / 3 * kShadowMapWidth / kShadowMapHeight);
    const int height = width * kShadowMapHeight / kShadowMapWidth;
    return {windowWidth - kInsetMargin - width, kInsetMargin, width, height};
}

void drawViewLayoutUnswapped(const ViewLayout& layout, std::int64_t lightMilliseconds,
                             const CameraView& camera) {
    if (layout.view == PipelineView::difference) {
        drawDifference(layout, lightMilliseconds, camera);
    } else if (layout.split) {
        drawSplit(layout, lightMilliseconds, camera);
    } else {
        drawPipelineViewUnswapped(layout.view, layout.parameters, layout.technique,
                                  lightMilliseconds, camera);
    }
    if (showsLight(layout)) drawLight(camera);
    if (showsInset(layout)) drawInset(layout, lightMilliseconds, camera);
    if (layout.probe && !isMapView(layout.view)) drawProbeMarker(layout.probePixel, camera);
    if (layout.loupe) drawLoupe(layout, camera);
}

bool operator==(const HeldState& a, const HeldState& b) {
    return a.parameters == b.parameters && a.technique == b.technique && a.truthView == b.truthView;
}

bool operator!=(const HeldState& a, const HeldState& b) { return !(a == b); }

namespace {

// "a, b" of the parts that are not empty.
std::string joined(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return first + second;
    return first + ", " + second;
}

}  // namespace

std::string heldStateText(const HeldState& held) {
    const std::string changed = changedParametersText(held.parameters);
    if (held.truthView) {
        const TechniqueSettings& t = held.technique;
        std::string truth = std::string(shadowTruthName(t.truth)) + " truth";
        if (t.truth == ShadowTruth::area) {
            truth += ", light radius " + techniqueValueText(t.lightRadius);
        } else if (t.technique != ShadowTechnique::vsm) {
            truth += " over " + std::string(shadowTechniqueName(t.technique)) + "'s footprint";
        }
        return joined(truth, changed);
    }
    const bool demoTechnique = held.technique == TechniqueSettings{};
    return joined(changed, demoTechnique ? "" : techniqueSummary(held.technique));
}

std::string splitLabel(const HeldState& reference) {
    const std::string held = heldStateText(reference);
    return held.empty() ? "demo's settings" : "held: " + held;
}

std::string splitLabel(const ShadowParameters& parameters, const TechniqueSettings& technique) {
    const std::string now = heldStateText({parameters, technique, false});
    return "now: " + (now.empty() ? std::string("the demo's settings") : now);
}
