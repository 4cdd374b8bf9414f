#include "gl_test_window.h"
#include "scene_math.h"

#include "gpu/gpu.h"
#include "scene/scene.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Matrix = std::array<double, 16>;

Matrix currentMatrix(GLenum which) {
    Matrix m{};
    glGetDoublev(which, m.data());
    return m;
}

// What the shadow unit's texture matrix does to a world point, after division by w.
Vec3 lightMapCoordinates(Vec3 world) {
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    const Matrix m = currentMatrix(GL_TEXTURE_MATRIX);
    const double in[4] = {world.x, world.y, world.z, 1.0};
    double out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) out[row] += m[col * 4 + row] * in[col];
    }
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(Frame, LeavesNoGlError) {
    while (glGetError() != GL_NO_ERROR) {
    }
    drawFramesAt(1234, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Frame, DrawingTheSceneRestoresBothMatrices) {
    drawFramesAt(0);
    glEntryPoints.glUseProgramObjectARB(0);
    setPerspectiveView(1, 2, 3, 4, 5, 6);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + kShadowUnit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glRotated(30, 1, 2, 3);
    glTranslated(7, -8, 9);
    glMatrixMode(GL_MODELVIEW);
    const Matrix modelview = currentMatrix(GL_MODELVIEW_MATRIX);
    const Matrix texture = currentMatrix(GL_TEXTURE_MATRIX);

    for (int call = 0; call < 2; ++call) {
        drawSceneGeometry();
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0_ARB + kShadowUnit);
        EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), modelview);
        EXPECT_EQ(currentMatrix(GL_TEXTURE_MATRIX), texture);
    }
}

TEST(Frame, ShadowUnitMapsTheLightsTargetToTheMapsCentre) {
    for (int elapsed : {0, 2500, 9000}) {
        SCOPED_TRACE(elapsed);
        drawFramesAt(elapsed);
        const Vec3 centre = lightMapCoordinates({0, 0, -5});
        EXPECT_NEAR(centre.x, 0.5, 1e-6);
        EXPECT_NEAR(centre.y, 0.5, 1e-6);
        // The light itself stands where the map was made from.
        const Vec3 light = lightPositionAt(elapsed);
        EXPECT_NEAR(lightPosition[0], light.x, 1e-4);
        EXPECT_NEAR(lightPosition[2], light.z, 1e-4);
    }
}

// Probes on a grid: white where the camera's rays meet nothing, the ground's grey where they
// meet the ground, and the objects' lighter grey where they meet a cube or the sphere.
TEST(Frame, WhiteBackgroundGreyGroundAndObjects) {
    // At 7.4 s the light stands behind the camera, on the side of the objects it sees.
    drawFramesAt(7400);
    const Picture picture = readWindowPicture();
    int sky = 0;
    int ground = 0;
    int object = 0;
    float brightestObject = 0;
    for (int y = 4; y < picture.height; y += 16) {
        for (int x = 4; x < picture.width; x += 16) {
            const float* rgb = picture.at(x, y);
            // Pixels close to an outline are left out: the rays through their neighbours,
            // and with every object grown and shrunk, must all meet the same thing.
            Vec3 hit{};
            const FirstHit widened = firstHitAlong(cameraRayThrough(x, y), 0.5, &hit);
            bool clear = firstHitAlong(cameraRayThrough(x, y), -0.5, &hit) == widened;
            for (int dx : {-2, 2}) {
                for (int dy : {-2, 2}) {
                    clear = clear &&
                            firstHitAlong(cameraRayThrough(x + dx, y + dy), 0, &hit) == widened;
                }
            }
            if (!clear) continue;
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            if (widened == FirstHit::nothing) {
                ++sky;
                for (int c = 0; c < 3; ++c) ASSERT_GE(rgb[c], 1.0f - 1.0f / 255);
                continue;
            }
            EXPECT_NEAR(rgb[0], rgb[1], 2.0f / 255);
            EXPECT_NEAR(rgb[1], rgb[2], 2.0f / 255);
            if (widened == FirstHit::ground) {
                ++ground;
                ASSERT_LT(rgb[0], 0.5f);  // never near white, lit or not
            } else {
                ++object;
                brightestObject = std::max(brightestObject, rgb[0]);
            }
        }
    }
    EXPECT_GT(sky, 100);
    EXPECT_GT(ground, 1000);
    EXPECT_GT(object, 20);
    // The lit sides of the objects are brighter than the ground's grey can be.
    EXPECT_GT(brightestObject, 0.6f);
}

}  // namespace
