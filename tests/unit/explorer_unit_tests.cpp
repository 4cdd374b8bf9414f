// The explorer's pieces that need no window: the light's clock, the orbiting camera fitted to
// the window, the frame rate, the table of keys and the names of the saves.

#include "explore/explorer_keys.h"
#include "explore/frame_rate.h"
#include "explore/light_clock.h"
#include "explore/saved_file.h"
#include "settings/orbit_camera.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "scene/viewpoints.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The light goes once round in 4 pi seconds.
constexpr double kTurnMilliseconds = 4000.0 * kPi;

TEST(LightClock, RunsWithTheProgramsClockUntilPausedAndResumesWithoutAJump) {
    LightClock clock;
    clock.anchorReading = 1000;
    EXPECT_EQ(lightTime(clock, 1000), 0);
    EXPECT_EQ(lightTime(clock, 1750), 750);

    pauseOrResume(&clock, 1750);
    EXPECT_TRUE(clock.paused);
    EXPECT_EQ(lightTime(clock, 1750), 750);
    EXPECT_EQ(lightTime(clock, 9000), 750);

    pauseOrResume(&clock, 9000);
    EXPECT_FALSE(clock.paused);
    EXPECT_EQ(lightTime(clock, 9000), 750);
    EXPECT_EQ(lightTime(clock, 9016), 766);
}

// The light's place at a time, to compare times that stand for one place.
double angleAt(std::int64_t milliseconds) {
    return std::atan2(lightCircleZ(milliseconds), lightCircleX(milliseconds));
}

// Times are the demo's clock, as velmora-snapshot --time takes it: running, the start and the
// program's time since, to the millisecond, past one turn too; stepped, never below 0 and at
// the light's place so many 48ths of its turn on, to well within a millisecond's travel.
TEST(LightClock, TimesAreTheDemosClockNeverBelowZero) {
    const double millisecondRadians = 1.0 / 2000.0;
    for (const std::int64_t start : {0LL, 3100LL, 12566LL, 20000LL, 2147483647LL}) {
        SCOPED_TRACE(start);
        LightClock clock;
        clock.anchorMilliseconds = start;
        for (std::int64_t now = 0; now < 4 * 12567; now += 97) {
            EXPECT_EQ(lightTime(clock, now), start + now);
        }
        LightClock paused = clock;
        pauseOrResume(&paused, 0);
        EXPECT_EQ(lightTime(paused, 0), start);
        int steps = 0;
        for (int step = 0; step < 100; ++step) {
            const int by = step % 3 == 0 ? 1 : -1;
            steps += by;
            stepLight(&paused, by, 0);
            const std::int64_t t = lightTime(paused, 0);
            EXPECT_GE(t, 0);
            EXPECT_NEAR(std::remainder(angleAt(t) - angleAt(start) - steps * 2 * kPi / 48, 2 * kPi),
                        0.0, millisecondRadians)
                << step;
        }
    }
    // Past the end of the turn the clock goes on.
    LightClock late;
    late.anchorMilliseconds = 12000;
    EXPECT_EQ(lightTime(late, 567), 12567);
    EXPECT_EQ(lightTime(late, 8000), 20000);
}

TEST(LightClock, StepsAFortyEighthOfTheTurnFromWhereTheLightStands) {
    const std::int64_t step = std::llround(kTurnMilliseconds / 48);
    // A running light is paused where it stands, then stepped.
    LightClock clock;
    clock.anchorMilliseconds = 3100;
    stepLight(&clock, 1, 500);
    EXPECT_TRUE(clock.paused);
    EXPECT_EQ(lightTime(clock, 9000), 3600 + step);
    stepLight(&clock, -2, 9000);
    EXPECT_EQ(lightTime(clock, 9000), 3600 - step);

    // Twelve steps are a quarter turn: from (50, 0) to (0, 50).
    LightClock quarter;
    pauseOrResume(&quarter, 0);
    stepLight(&quarter, 12, 0);
    const std::int64_t t = lightTime(quarter, 0);
    EXPECT_NEAR(lightCircleX(t), 0.0, 0.03);
    EXPECT_NEAR(lightCircleZ(t), 50.0, 0.03);

    // A step back from the start of the turn lands near its end.
    LightClock first;
    pauseOrResume(&first, 0);
    stepLight(&first, -1, 0);
    EXPECT_NEAR(static_cast<double>(lightTime(first, 0)), kTurnMilliseconds - step, 1.0);
}

// From any place the light stands, stepped there or paused there, whole turns of steps
// either way, or back and forth, come back to it to the millisecond.
TEST(LightClock, FortyEightStepsEitherWayReturnExactlyToTheStart) {
    struct Start {
        std::int64_t pausedAt;
        int stepsBefore;  // steps taken after the pause, before the turns
    };
    const Start starts[] = {{0, 0},     {8785, 0},  {3100, 1},  {3100, -1}, {8785, -5},
                            {8785, 23}, {12566, 0}, {12566, 1}, {0, -1},    {20000, -30}};
    for (const Start& start : starts) {
        SCOPED_TRACE(std::to_string(start.pausedAt) + " then " + std::to_string(start.stepsBefore));
        LightClock clock;
        clock.anchorMilliseconds = start.pausedAt;
        pauseOrResume(&clock, 0);
        stepLight(&clock, start.stepsBefore, 0);
        const std::int64_t from = lightTime(clock, 0);
        for (const int direction : {1, -1}) {
            for (int step = 1; step < 48; ++step) {
                stepLight(&clock, direction, 0);
                EXPECT_NE(lightTime(clock, 0), from) << step;
            }
            stepLight(&clock, direction, 0);
            EXPECT_EQ(lightTime(clock, 0), from) << direction;
        }
        // Back and forth, any number of times.
        for (const int steps : {17, -65, 48, -3, 3, 5 * 48, -48}) stepLight(&clock, steps, 0);
        EXPECT_EQ(lightTime(clock, 0), from);
        // Resumed and paused again at once, the light has not moved.
        pauseOrResume(&clock, 0);
        pauseOrResume(&clock, 0);
        EXPECT_EQ(lightTime(clock, 0), from);
    }
}

// The speed doubles and halves between 1/8 and 4 times, the light going on from where it
// stands.
TEST(LightClock, SpeedDoublesAndHalvesWithinItsLimits) {
    LightClock clock;
    EXPECT_STREQ(lightSpeedText(clock), "1");
    changeLightSpeed(&clock, 1, 1000);
    EXPECT_EQ(lightTime(clock, 1000), 1000);
    EXPECT_EQ(lightTime(clock, 1500), 2000);
    EXPECT_STREQ(lightSpeedText(clock), "2");
    for (int i = 0; i < 5; ++i) changeLightSpeed(&clock, 1, 1500);
    EXPECT_STREQ(lightSpeedText(clock), "4");
    EXPECT_EQ(lightTime(clock, 1750), 3000);

    for (int i = 0; i < 10; ++i) changeLightSpeed(&clock, -1, 1750);
    EXPECT_STREQ(lightSpeedText(clock), "1/8");
    EXPECT_EQ(lightTime(clock, 1750 + 800), 3100);

    // Paused, the light stays where it is and resumes at the new speed.
    pauseOrResume(&clock, 2550);
    changeLightSpeed(&clock, 3, 3000);
    EXPECT_STREQ(lightSpeedText(clock), "1");
    EXPECT_EQ(lightTime(clock, 4000), 3100);
    pauseOrResume(&clock, 4000);
    EXPECT_EQ(lightTime(clock, 4100), 3200);
}

TEST(OrbitCamera, TheDemosOrbitInTheDemosWindowIsTheDemosCameraPass) {
    const std::array<float, 3> eye = orbitEye(demoOrbit());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(eye[i], cameraEye[i]) << i;

    const CameraView demo = demoCameraView();
    const CameraView view = orbitCameraView(demoOrbit(), kWindowWidth, kWindowHeight);
    EXPECT_EQ(view.viewportWidth, demo.viewportWidth);
    EXPECT_EQ(view.viewportHeight, demo.viewportHeight);
    EXPECT_EQ(view.perspective.verticalFieldOfView, demo.perspective.verticalFieldOfView);
    EXPECT_EQ(view.perspective.aspect, demo.perspective.aspect);
    EXPECT_EQ(view.eye, demo.eye);
}

// The horizontal field of view's half-width as a tangent, for a perspective.
double halfWidthTangent(const Perspective& perspective) {
    return std::tan(perspective.verticalFieldOfView / 2 * kPi / 180) * perspective.aspect;
}

// Neither field of view narrows below the demo's 45 degrees by 4:3: a wide window keeps the
// vertical field, a tall one the horizontal.
TEST(OrbitCamera, FillsAWindowOfAnyAspectKeepingBothFieldsOfViewAtLeastTheDemos) {
    struct Window {
        int width, height;
        int viewportWidth, viewportHeight;
    };
    const Window windows[] = {{640, 480, 640, 480}, {1100, 600, 1100, 600}, {300, 900, 300, 900},
                              {400, 900, 400, 900}, {1024, 769, 1024, 769}, {500, 0, 500, 1},
                              {4000, 10, 4000, 10}};
    const double demoHalfWidth = halfWidthTangent(kDemoPerspective);
    for (const Window& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        const CameraView view = orbitCameraView(demoOrbit(), window.width, window.height);
        EXPECT_EQ(view.viewportWidth, window.viewportWidth);
        EXPECT_EQ(view.viewportHeight, window.viewportHeight);
        const double aspect = static_cast<double>(window.viewportWidth) / window.viewportHeight;
        EXPECT_DOUBLE_EQ(view.perspective.aspect, aspect);
        EXPECT_GE(view.perspective.verticalFieldOfView, 45.0);
        EXPECT_GE(halfWidthTangent(view.perspective), demoHalfWidth * (1 - 1e-12));
        // One of the two is the demo's.
        if (aspect >= 4.0 / 3.0) {
            EXPECT_EQ(view.perspective.verticalFieldOfView, 45.0);
        } else {
            EXPECT_NEAR(halfWidthTangent(view.perspective), demoHalfWidth, 1e-12);
        }
    }
}

double distanceBetween(const std::array<float, 3>& a, double x, double y, double z) {
    return std::sqrt((a[0] - x) * (a[0] - x) + (a[1] - y) * (a[1] - y) + (a[2] - z) * (a[2] - z));
}

// Dragged and zoomed as far as it goes every way, the camera stays above the ground, its near
// plane (5 units out) clear of every object, and the ground's square inside the view's reach.
TEST(OrbitCamera, LimitsKeepTheCameraAboveTheGroundAndTheSceneInView) {
    for (const int zoom : {100, -100}) {
        for (const int dy : {10000, -10000}) {
            for (int dx = 0; dx < 2600; dx += 100) {
                SCOPED_TRACE(std::to_string(zoom) + " " + std::to_string(dx) + " " +
                             std::to_string(dy));
                const Orbit orbit = zoomedOrbit(draggedOrbit(demoOrbit(), dx, dy), zoom);
                EXPECT_GE(orbit.distance, kOrbitNearest);
                EXPECT_LE(orbit.distance, kOrbitFarthest);
                const std::array<float, 3> eye = orbitEye(orbit);
                EXPECT_GT(eye[1], 2.0 + 1.0);
                // The sphere, radius 4, and the balls round the cubes, half-diagonal 2 sqrt 3.
                EXPECT_GT(distanceBetween(eye, 0, 3, 0), 4.0 + 5.0);
                for (const double cubeX : {0.0, -4.0, 4.0}) {
                    const double cubeY = cubeX == 0.0 ? 8.0 : 4.0;
                    EXPECT_GT(distanceBetween(eye, cubeX, cubeY, -16), 2 * std::sqrt(3.0) + 5.0);
                }
                // The far plane beyond the ground's farthest corner.
                EXPECT_LT(distanceBetween(eye, -45, 2, 55) + 1, kLightFarPlane);
                EXPECT_LT(distanceBetween(eye, 55, 2, -45) + 1, kLightFarPlane);
            }
        }
    }
}

// gluLookAt takes the view's sideways axis from the line of sight and the vertical; looking
// straight down it has none and the picture is lost. Dragged up as far as it goes, from any
// side, the camera's line of sight stays at least a degree off the vertical.
TEST(OrbitCamera, AtItsHighestTheCameraStillHasASidewaysAxis) {
    for (int dx = 0; dx < 2600; dx += 100) {
        SCOPED_TRACE(dx);
        const Orbit top = draggedOrbit(draggedOrbit(demoOrbit(), dx, 0), 0, 100000);
        EXPECT_GT(top.elevation, draggedOrbit(demoOrbit(), dx, 0).elevation);
        const std::array<float, 3> eye = orbitEye(top);
        const double forward[3] = {cameraTarget[0] - eye[0], cameraTarget[1] - eye[1],
                                   cameraTarget[2] - eye[2]};
        // forward x (0, 1, 0), over the length of forward: the sine of its angle to the
        // vertical.
        const double sideways = std::hypot(forward[2], forward[0]);
        const double along =
            std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
        EXPECT_GT(sideways / along, std::sin(kPi / 180)) << top.elevation;
    }
}

TEST(OrbitCamera, DraggingTurnsAndTiltsAndZoomingMovesAlongTheLineOfSight) {
    const Orbit start = demoOrbit();
    const Orbit turned = draggedOrbit(start, 100, 0);
    EXPECT_GT(turned.azimuth, start.azimuth);
    EXPECT_EQ(turned.elevation, start.elevation);
    EXPECT_EQ(turned.distance, start.distance);
    EXPECT_GT(draggedOrbit(start, 0, 100).elevation, start.elevation);
    EXPECT_LT(zoomedOrbit(start, 1).distance, start.distance);
    EXPECT_GT(zoomedOrbit(start, -1).distance, start.distance);
    EXPECT_EQ(zoomedOrbit(start, 1).azimuth, start.azimuth);
}

TEST(FrameRate, AveragesOverAboutHalfASecond) {
    FrameRate rate;
    // A frame every 10 ms, from 1000 ms on: the first figure comes with the frame that ends
    // half a second, and says 100.
    int figures = 0;
    for (std::int64_t now = 1000; now <= 2000; now += 10) {
        if (countFrame(&rate, now)) {
            ++figures;
            EXPECT_GE(now, 1000 + kFrameRatePeriodMilliseconds);
            EXPECT_DOUBLE_EQ(rate.framesPerSecond, 100.0);
        }
    }
    EXPECT_EQ(figures, 2);

    // Slow frames, 400 ms apart: each figure covers two of them over 800 ms.
    FrameRate slow;
    EXPECT_FALSE(countFrame(&slow, 0));
    EXPECT_FALSE(countFrame(&slow, 400));
    EXPECT_EQ(slow.framesPerSecond, 0.0);
    EXPECT_TRUE(countFrame(&slow, 800));
    EXPECT_DOUBLE_EQ(slow.framesPerSecond, 2.5);
}

// The keys a row's text shows in backticks, with "`1` to `5`" as every key between.
std::string backtickedKeys(const std::string& text) {
    std::string keys;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 3)) {
        const size_t close = text.find('`', open + 1);
        EXPECT_EQ(close, open + 2) << "a key of more than one character in " << text;
        if (close != open + 2) break;
        const char key = text[open + 1];
        if (!keys.empty() && open >= 4 && text.compare(open - 4, 4, " to ") == 0) {
            for (char between = static_cast<char>(keys.back() + 1); between < key; ++between) {
                keys += between;
            }
        }
        keys += key;
    }
    return keys;
}

// Each key the explorer takes belongs to one row, and the row's text names it: in backticks,
// or as a letter's capital, = beside +, space and Escape by name. A row no key drives is a
// mouse move's.
TEST(ExplorerKeys, EachKeyIsTakenByTheOneRowThatNamesIt) {
    std::set<char> typedSeen;
    std::set<SpecialKey> specialSeen;
    for (const ExplorerKey& row : explorerKeys()) {
        SCOPED_TRACE(row.keys);
        EXPECT_EQ(row.action == KeyAction::pointer, row.typed.empty() && row.special.empty());
        const std::string shown = backtickedKeys(row.keys);
        for (char key : shown) EXPECT_NE(row.typed.find(key), std::string::npos) << key;
        for (char key : row.typed) {
            EXPECT_TRUE(typedSeen.insert(key).second) << "a second row takes " << key;
            const bool capital =
                std::isupper(static_cast<unsigned char>(key)) &&
                shown.find(static_cast<char>(std::tolower(static_cast<unsigned char>(key)))) !=
                    std::string::npos;
            const bool named = shown.find(key) != std::string::npos || capital ||
                               (key == '=' && shown.find('+') != std::string::npos) ||
                               (key == ' ' && row.keys == "space") ||
                               (key == 27 && row.keys.rfind("Escape", 0) == 0);
            EXPECT_TRUE(named) << "the row takes " << static_cast<int>(key) << " unnamed";
            size_t place = 0;
            EXPECT_EQ(explorerKeyTyped(static_cast<unsigned char>(key), &place), &row);
            EXPECT_EQ(row.typed[place], key);
        }
        for (SpecialKey key : row.special) {
            EXPECT_TRUE(specialSeen.insert(key).second);
            size_t place = 0;
            EXPECT_EQ(explorerKeySpecial(key, &place), &row);
        }
    }
    EXPECT_EQ(specialSeen.size(), 3u) << "right, left and F1";
    size_t place = 0;
    EXPECT_EQ(explorerKeyTyped('x', &place), nullptr);
}

// The dispatch's places: the views in their keys' order, the light's step and its speed's
// halving first, the zoom farther on its last key alone.
TEST(ExplorerKeys, ARowsKeysComeInTheOrderItsActionReadsThem) {
    size_t place = 0;
    const ExplorerKey* view = explorerKeyTyped('3', &place);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->action, KeyAction::showView);
    EXPECT_EQ(place, 2u);
    const ExplorerKey* step = explorerKeySpecial(SpecialKey::right, &place);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->action, KeyAction::stepLight);
    EXPECT_EQ(place, 0u);
    const ExplorerKey* speed = explorerKeyTyped('<', &place);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->action, KeyAction::changeSpeed);
    EXPECT_EQ(place, 0u);
    const ExplorerKey* zoom = explorerKeyTyped('-', &place);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->action, KeyAction::zoom);
    EXPECT_EQ(place + 1, zoom->typed.size());
}

// A save takes the first name nothing holds, never a file, a link to nowhere or a folder of
// that name, and creates it, so that the next save goes on to the number after.
TEST(SavedFile, TakesTheFirstFreeNumberedName) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-saves-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string stem = (folder / "velmora-explore-frame-8000").string();
    std::ofstream(stem + ".png") << "an older picture";
    fs::create_symlink(folder / "nowhere.png", stem + "-2.png");
    fs::create_directory(stem + "-3.png");
    std::string name;
    std::string reason;
    ASSERT_TRUE(createSaveFile(stem, &name, &reason)) << reason;
    EXPECT_EQ(name, stem + "-4.png");
    EXPECT_TRUE(fs::is_regular_file(name));
    ASSERT_TRUE(createSaveFile(stem, &name, &reason)) << reason;
    EXPECT_EQ(name, stem + "-5.png");
    EXPECT_FALSE(fs::exists(folder / "nowhere.png"));
    EXPECT_EQ(fs::file_size(stem + ".png"), 16u);

    EXPECT_FALSE(
        createSaveFile((folder / "gone" / "velmora-explore-frame-8000").string(), &name, &reason));
    EXPECT_EQ(reason, "No such file or directory");
    fs::remove_all(folder);
}

}  // namespace
