// The explorer's window resized, made larger than the snapshot takes, and dragged out of: the
// scene where its geometry puts it, unstretched, and the explorer ending cleanly.

#include "explore_fixture.h"
#include "scene_math.h"
#include "settings/window_size.h"
#include "test_case_names.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// A drag that leaves the window and is let go outside it, then wheel clicks out there: the
// explorer goes on, and q still ends it with status 0. In the sanitizer build that status
// says that nothing leaked on the way.
TEST_F(ExploreTest, ADragOutOfTheWindowEndsCleanly) {
    start({"--time", std::to_string(kPausedTime)});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const std::string id = std::to_string(window);
    const std::string outside =
        std::to_string(kWindowWidth + kPanelColumn + 20) + " " + std::to_string(kWindowHeight + 20);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 500 400 mousedown 1 mousemove --window " + id +
                      " " + outside + " mouseup 1 click 4 click 5 click 4"),
              0);
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0) << explorer.output;
}

// Whether the pixel shows the white clear, where the camera sees past the ground.
bool isSky(const RgbPicture& picture, int x, int y) {
    const unsigned char* rgb = &picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)];
    return rgb[0] >= 250 && rgb[1] >= 250 && rgb[2] >= 250;
}

// What the camera sees through pixel (x, y) of a window of that size, if every ray within two
// pixels of it sees the same: the sky, the ground or an object, with the objects grown by half
// a unit for the sky and the ground and shrunk by as much for themselves; nothing otherwise.
enum class Clearly { sky, ground, object, unsure };
Clearly clearlySeen(int x, int y, int width, int height) {
    FirstHit seen = FirstHit::ground;
    for (int dy = -2; dy <= 2; dy += 2) {
        for (int dx = -2; dx <= 2; dx += 2) {
            const Vec3 ray = cameraRayThrough(x + dx, y + dy, width, height);
            Vec3 hit{};
            FirstHit here = firstHitAlong(ray, 0.5, &hit);
            if (here == FirstHit::object && firstHitAlong(ray, -0.5, &hit) != FirstHit::object) {
                return Clearly::unsure;
            }
            const bool first = dx == -2 && dy == -2;
            if (!first && here != seen) return Clearly::unsure;
            seen = here;
        }
    }
    if (seen == FirstHit::object) return Clearly::object;
    return seen == FirstHit::nothing ? Clearly::sky : Clearly::ground;
}

// The corners of the boxes round the cubes and the sphere.
std::vector<Vec3> objectCorners() {
    struct Box {
        Vec3 centre;
        double half;
    };
    const Box boxes[] = {{{0, 8, -16}, 2}, {{-4, 4, -16}, 2}, {{4, 4, -16}, 2}, {{0, 3, 0}, 4}};
    std::vector<Vec3> corners;
    for (const Box& box : boxes) {
        for (int corner = 0; corner < 8; ++corner) {
            corners.push_back(box.centre + box.half * Vec3{corner & 1 ? 1.0 : -1.0,
                                                           corner & 2 ? 1.0 : -1.0,
                                                           corner & 4 ? 1.0 : -1.0});
        }
    }
    return corners;
}

// A resized window is filled with the scene at the window's own aspect, neither field of view
// narrower than the demo's: the sky, the ground and the objects fall where the geometry puts
// them for that window, across all of it, and in a tall window, narrower than 4:3, every
// object stays whole in view. A picture cropped to the old size, or stretched, or a tall
// window that keeps the vertical field, puts the ground's far edge elsewhere. A map view is
// scaled to fit, its aspect kept.
TEST_F(ExploreTest, AResizedWindowShowsTheWholeSceneUnstretched) {
    start({"--time", std::to_string(kPausedTime), "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const struct { int width, height; } sizes[] = {{640, 480}, {1100, 600}, {400, 900}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_EQ(xdotool("windowsize --sync " + std::to_string(window) + " " +
                          std::to_string(size.width) + " " + std::to_string(size.height)),
                  0);
        // Grabs of the new size until two in a row agree: the paused frame drawn for it.
        RgbPicture previous;
        const RgbPicture picture = grabUntil([&](const RgbPicture& p) {
            const bool settled = p.width == size.width && p.height == size.height &&
                                 differingPixels(p, previous) == 0;
            previous = p;
            return settled;
        });
        ASSERT_EQ(picture.width, size.width);
        ASSERT_EQ(picture.height, size.height);
        for (const Vec3& corner : objectCorners()) {
            double x = 0;
            double y = 0;
            EXPECT_TRUE(windowPixelOf(corner, size.width, size.height, &x, &y))
                << corner.x << ", " << corner.y << ", " << corner.z;
        }
        int sky = 0;
        int ground = 0;
        int objects = 0;
        for (int y = 2; y < size.height - 2; y += 6) {
            for (int x = 2; x < size.width - 2; x += 6) {
                const Clearly seen = clearlySeen(x, y, size.width, size.height);
                if (seen == Clearly::unsure) continue;
                seen == Clearly::sky ? ++sky : seen == Clearly::ground ? ++ground : ++objects;
                EXPECT_EQ(isSky(picture, x, y), seen == Clearly::sky) << x << ", " << y;
            }
        }
        EXPECT_GT(sky, 100);
        EXPECT_GT(ground, 1000);
        EXPECT_GT(objects, 20);
    }

    // A map view in the wide window: the texels scaled by the one factor that fits the map's
    // height, each pixel the texel under its centre, between margins of one colour that no
    // grey of the map has.
    press("2");
    waitForTitle("moments");
    const RgbPicture map = snapshot({"--time", std::to_string(kPausedTime), "--view", "moments"});
    ASSERT_EQ(map.width, kShadowMapWidth);
    ASSERT_EQ(map.height, kShadowMapHeight);
    ASSERT_EQ(xdotool("windowsize --sync " + std::to_string(window) + " 1100 600"), 0);
    const auto& wide = sizes[1];
    const double scale = static_cast<double>(wide.height) / map.height;
    const int left = (wide.width - static_cast<int>(std::lround(map.width * scale))) / 2;
    const auto misplaced = [&](const RgbPicture& shown) {
        if (shown.width != wide.width || shown.height != wide.height) return size_t{1};
        size_t count = 0;
        const unsigned char* margin = &shown.rgb[0];
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const unsigned char* rgb =
                    &shown.rgb[3 * (static_cast<size_t>(y) * shown.width + x)];
                const double texelX = (x - left + 0.5) / scale;
                const double texelY = (y + 0.5) / scale;
                if (texelX < 0 || texelX >= map.width) {
                    count += !std::equal(rgb, rgb + 3, margin);
                    continue;
                }
                // A pixel centre on a texel's edge may take either texel.
                const double edgeX = texelX - std::floor(texelX);
                const double edgeY = texelY - std::floor(texelY);
                if (edgeX < 0.01 || edgeX > 0.99 || edgeY < 0.01 || edgeY > 0.99) continue;
                const unsigned char* texel = &map.rgb[3 * (static_cast<size_t>(texelY) * map.width +
                                                           static_cast<size_t>(texelX))];
                count += !std::equal(rgb, rgb + 3, texel);
            }
        }
        return count + (margin[0] == margin[2]);
    };
    const RgbPicture shown = grabUntil([&](const RgbPicture& p) { return misplaced(p) == 0; });
    EXPECT_EQ(misplaced(shown), 0u);
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

struct OversizedWindow {
    const char* what;
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const OversizedWindow& size) {
    return out << size.what;
}

const OversizedWindow kOversizedWindows[] = {
    {"wider than the snapshot takes", kLargestWindowSide + 808, 600},
    {"taller than the snapshot takes", 700, kLargestWindowSide + 808},
};

struct ExploreOversizedTest : ExploreTest, testing::WithParamInterface<OversizedWindow> {};

// The window is kept to the largest side, the picture p saves is that size, and the command it
// prints draws it again with the snapshot, status 0.
TEST_P(ExploreOversizedTest, IsKeptToTheSnapshotsLargestSideAndItsCommandRuns) {
    const OversizedWindow& size = GetParam();
    const int width = std::min(size.width, kLargestWindowSide);
    const int height = std::min(size.height, kLargestWindowSide);
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const std::string id = std::to_string(window);
    ASSERT_EQ(xdotool("windowsize " + id + " " + std::to_string(size.width) + " " +
                      std::to_string(size.height)),
              0);
    const std::string kept =
        "Geometry: " + std::to_string(width) + "x" + std::to_string(height) + "\n";
    const auto started = std::chrono::steady_clock::now();
    std::string geometry;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        geometry = commandOutput("xdotool getwindowgeometry " + id);
    } while (geometry.find(kept) == std::string::npos && secondsSince(started) < kShowTimeout);
    EXPECT_NE(geometry.find(kept), std::string::npos) << geometry;
    press("p");
    const std::string name = "velmora-explore-frame-" + time + ".png";
    std::string command;
    const RgbPicture redrawn = runPrintedCommand(*this, name, &command);
    const std::string sizeOption = "--size " + std::to_string(width) + "x" + std::to_string(height);
    EXPECT_NE(command.find(sizeOption), std::string::npos) << command;
    EXPECT_EQ(redrawn.width, width);
    EXPECT_EQ(redrawn.height, height);
    const RgbPicture saved = savedPicture(*this, name);
    EXPECT_EQ(saved.width, width);
    EXPECT_EQ(saved.height, height);
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Explorer, ExploreOversizedTest, testing::ValuesIn(kOversizedWindows),
                         caseName<OversizedWindow>);

}  // namespace
