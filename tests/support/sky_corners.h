#pragma once

// The frame's top corners, where the camera's rays pass over the far edge of the ground:
// the window's white clear shows there.

#include "output/png_file.h"
#include "scene_math.h"

#include <gtest/gtest.h>

#include <cstddef>

inline void expectSkyCornersWhite(const RgbPicture& picture) {
    for (const int x : {0, picture.width - 1}) {
        const int y = picture.height - 1;
        Vec3 hit{};
        ASSERT_EQ(firstHitAlong(cameraRayThrough(x, y), 0.0, &hit), FirstHit::nothing);
        const unsigned char* rgb =
            &picture.rgb[3 * (static_cast<std::size_t>(y) * picture.width + x)];
        EXPECT_TRUE(rgb[0] >= 250 && rgb[1] >= 250 && rgb[2] >= 250)
            << x << ", " << y << ": " << int{rgb[0]} << " " << int{rgb[1]} << " " << int{rgb[2]};
    }
}
