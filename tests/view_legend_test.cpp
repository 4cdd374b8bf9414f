// The legend the explorer's panel shows for each view, as the pipeline views write it after a
// frame: for the moment views, the depth range their greys span is the scene's in that frame.

#include "gl_test_window.h"

#include "pipeline_views/pipeline_views.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/spot_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The scene's nearest and farthest depths in world units, from the light pass's moments before
// the blur: past the spot ring, which lies 5.1 units out while no part of the scene inside the
// spot comes nearer than some 19, and short of the far plane, where the light saw nothing.
struct WorldRange {
    double nearest = 0;
    double farthest = 0;
};

WorldRange sceneRangeOfTheMap() {
    std::vector<float> texels(3 * kShadowMapWidth * kShadowMapHeight);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, renderResources.demoTargets.momentTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    WorldRange range{kLightFarPlane, 0};
    for (size_t i = 0; i < texels.size(); i += 3) {
        const double units = texels[i] * static_cast<double>(kLightFarPlane);
        if (units < 2 * kSpotMaskDepth || units > kLightFarPlane - 1) continue;
        range.nearest = std::min(range.nearest, units);
        range.farthest = std::max(range.farthest, units);
    }
    return range;
}

// The two depths the legend says the greys span, "... A to B units from the light ...".
WorldRange rangeInLegend(const std::string& legend) {
    WorldRange range{-1, -1};
    const std::string before = "in this frame, ";
    const size_t at = legend.find(before);
    if (at != std::string::npos) {
        std::sscanf(legend.c_str() + at + before.size(), "%lf to %lf", &range.nearest,
                    &range.farthest);
    }
    return range;
}

// After the moments view is drawn, its legend names the depths that frame's light pass saw,
// to the tenth of a unit it prints: at 3.1 s and at 8 s they differ, the light standing
// elsewhere, so a range kept from another frame, or a fixed one, reads wrong.
TEST(ViewLegend, GivesTheMomentViewsTheScenesDepthRangeOfTheFrame) {
    ASSERT_TRUE(preparePipelineViews("velmora_gl_tests"));
    std::vector<WorldRange> seen;
    for (const int elapsed : {3100, 8000, 3100}) {
        SCOPED_TRACE(testing::Message() << "at " << elapsed << " ms");
        drawPipelineViewUnswapped(PipelineView::moments, demoShadowParameters(), elapsed,
                                  demoCameraView());
        const std::string legend = pipelineViewLegend(PipelineView::moments);
        const WorldRange said = rangeInLegend(legend);
        // The moments view leaves the map unblurred, as the light pass wrote it.
        const WorldRange map = sceneRangeOfTheMap();
        EXPECT_NEAR(said.nearest, map.nearest, 0.051) << legend;
        EXPECT_NEAR(said.farthest, map.farthest, 0.051) << legend;
        seen.push_back(said);
    }
    EXPECT_GT(std::abs(seen[0].farthest - seen[1].farthest), 1.0);
    drawFramesAt(3100);
}

// Every view has a paragraph of its own.
TEST(ViewLegend, SaysWhatEachViewShows) {
    ASSERT_TRUE(preparePipelineViews("velmora_gl_tests"));
    drawPipelineViewUnswapped(PipelineView::moments, demoShadowParameters(), 3100,
                              demoCameraView());
    std::vector<std::string> legends;
    for (PipelineView view : kPipelineViews) {
        const std::string legend = pipelineViewLegend(view);
        EXPECT_GT(legend.size(), 100u) << pipelineViewName(view);
        EXPECT_EQ(std::count(legends.begin(), legends.end(), legend), 0) << legend;
        legends.push_back(legend);
    }
}

}  // namespace
