// The probe's parts of the shadow term at penumbra pixels, against what the GPU holds for
// the same frame: the blurred moments under the point and the visibility view's pixel.

#include "gl_test_window.h"
#include "ground_probes.h"
#include "scene_math.h"

#include "pipeline_views/shadow_probe.h"
#include "window/live_uniforms.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The light where the cubes' and the sphere's penumbrae cross the view.
constexpr int kPenumbraTime = 3100;

// The blurred moments, level 0, which the camera pass reads.
std::vector<float> blurredMoments() {
    std::vector<float> texels(3 * kShadowMapWidth * kShadowMapHeight);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, renderResources.demoTargets.momentTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

struct Span {
    double low = 1e30;
    double high = -1e30;
    void take(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
};

// At penumbra pixels of the ground (greys between a fifth and four fifths in the visibility
// view), the probe's mean and second moment lie within the texels that the linear filter
// mixes at the point's place in the map, Chebyshev's bound is the one its mean and variance
// give, and its visibility is the view's pixel to within a level.
TEST(Probe, PartsAreTheFramesAtPenumbraPixels) {
    ASSERT_TRUE(setVisibilityOnly(true));
    drawFramesAt(kPenumbraTime);
    const Picture view = readWindowPicture();
    ASSERT_TRUE(setVisibilityOnly(false));
    std::vector<GroundProbe> penumbra;
    for (const GroundProbe& probe :
         probeGround(kPenumbraTime, 6, [&](int x, int y) { return view.at(x, y)[0]; })) {
        if (probe.value > 0.2 && probe.value < 0.8 && !probe.lighting.outsideSpot) {
            penumbra.push_back(probe);
        }
    }
    ASSERT_GE(penumbra.size(), 20u);

    int checked = 0;
    for (size_t i = 0; i < penumbra.size(); i += penumbra.size() / 8) {
        const GroundProbe& ground = penumbra[i];
        SCOPED_TRACE(testing::Message() << "pixel " << ground.pixelX << "," << ground.pixelY);
        ShadowProbe probe;
        const ProbePixel pixel{ground.pixelX, kWindowHeight - 1 - ground.pixelY};
        ASSERT_TRUE(probeShadowTerms(demoShadowParameters(), kPenumbraTime, demoCameraView(), pixel,
                                     &probe));
        ASSERT_TRUE(probe.surface);
        EXPECT_NEAR(probe.visibility, ground.value, 1.0 / 255.0);

        double texelX = 0, texelY = 0;
        ASSERT_TRUE(shadowMapTexelOf(ground.point, kPenumbraTime, &texelX, &texelY));
        // The filter mixes the 2 x 2 texels round the point; its place is known to a fraction
        // of a texel, so the 3 x 3 round the nearest take in either choice.
        const std::vector<float> moments = blurredMoments();
        const int centreX = static_cast<int>(std::floor(texelX));
        const int centreY = static_cast<int>(std::floor(texelY));
        Span mean, second;
        for (int y = centreY - 1; y <= centreY + 1; ++y) {
            for (int x = centreX - 1; x <= centreX + 1; ++x) {
                const float* texel = &moments[3 * (static_cast<size_t>(y) * kShadowMapWidth + x)];
                mean.take(texel[0]);
                second.take(texel[1]);
            }
        }
        // A penumbra's texels differ: the test would say nothing where they did not.
        ASSERT_GT(mean.high - mean.low, 1e-4);
        const double secondMoment = probe.variance + static_cast<double>(probe.mean) * probe.mean;
        EXPECT_GE(probe.mean, mean.low - 1e-6);
        EXPECT_LE(probe.mean, mean.high + 1e-6);
        EXPECT_GE(secondMoment, second.low - 1e-6);
        EXPECT_LE(secondMoment, second.high + 1e-6);

        const double distance = probe.depth - probe.mean;
        ASSERT_GT(distance, 0.0) << "a penumbra point lies behind the mean depth";
        const double chebyshev = probe.variance / (probe.variance + distance * distance);
        EXPECT_NEAR(probe.chebyshev, chebyshev, 1e-4 * chebyshev);
        // The light's depth of the point, over the far plane.
        EXPECT_NEAR(probe.depth, lightDepthOf(ground.point, kPenumbraTime) / kLightFarPlane, 1e-4);
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

}  // namespace
