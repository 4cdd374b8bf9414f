#include "pipeline_views/shadow_probe.h"

#include "settings/whole_number.h"
#include "window/live_parameters.h"
#include "window/live_uniforms.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/moment_blur.h"
#include "shadow/spot_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The camera pass's float target, with a depth buffer of its own for the camera's depth test.
struct ProbeTarget {
    GLuint colour = 0;
    GLuint depth = 0;
    GLuint fbo = 0;
    int width = 0;
    int height = 0;
};

ProbeTarget probeTarget;

GLuint probeTargetFor(int width, int height) {
    ProbeTarget& t = probeTarget;
    if (t.fbo == 0) {
        glGenTextures(1, &t.colour);
        glGenTextures(1, &t.depth);
        glEntryPoints.glGenFramebuffersEXT(1, &t.fbo);
    }
    if (t.width != width || t.height != height) {
        applyPass(textureRecord({0, t.colour, true}));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, width, height, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
        applyPass(textureRecord({0, t.depth, true}));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_BYTE, nullptr);
        applyPass(textureRecord({0, 0, true}));
        applyPass(framebufferRecord(t.fbo));
        glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                GL_TEXTURE_2D, t.colour, 0);
        glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                GL_TEXTURE_2D, t.depth, 0);
        applyPass(framebufferRecord(0));
        t.width = width;
        t.height = height;
    }
    return t.fbo;
}

}  // namespace

bool parseProbePixel(const std::string& text, int width, int height, ProbePixel* pixel) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    return parseWholeNumber(text.substr(0, comma).c_str(), 0, width - 1, &pixel->x) &&
           parseWholeNumber(text.substr(comma + 1).c_str(), 0, height - 1, &pixel->y);
}

std::string probePixelText(ProbePixel pixel) {
    return std::to_string(pixel.x) + "," + std::to_string(pixel.y);
}

bool probeShadowTerms(const ShadowParameters& parameters, std::int64_t lightMilliseconds,
                      const CameraView& camera, ProbePixel pixel, ShadowProbe* probe) {
    if (!setProbeTerms(0)) return false;
    const ShadowPasses passes = useShadowParameters(parameters);
    moveLight(lightMilliseconds);
    renderLightPass(passes);
    if (passes.blur) blurMomentTexture(passes);

    const GLuint target = probeTargetFor(camera.viewportWidth, camera.viewportHeight);
    // GL counts rows from the bottom.
    const int row = camera.viewportHeight - 1 - pixel.y;
    std::array<std::array<float, 4>, 3> groups{};
    // Cleared to 0 rather than the passes' white: the light, never below the ambient, then
    // tells a drawn surface from none.
    std::array<GLfloat, 4> clearColour{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pixel.x, row, 1, 1);
    for (size_t g = 0; g < groups.size(); ++g) {
        setProbeTerms(static_cast<int>(g) + 1);
        renderCameraPassInto(target, camera, passes);
        glReadPixels(pixel.x, row, 1, 1, GL_RGBA, GL_FLOAT, groups[g].data());
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    setProbeTerms(0);
    applyPass(framebufferRecord(0));

    ShadowProbe& p = *probe;
    p.surface = groups[2][2] > 0.0f;
    p.depth = groups[0][0];
    p.mean = groups[0][1];
    p.variance = groups[0][2];
    p.farShare = groups[0][3];
    p.chebyshev = groups[1][0];
    p.markov = groups[1][1];
    p.lift = groups[1][2];
    p.bound = groups[1][3];
    p.cut = groups[2][0];
    p.visibility = groups[2][1];
    p.light = groups[2][2];
    p.diffuse = groups[2][3];
    return true;
}

SpotPlace spotPlace(const ShadowProbe& probe) {
    // The ring's depth in the map, as a fraction of the light's far plane.
    const float ring = kSpotMaskDepth / kLightFarPlane;
    if (probe.depth == 0.0f) return SpotPlace::unseen;
    if (probe.mean <= ring * 1.001f) return SpotPlace::outside;
    // The ring lies far nearer the light than anything of the scene, so a little of it in the
    // filter pulls the mean well towards it.
    if (probe.mean < 2.0f * ring) return SpotPlace::rim;
    return SpotPlace::inside;
}

std::string shadowProbeLine(ProbePixel pixel, const ShadowProbe& probe) {
    const std::string at = "probe " + probePixelText(pixel) + ": ";
    if (!probe.surface) return at + "nothing drawn there";
    char line[400];
    std::snprintf(line, sizeof line,
                  "d %.7g mean %.7g variance %.7g chebyshev %.7g markov %.7g far-share %.7g "
                  "lift %.7g bound %.7g cut %.7g visibility %.7g diffuse %.7g light %.7g",
                  probe.depth, probe.mean, probe.variance, probe.chebyshev, probe.markov,
                  probe.farShare, probe.lift, probe.bound, probe.cut, probe.visibility,
                  probe.diffuse, probe.light);
    // After the parts, so that what reads them by place reads them still.
    const char* const places[] = {"inside", "rim", "outside", "unseen"};
    char units[200];
    std::snprintf(units, sizeof units, " d-units %.7g mean-units %.7g sigma-units %.7g spot %s",
                  probe.depth * kLightFarPlane, probe.mean * kLightFarPlane,
                  std::sqrt(std::max(probe.variance, 0.0f)) * kLightFarPlane,
                  places[static_cast<size_t>(spotPlace(probe))]);
    return at + line + units;
}
