// velmora-explore driven as a user drives it: real keys and mouse events through xdotool,
// its window grabbed with velmora-screenshot and compared with velmora-snapshot's pictures
// of the same moment, and with what the scene's geometry puts in a resized window.

#include "explore/explorer_keys.h"
#include "output/png_file.h"
#include "pipeline_views/view_layout.h"
#include "program_runner.h"
#include "scene_math.h"
#include "settings/shadow_parameters.h"
#include "settings/window_size.h"
#include "test_case_names.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kRunTimeout = 60.0;
// Start-up compiles the shaders on the CPU, slower still in the sanitizer build.
constexpr double kWindowTimeout = 30.0;
// How long a key or a resize may take to show in the window.
constexpr double kShowTimeout = 15.0;

// The panel's column beside the scene, in pixels.
constexpr int kPanelColumn = 340;

// A paused light at a time when the cubes' and the sphere's shadows fall across the view.
constexpr int kPausedTime = 3100;
// The light's turn: 4 pi seconds.
constexpr double kTurnMilliseconds = 4000.0 * 3.14159265358979323846;
// One step of the arrow keys: 1/48 of the light's turn, to the nearest millisecond.
const int kStepMilliseconds = static_cast<int>(std::lround(kTurnMilliseconds / 48.0));

// A time on the demo's clock to the nearest millisecond, one before 0 put whole turns on.
int onTheClock(double milliseconds) {
    if (milliseconds < 0) {
        milliseconds += std::ceil(-milliseconds / kTurnMilliseconds) * kTurnMilliseconds;
    }
    return static_cast<int>(std::lround(milliseconds));
}

// The time of the light's place steps of 1/48 of its turn from a time on the demo's clock, by
// the steps to that place nearest to it, from 24 back to 23 on: whole turns of steps leave the
// time as it is.
int steppedOnTheClock(int milliseconds, int steps) {
    steps = ((steps % 48) + 48 + 24) % 48 - 24;
    if (steps == 0) return milliseconds;
    return onTheClock(milliseconds + steps * kTurnMilliseconds / 48.0);
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

int xdotool(const std::string& arguments) {
    const int status = std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the title says of the light at a time: seconds to the millisecond.
std::string lightAtText(int milliseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "light at %.3f s", milliseconds / 1000.0);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pixels that differ between two pictures of one size; all of them if the sizes differ.
size_t differingPixels(const RgbPicture& a, const RgbPicture& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
            ++differing;
        }
    }
    return differing;
}

// A map's texels scaled up by a whole factor, nearest-neighbour.
RgbPicture scaledUp(const RgbPicture& map, int factor) {
    RgbPicture scaled;
    scaled.width = map.width * factor;
    scaled.height = map.height * factor;
    scaled.rgb.resize(3 * static_cast<size_t>(scaled.width) * scaled.height);
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                scaled.rgb[3 * (static_cast<size_t>(y) * scaled.width + x) + c] =
                    map.rgb[3 * (static_cast<size_t>(y / factor) * map.width + x / factor) + c];
            }
        }
    }
    return scaled;
}

// The views, the keys that show them, and whether they show the shadow map, whose texels the
// window shows as 2 x 2 pixels each.
struct ViewKey {
    const char* key;
    const char* view;
    bool map;
};
constexpr ViewKey kViewKeys[] = {{"1", "frame", false},
                                 {"5", "visibility", false},
                                 {"2", "moments", true},
                                 {"3", "blurred", true},
                                 {"4", "variance", true}};

// What the window shows of a view, from the snapshot of it.
RgbPicture shownAs(const ViewKey& view, const RgbPicture& snapshotted) {
    return view.map ? scaledUp(snapshotted, 2) : snapshotted;
}

// The title's figures: the light's time in seconds, and the frames per second; -1 if the
// title has none.
double lightInTitle(const std::string& title) {
    const size_t at = title.find("light at ");
    if (at == std::string::npos) return -1;
    return std::strtod(title.c_str() + at + 9, nullptr);
}

double framesPerSecondInTitle(const std::string& title) {
    const size_t end = title.find(" fps, ");
    const size_t start = title.rfind(", ", end);
    if (end == std::string::npos || start == std::string::npos) return -1;
    char* parsed = nullptr;
    const double figure = std::strtod(title.c_str() + start + 2, &parsed);
    return parsed == title.c_str() + end ? figure : -1;
}

// The scene at the window's lower-left corner, width pixels wide: the window's height is the
// scene's, so its rows are the window's.
RgbPicture sceneOf(const RgbPicture& window, int width) {
    RgbPicture scene;
    scene.width = std::min(width, window.width);
    scene.height = window.height;
    for (int y = 0; y < window.height; ++y) {
        const auto row = window.rgb.begin() + 3 * static_cast<std::ptrdiff_t>(y) * window.width;
        scene.rgb.insert(scene.rgb.end(), row, row + 3 * scene.width);
    }
    return scene;
}

struct ExploreTest : testing::Test {
    std::string folder = makeScratchFolder();
    RunningProgram explorer;
    unsigned long window = 0;
    int grabs = 0;

    ExploreTest() { copyShaderFiles(folder); }
    ~ExploreTest() override {
        killProgram(explorer);
        removeScratchFolder(folder);
    }

    // In the test's folder or another; with standard error in explorer.output as well.
    void start(const std::vector<std::string>& args, const std::string& in = "",
               bool errorsToo = false) {
        const std::string program = buildFolder() + "/velmora-explore";
        std::vector<std::string> all = args;
        if (errorsToo) all.insert(all.begin(), {"-c", "exec \"$0\" \"$@\" 2>&1", program});
        explorer = startProgram(errorsToo ? "/bin/sh" : program, all, in.empty() ? folder : in);
        // By its process: the window of the test before may still be closing.
        const auto started = std::chrono::steady_clock::now();
        do {
            const std::string ids =
                commandOutput("xdotool search --onlyvisible --pid " + std::to_string(explorer.pid) +
                              " --name '^Velmora explorer: ' 2>/dev/null");
            window = std::strtoul(ids.c_str(), nullptr, 10);
            if (window != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (secondsSince(started) < kWindowTimeout);
        ASSERT_NE(window, 0u) << explorer.output;
    }

    std::string title() {
        std::string name = commandOutput("xdotool getwindowname " + std::to_string(window));
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    // The title once it holds text; the title is set after the frame it describes is shown.
    std::string waitForTitle(const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        std::string shown;
        do {
            shown = title();
            if (shown.find(text) != std::string::npos) return shown;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (secondsSince(start) < kShowTimeout);
        ADD_FAILURE() << "the title never showed '" << text << "'; it shows '" << shown << "'";
        return shown;
    }

    RgbPicture grab() {
        const std::string name = "grab" + std::to_string(grabs++) + ".png";
        std::string output;
        EXPECT_EQ(runProgram(buildFolder() + "/velmora-screenshot", {std::to_string(window), name},
                             folder, &output, kRunTimeout),
                  0)
            << output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + name, &picture, &reason)) << reason;
        return picture;
    }

    // Grabs the window until done says the picture is there, for up to kShowTimeout; the
    // last grab either way.
    RgbPicture grabUntil(const std::function<bool(const RgbPicture&)>& done) {
        const auto start = std::chrono::steady_clock::now();
        RgbPicture picture;
        do {
            picture = grab();
            if (done(picture)) return picture;
        } while (secondsSince(start) < kShowTimeout);
        return picture;
    }

    void expectShown(const RgbPicture& expected, const std::string& what) {
        const RgbPicture shown =
            grabUntil([&](const RgbPicture& p) { return differingPixels(p, expected) == 0; });
        EXPECT_EQ(differingPixels(shown, expected), 0u)
            << what << ": the window shows " << shown.width << " x " << shown.height;
    }

    void press(const std::string& key) { ASSERT_EQ(pressKey(window, key), 0) << key << ending(); }

    // How the explorer ended, for a failure that finds its window gone.
    std::string ending() {
        const int status = waitForExit(explorer, 1.0);
        if (explorer.pid > 0) return ", the explorer still running";
        if (explorer.endSignal != 0) {
            return ", the explorer ended by signal " + std::to_string(explorer.endSignal);
        }
        return ", the explorer ended with status " + std::to_string(status);
    }

    // The key pressed times times in a row.
    void pressTimes(const std::string& key, int times) {
        ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(window) + " key --repeat " +
                          std::to_string(times) + " --delay 10 " + key),
                  0)
            << key;
    }

    RgbPicture snapshot(const std::vector<std::string>& args) {
        const std::string name = "snapshot" + std::to_string(grabs++) + ".png";
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--out", name});
        std::string output;
        EXPECT_EQ(
            runProgram(buildFolder() + "/velmora-snapshot", all, folder, &output, kRunTimeout), 0)
            << output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + name, &picture, &reason)) << reason;
        return picture;
    }
};

// With the light paused the explorer draws what the snapshot saves for that moment, through
// the same passes at the same light time: to the bit, for the frame and the visibility view
// alike. The map views show the snapshot's 512 x 384 texels each as 2 x 2 pixels. The arrow
// key moves the light a 48th of its circle on, and the bound key switches the shader's bound,
// each to the snapshot of that time and bound; a drag, a key and the wheel move the camera and
// r brings it back. --no-panel starts it without the panel over the scene.
TEST_F(ExploreTest, PausedViewsAreTheSnapshotsOfThatMoment) {
    const std::string time = std::to_string(kPausedTime);
    const std::string stepped = std::to_string(kPausedTime + kStepMilliseconds);
    const RgbPicture frame = snapshot({"--time", time});
    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;

    const std::string shown = waitForTitle("paused");
    EXPECT_NE(shown.find("Velmora explorer: frame, " + lightAtText(kPausedTime) + ", paused, "),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("crease-free"), std::string::npos) << shown;
    EXPECT_LT(framesPerSecondInTitle(shown), 0.0) << "paused, the title gives no frame rate";
    expectShown(frame, "the frame");

    press("5");
    waitForTitle("visibility");
    expectShown(snapshot({"--time", time, "--view", "visibility"}), "the visibility view");
    for (const auto& [key, view] : {std::pair<const char*, const char*>{"2", "moments"},
                                    {"3", "blurred"},
                                    {"4", "variance"}}) {
        press(key);
        waitForTitle(view);
        const RgbPicture map = snapshot({"--time", time, "--view", view});
        ASSERT_EQ(map.width * 2, kWindowWidth);
        ASSERT_EQ(map.height * 2, kWindowHeight);
        expectShown(scaledUp(map, 2), view);
    }

    press("1");
    press("Right");
    waitForTitle(lightAtText(kPausedTime + kStepMilliseconds));
    expectShown(snapshot({"--time", stepped}), "a step on");
    press("B");
    waitForTitle("chebyshev");
    expectShown(snapshot({"--time", stepped, "--bound", "plain"}), "Chebyshev's bound alone");
    press("b");
    waitForTitle("crease-free");
    press("b");
    waitForTitle("bleed-free");
    expectShown(snapshot({"--time", stepped, "--bound", "bleed-free"}), "the bleed-free bound");
    press("B");
    waitForTitle("crease-free");
    press("Left");
    waitForTitle(lightAtText(kPausedTime));
    expectShown(frame, "a step back");

    ASSERT_EQ(
        xdotool("mousemove --window " + std::to_string(window) +
                " 500 400 mousedown 1 mousemove --window " + std::to_string(window) +
                " 560 420 mousemove --window " + std::to_string(window) + " 620 440 mouseup 1"),
        0);
    const RgbPicture turned =
        grabUntil([&](const RgbPicture& p) { return differingPixels(p, frame) > 10000; });
    EXPECT_GT(differingPixels(turned, frame), 10000u) << "the drag did not turn the view";
    press("r");
    expectShown(frame, "the reset camera");
    for (const char* zoom : {"minus", "click 4"}) {
        SCOPED_TRACE(zoom);
        if (std::string(zoom).rfind("click", 0) == 0) {
            ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window) + " 500 400 " + zoom),
                      0);
        } else {
            press(zoom);
        }
        const RgbPicture zoomed =
            grabUntil([&](const RgbPicture& p) { return differingPixels(p, frame) > 10000; });
        EXPECT_GT(differingPixels(zoomed, frame), 10000u) << "the camera did not move";
        press("r");
        expectShown(frame, "the reset camera");
    }

    press("h");
    EXPECT_TRUE(waitForOutput(explorer, explorerKeysText(), kShowTimeout)) << explorer.output;
    EXPECT_EQ(explorer.output.find("Panel at"), std::string::npos) << explorer.output;
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// A right click pins the probe: the explorer prints the line that velmora-snapshot --probe
// prints at the same paused moment and shows the frame that it saves, marker and all; a right
// click on the marker takes the probe away, and a map view, which does not show the camera's
// view, pins none.
TEST_F(ExploreTest, RightClickPrintsTheSnapshotsProbeLine) {
    const std::string time = std::to_string(kPausedTime);
    const std::string at = "600,500";
    std::string output;
    ASSERT_EQ(runProgram(buildFolder() + "/velmora-snapshot",
                         {"--time", time, "--probe", at, "--out", "probe.png"}, folder, &output,
                         kRunTimeout),
              0)
        << output;
    const size_t lineAt = output.find("probe " + at + ": d ");
    ASSERT_NE(lineAt, std::string::npos) << output;
    const std::string line = output.substr(lineAt, output.find('\n', lineAt) + 1 - lineAt);
    RgbPicture marked;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/probe.png", &marked, &reason)) << reason;
    const RgbPicture frame = snapshot({"--time", time});

    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const std::string w = std::to_string(window);
    ASSERT_EQ(xdotool("mousemove --window " + w + " 600 500 click 3"), 0);
    EXPECT_TRUE(waitForOutput(explorer, line, kShowTimeout)) << explorer.output;
    expectShown(marked, "the probe's marker");
    ASSERT_EQ(xdotool("mousemove --window " + w + " 604 497 click 3"), 0);
    EXPECT_TRUE(waitForOutput(explorer, "Probe taken away", kShowTimeout)) << explorer.output;
    expectShown(frame, "the frame without the probe");

    press("2");
    waitForTitle("moments");
    ASSERT_EQ(xdotool("mousemove --window " + w + " 600 500 click 3"), 0);
    EXPECT_TRUE(waitForOutput(explorer, "The probe reads the camera's view", kShowTimeout))
        << explorer.output;
}

// Space stops the light where it stands, the pictures staying the same across grabs, and
// starts it again from there; the title follows, with a frame rate once half a second has
// passed and none before.
TEST_F(ExploreTest, SpaceHoldsThePictureAndReleasesIt) {
    start({"--no-panel"});
    if (HasFatalFailure()) return;
    const std::string starting = waitForTitle("running");
    EXPECT_NE(framesPerSecondInTitle(starting), 0.0) << "a rate before one was timed";
    const RgbPicture first = grab();
    const RgbPicture moving =
        grabUntil([&](const RgbPicture& p) { return differingPixels(p, first) > 0; });
    EXPECT_GT(differingPixels(moving, first), 0u) << "the light does not move";

    press("space");
    const std::string paused = waitForTitle("paused");
    const double pausedAt = lightInTitle(paused);
    ASSERT_GE(pausedAt, 0.0) << paused;
    const RgbPicture held = grab();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(differingPixels(grab(), held), 0u);
    EXPECT_EQ(lightInTitle(title()), pausedAt);

    press("space");
    const std::string resumed = waitForTitle("running");
    EXPECT_GE(lightInTitle(resumed), pausedAt);
    EXPECT_LT(lightInTitle(resumed), pausedAt + kShowTimeout);
    const RgbPicture released =
        grabUntil([&](const RgbPicture& p) { return differingPixels(p, held) > 0; });
    EXPECT_GT(differingPixels(released, held), 0u) << "the light did not start again";

    const std::string shown = waitForTitle(" fps, ");
    EXPECT_GT(framesPerSecondInTitle(shown), 0.0) << shown;

    // The speed doubles and halves, from 1/8 to 4 times, the light running on.
    EXPECT_NE(shown.find("running, speed 1, "), std::string::npos) << shown;
    pressTimes("greater", 3);
    waitForTitle("running, speed 4, ");
    pressTimes("less", 6);
    waitForTitle("running, speed 1/8, ");
    pressTimes("greater", 3);
    waitForTitle("running, speed 1, ");

    // An arrow key pauses the running light, then steps it.
    press("Right");
    const std::string stepped = waitForTitle("paused");
    EXPECT_GE(lightInTitle(stepped), lightInTitle(resumed) - kTurnMilliseconds / 1000) << stepped;
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// --time is the demo's clock, as the snapshot takes it, past one turn too: 20 s is shown as
// 20.000 s and drawn as the snapshot draws 20,000 ms. 48 steps of the arrow keys, or any whole
// turns back and forth, come back to the same frame. From a time less than a step in, a step
// back goes on from the same place a turn later, never below 0.
TEST_F(ExploreTest, DrawsTheDemosClockPastATurnAndStepsBackToIt) {
    const int startTime = 20000;
    start({"--time", std::to_string(startTime), "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle(lightAtText(startTime) + ", paused");
    const RgbPicture frame = snapshot({"--time", std::to_string(startTime)});
    expectShown(frame, "20 s on the demo's clock");

    pressTimes("Left", 3);
    waitForTitle(lightAtText(steppedOnTheClock(startTime, -3)) + ", paused");
    pressTimes("Left", 45);
    waitForTitle(lightAtText(startTime) + ", paused");
    expectShown(frame, "48 steps back");
    pressTimes("Right", 48 + 5);
    waitForTitle(lightAtText(steppedOnTheClock(startTime, 5)) + ", paused");
    pressTimes("Left", 5);
    waitForTitle(lightAtText(startTime) + ", paused");
    expectShown(frame, "a turn and five steps on, and five back");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);

    const int early = 100;
    start({"--time", std::to_string(early), "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle(lightAtText(early) + ", paused");
    press("Left");
    const int wrapped = steppedOnTheClock(early, -1);
    ASSERT_GT(wrapped, early);
    const std::string shown = waitForTitle(lightAtText(wrapped) + ", paused");
    EXPECT_GE(lightInTitle(shown), 0.0) << shown;
    expectShown(snapshot({"--time", std::to_string(wrapped)}), "a step back past 0");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// --bound starts the explorer with that bound, as it does the snapshot. p saves what the
// window shows, without anything over it, as velmora-explore-<view>-<ms>.png in the working
// folder, or, a file of that name there, as velmora-explore-<view>-<ms>-2.png, the older file
// kept.
TEST_F(ExploreTest, StartsWithTheBoundGivenAndSavesTheSceneItShows) {
    const std::string time = std::to_string(kPausedTime);
    const std::string older = "velmora-explore-frame-" + time + ".png";
    const std::string frameFile = "velmora-explore-frame-" + time + "-2.png";
    writeFile(folder + "/" + older, "an older file of that name\n");
    const RgbPicture plain = snapshot({"--time", time, "--bound", "plain"});
    start({"--time", time, "--bound", "plain", "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused, speed 1, chebyshev");
    expectShown(plain, "the plain bound from the start");

    const auto savedPicture = [&](const std::string& name) {
        EXPECT_TRUE(waitForOutput(explorer, "Saved " + name + "\n", kShowTimeout))
            << explorer.output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + name, &picture, &reason)) << reason;
        return picture;
    };
    press("p");
    EXPECT_EQ(differingPixels(savedPicture(frameFile), plain), 0u) << frameFile;

    press("2");
    waitForTitle("moments");
    const RgbPicture map = snapshot({"--time", time, "--view", "moments", "--bound", "plain"});
    const RgbPicture shown = scaledUp(map, 2);
    expectShown(shown, "the moments view");
    press("p");
    const std::string mapFile = "velmora-explore-moments-" + time + ".png";
    EXPECT_EQ(differingPixels(savedPicture(mapFile), shown), 0u) << mapFile;
    EXPECT_EQ(readFile(folder + "/" + older), "an older file of that name\n");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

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

// The words of a command line, which the explorer writes with single spaces and no quotes.
std::vector<std::string> commandWords(const std::string& command) {
    std::istringstream words(command);
    std::vector<std::string> split;
    for (std::string word; words >> word;) split.push_back(word);
    return split;
}

// p prints the velmora-snapshot command that draws what it saved; this runs it in the test's
// folder, under another output name, and returns its picture, with the command in *command.
RgbPicture runPrintedCommand(ExploreTest& test, const std::string& savedName,
                             std::string* command) {
    const std::string said = "To draw it again: ";
    EXPECT_TRUE(waitForOutput(test.explorer, "--out " + savedName + "\n", kShowTimeout))
        << test.explorer.output;
    const size_t at = test.explorer.output.rfind(said);
    if (at == std::string::npos) return {};
    const size_t end = test.explorer.output.find('\n', at);
    *command = test.explorer.output.substr(at + said.size(), end - at - said.size());
    std::vector<std::string> words = commandWords(*command);
    EXPECT_FALSE(words.empty() || words[0] != "./velmora-snapshot") << *command;
    if (words.size() < 3) return {};
    words.erase(words.begin());
    words.resize(words.size() - 2);  // its own --out
    const std::string again = "again-" + savedName;
    words.insert(words.end(), {"--out", again});
    std::string output;
    EXPECT_EQ(
        runProgram(buildFolder() + "/velmora-snapshot", words, test.folder, &output, kRunTimeout),
        0)
        << *command << "\n"
        << output;
    RgbPicture picture;
    std::string reason;
    EXPECT_TRUE(readPng(test.folder + "/" + again, &picture, &reason)) << reason;
    return picture;
}

// Presses p and checks the saved picture and the printed command's against what the window
// shows.
void expectSavedAndRedrawn(ExploreTest& test, const std::string& view, int milliseconds,
                           const RgbPicture& shown, std::string* command) {
    test.press("p");
    const std::string name =
        "velmora-explore-" + view + "-" + std::to_string(milliseconds) + ".png";
    const RgbPicture redrawn = runPrintedCommand(test, name, command);
    RgbPicture saved;
    std::string reason;
    EXPECT_TRUE(readPng(test.folder + "/" + name, &saved, &reason)) << reason;
    EXPECT_EQ(differingPixels(saved, shown), 0u) << "the saved " << name;
    EXPECT_EQ(differingPixels(redrawn, shown), 0u) << *command;
}

// Keys pressed in the explorer paused at kPausedTime, what the title then says, and the
// snapshot's options that draw the same; then, after 0, what the title ends with after the
// bound's name and the snapshot's options.
struct ParameterKeys {
    const char* what;
    std::vector<std::string> keys;
    const char* title;
    std::vector<std::string> options;
    const char* view = "frame";
    const char* resetTitle = "";
    std::vector<std::string> reset = {};
};

std::ostream& operator<<(std::ostream& out, const ParameterKeys& keys) { return out << keys.what; }

// Every parameter one way or the other, a key past the end of its steps, the bound both ways
// round its list, a map view at another map size, and the split and the inset.
const ParameterKeys kParameterKeys[] = {
    {"blur 0", {"bracketleft", "bracketleft"}, "crease-free, blur 0", {"--blur", "0"}},
    {"blur 3",
     {"bracketright", "bracketright", "bracketright"},
     "crease-free, blur 3",
     {"--blur", "3"}},
    {"cut 0.3", {"C", "C"}, "crease-free, cut 0.3", {"--cut", "0.3"}},
    {"warp 0 and a key past it", {"e", "e", "e", "e", "e"}, "crease-free, warp 0", {"--warp", "0"}},
    {"warp 80", {"e"}, "crease-free, warp 80", {"--warp", "80"}},
    {"map 2048x1536 and a key past it",
     {"M", "M", "M"},
     "crease-free, map 2048x1536",
     {"--map", "2048x1536"}},
    {"map 256x192", {"m"}, "crease-free, map 256x192", {"--map", "256x192"}},
    {"crease texels 6 and a key past it",
     {"T", "T", "T"},
     "crease-free, crease-texels 6",
     {"--crease-texels", "6"}},
    {"crease units 1.25", {"u"}, "crease-free, crease-units 1.25", {"--crease-units", "1.25"}},
    {"crease bound 0.25 and a key past it",
     {"g", "G"},
     "crease-free, crease-bound 0.25",
     {"--crease-bound", "0.25"}},
    {"bound back", {"b"}, "speed 1, bleed-free", {"--bound", "bleed-free"}},
    {"bound on round the list", {"B"}, "speed 1, chebyshev", {"--bound", "chebyshev"}},
    {"blurred view of a 1024x768 map",
     {"3", "M"},
     "blurred, light",
     {"--view", "blurred", "--map", "1024x768", "--size", "1024x768"},
     "blurred",
     "",
     {"--view", "blurred", "--size", "1024x768"}},
    {"split at blur 2",
     {"bracketright", "bracketright", "v"},
     "blur 2, split",
     {"--blur", "2", "--split"},
     "frame",
     ", split",
     {"--split"}},
    {"flip to the held blur 2",
     {"bracketright", "bracketright", "j", "bracketleft", "bracketleft", "f"},
     "crease-free, flipped to held blur 2",
     {"--blur", "2"},
     "frame",
     ", flipped to held blur 2",
     {"--blur", "2"}},
    {"inset of the variance",
     {"4", "1", "i"},
     "inset variance",
     {"--inset", "variance"},
     "frame",
     ", inset variance",
     {"--inset", "variance"}},
    // The technique stays when 0 puts the parameters back.
    {"technique on",
     {"K"},
     "crease-free, esm, c 80",
     {"--technique", "esm"},
     "frame",
     ", esm, c 80",
     {"--technique", "esm"}},
    {"technique back round the list",
     {"k", "k", "k"},
     "crease-free, msm, moment bias 0.00001",
     {"--technique", "msm"},
     "frame",
     ", msm, moment bias 0.00001",
     {"--technique", "msm"}},
};

struct ExploreParametersTest : ExploreTest, testing::WithParamInterface<ParameterKeys> {};

// Paused, the explorer's keys draw the snapshot of the same parameters to the bit, p saves
// that picture and prints the command that draws it again, and 0 puts every parameter back to
// the demo's.
TEST_P(ExploreParametersTest, KeysDrawTheSnapshotOfTheirParameters) {
    const ParameterKeys& keys = GetParam();
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused, speed 1, crease-free");
    for (const std::string& key : keys.keys) press(key);
    waitForTitle(keys.title);
    std::vector<std::string> options = {"--time", time};
    options.insert(options.end(), keys.options.begin(), keys.options.end());
    const RgbPicture expected = snapshot(options);
    expectShown(expected, keys.what);
    std::string command;
    expectSavedAndRedrawn(*this, keys.view, kPausedTime, expected, &command);
    std::printf("  %s: %s\n", keys.what, command.c_str());

    // The split and the inset stay, and so does the view.
    press("0");
    const std::string tail = std::string("speed 1, crease-free") + keys.resetTitle;
    const auto started = std::chrono::steady_clock::now();
    std::string shown = title();
    while (shown.size() < tail.size() ||
           shown.compare(shown.size() - tail.size(), tail.size(), tail) != 0) {
        if (secondsSince(started) > kShowTimeout) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shown = title();
    }
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), tail.size())), tail);
    std::vector<std::string> demo = {"--time", time};
    demo.insert(demo.end(), keys.reset.begin(), keys.reset.end());
    expectShown(snapshot(demo), "the demo's parameters again");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Explorer, ExploreParametersTest, testing::ValuesIn(kParameterKeys),
                         caseName<ParameterKeys>);

// A camera dragged round and a window resized: the command p prints names the orbit and the
// size, and draws the window's picture to the bit.
TEST_F(ExploreTest, TheCommandItPrintsDrawsTheCameraAndTheWindowItShows) {
    start({"--time", std::to_string(kPausedTime), "--cut", "0.2", "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused, speed 1, crease-free, cut 0.2");
    const std::string id = std::to_string(window);
    ASSERT_EQ(xdotool("windowsize --sync " + id + " 900 640"), 0);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 400 300 mousedown 1 mousemove --window " + id +
                      " 470 330 mousemove --window " + id + " 530 350 mouseup 1"),
              0);
    press("minus");
    RgbPicture previous;
    const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
        const bool settled = p.width == 900 && p.height == 640 && differingPixels(p, previous) == 0;
        previous = p;
        return settled;
    });
    ASSERT_EQ(shown.width, 900);
    std::string command;
    expectSavedAndRedrawn(*this, "frame", kPausedTime, shown, &command);
    for (const char* named : {"--cut 0.2", "--orbit ", "--size 900x640"}) {
        EXPECT_NE(command.find(named), std::string::npos) << command;
    }
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// The snapshot's options for what the scene shows, each given to the explorer at its start: the
// explorer's scene beside its panel is the snapshot of the same options to the bit, and the
// command p prints draws it again, so that either tool's command starts the other in the same
// state.
struct StartingState {
    const char* what;
    std::vector<std::string> options;
    int sceneWidth = kWindowWidth;
    int sceneHeight = kWindowHeight;
    int time = kPausedTime;
    const char* view = "frame";
};

std::ostream& operator<<(std::ostream& out, const StartingState& state) {
    return out << state.what;
}

const StartingState kStartingStates[] = {
    {"split at blur 2", {"--split", "--blur", "2"}},
    {"orbit", {"--orbit", "30,40,80"}},
    {"size", {"--size", "800x600"}, 800, 600},
    {"probe", {"--probe", "600,500"}},
    {"light drawn", {"--show-light"}, kWindowWidth, kWindowHeight, 1000},
    {"loupe", {"--loupe", "600,500,4"}},
    {"loupe in a map view",
     {"--view", "moments", "--loupe", "100,100,8", "--size", "1024x768"},
     kWindowWidth,
     kWindowHeight,
     kPausedTime,
     "moments"},
    {"split at a seam against a held reference",
     {"--split", "--seam", "300", "--reference", "blur=2,bound=bleed-free", "--cut", "0.3"}},
    {"inset of the variance", {"--inset", "variance"}},
    {"blurred view in a scene of its own size",
     {"--view", "blurred", "--size", "700x500", "--map", "256x192"},
     700,
     500,
     kPausedTime,
     "blurred"},
    {"everything at once",
     {"--size", "900x640", "--orbit", "-20,30,60", "--split", "--show-light", "--inset", "moments",
      "--probe", "100,600", "--bound", "bleed-free"},
     900,
     640,
     1000},
};

struct ExploreStartingStateTest : ExploreTest, testing::WithParamInterface<StartingState> {};

TEST_P(ExploreStartingStateTest, StartsInTheSnapshotsState) {
    const StartingState& state = GetParam();
    const std::string time = std::to_string(state.time);
    std::vector<std::string> options = {"--time", time};
    options.insert(options.end(), state.options.begin(), state.options.end());
    const RgbPicture expected = snapshot(options);
    ASSERT_EQ(expected.width, state.sceneWidth);
    ASSERT_EQ(expected.height, state.sceneHeight);
    start(options);
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
        return p.width > state.sceneWidth &&
               differingPixels(sceneOf(p, state.sceneWidth), expected) == 0;
    });
    EXPECT_GT(shown.width, state.sceneWidth) << "no panel beside the scene";
    EXPECT_EQ(shown.height, state.sceneHeight);
    const RgbPicture scene = sceneOf(shown, state.sceneWidth);
    EXPECT_EQ(differingPixels(scene, expected), 0u) << state.what;
    std::string command;
    expectSavedAndRedrawn(*this, state.view, state.time, scene, &command);
    std::printf("  %s: %s\n", state.what, command.c_str());
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Explorer, ExploreStartingStateTest, testing::ValuesIn(kStartingStates),
                         caseName<StartingState>);

// j holds the current parameters for the split's left part, and a left drag that starts on
// the seam moves it rather than the camera: the scene is then the snapshot of that --seam and
// --reference, which p's command names and draws again; J gives the left part the demo's
// parameters back.
TEST_F(ExploreTest, TheSeamIsDraggedAndTheReferenceHeld) {
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time, "--no-panel", "--split"});
    if (HasFatalFailure()) return;
    waitForTitle("split");
    for (const char* key : {"bracketright", "bracketright", "j", "C"}) press(key);
    const std::string id = std::to_string(window);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 512 400 mousedown 1 mousemove --window " + id +
                      " 400 420 mousemove --window " + id + " 300 440 mouseup 1"),
              0);
    waitForTitle("blur 2, cut 0.2, split at 300 from held blur 2");
    const std::vector<std::string> split = {"--time", time,      "--blur", "2",  "--cut",
                                            "0.2",    "--split", "--seam", "300"};
    std::vector<std::string> held = split;
    held.insert(held.end(), {"--reference", "blur=2"});
    const RgbPicture expected = snapshot(held);
    expectShown(expected, "the seam dragged and blur 2 held");
    std::string command;
    expectSavedAndRedrawn(*this, "frame", kPausedTime, expected, &command);
    EXPECT_NE(command.find(" --seam 300 --reference blur=2"), std::string::npos) << command;
    press("J");
    expectShown(snapshot(split), "the demo's parameters left of the seam again");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// A time when the light stands in the camera's view, near the window's top edge: its marker
// is whole and its cone's lines cross the scene.
constexpr int kLightInViewTime = 1000;

// The colour the light is drawn in: an orange that neither the grey scene nor the white sky
// has.
bool isLightColour(const unsigned char* rgb) { return rgb[0] > 200 && rgb[2] < 60 && rgb[1] < 200; }

const unsigned char* pixelAt(const RgbPicture& picture, int x, int y) {
    return &picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)];
}

// The distance in pixels from (x, y) to the segment between two window points.
double distanceToSegment(double x, double y, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    const double t = lengthSquared > 0
                         ? std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.0, 1.0)
                         : 0.0;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// l draws the light over the paused frame: its marker, a square of kLightMarkerSide pixels in
// a border of one, centred where the camera sees the light's position, and its spot's cone
// as lines, each one pixel wide, on the projections of the cone's segments worked out from
// the scene's geometry; every pixel that changed lies on one of them. The command p prints
// draws it to the bit, and l again gives the frame back.
TEST_F(ExploreTest, LDrawsTheLightAndItsConeWhereTheSceneHasThem) {
    const std::string time = std::to_string(kLightInViewTime);
    const RgbPicture frame = snapshot({"--time", time});
    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    expectShown(frame, "the frame");
    press("l");
    waitForTitle("light drawn");
    const RgbPicture drawn =
        grabUntil([&](const RgbPicture& p) { return differingPixels(p, frame) > 0; });
    ASSERT_EQ(drawn.width, kWindowWidth);
    ASSERT_EQ(drawn.height, kWindowHeight);

    double lightX = 0;
    double lightY = 0;
    ASSERT_TRUE(windowPixelOf(lightPositionAt(kLightInViewTime), &lightX, &lightY));
    // The marker's pixels: those whose centres lie within half its side of the light's pixel,
    // less half a pixel for where the light falls within its pixel.
    const double markerReach = kLightMarkerSide / 2.0 - 0.5;
    int markerPixels = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (std::max(std::fabs(x + 0.5 - lightX), std::fabs(y + 0.5 - lightY)) >= markerReach) {
                continue;
            }
            ++markerPixels;
            EXPECT_TRUE(isLightColour(pixelAt(drawn, x, y))) << "the marker at " << x << ", " << y;
        }
    }
    EXPECT_GE(markerPixels, (kLightMarkerSide - 2) * (kLightMarkerSide - 2));

    struct WindowSegment {
        double x0, y0, x1, y1;
    };
    std::vector<WindowSegment> lines;
    for (const Segment& segment : spotConeSegments(kLightInViewTime)) {
        WindowSegment line{};
        ASSERT_TRUE(windowPointOf(segment.from, &line.x0, &line.y0));
        ASSERT_TRUE(windowPointOf(segment.to, &line.x1, &line.y1));
        lines.push_back(line);
    }
    // Along each line, clear of the window's edge and of the marker, a pixel of the light's
    // colour within a pixel and a half of it (a line's pixels step by whole pixels).
    int seen = 0;
    for (const WindowSegment& line : lines) {
        for (int k = 1; k < 16; ++k) {
            const double x = line.x0 + (line.x1 - line.x0) * k / 16;
            const double y = line.y0 + (line.y1 - line.y0) * k / 16;
            if (x < 3 || y < 3 || x > drawn.width - 3 || y > drawn.height - 3 ||
                std::hypot(x - lightX, y - lightY) < kLightMarkerSide) {
                continue;
            }
            ++seen;
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy) {
                for (int dx = -2; dx <= 2 && !found; ++dx) {
                    const int px = static_cast<int>(std::floor(x)) + dx;
                    const int py = static_cast<int>(std::floor(y)) + dy;
                    found = std::hypot(px + 0.5 - x, py + 0.5 - y) <= 1.5 &&
                            isLightColour(pixelAt(drawn, px, py));
                }
            }
            EXPECT_TRUE(found) << "no line near " << x << ", " << y;
        }
    }
    EXPECT_GT(seen, 100);
    // Nothing changed away from the marker and the lines.
    size_t astray = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (std::equal(pixelAt(drawn, x, y), pixelAt(drawn, x, y) + 3, pixelAt(frame, x, y))) {
                continue;
            }
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            bool near = std::max(std::fabs(cx - lightX), std::fabs(cy - lightY)) <=
                        kLightMarkerSide / 2.0 + 1.5;
            for (const WindowSegment& line : lines) {
                near = near || distanceToSegment(cx, cy, line.x0, line.y0, line.x1, line.y1) < 1.5;
            }
            astray += !near;
        }
    }
    EXPECT_EQ(astray, 0u) << "pixels changed away from the light's marker and lines";

    std::string command;
    expectSavedAndRedrawn(*this, "frame", kLightInViewTime, drawn, &command);
    EXPECT_NE(command.find(" --show-light"), std::string::npos) << command;
    press("l");
    expectShown(frame, "the frame again");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// z puts the magnifier under the pointer: a box in the scene's lower-left corner, in a black
// frame a pixel wide, that shows the pixels round the pointer 4 times as large, each the
// snapshot's pixel without the magnifier; the pointer moves it, and p's command, with --loupe,
// draws it again to the bit; z again takes it away.
TEST_F(ExploreTest, ZMagnifiesThePixelsUnderThePointer) {
    const std::string time = std::to_string(kPausedTime);
    const RgbPicture frame = snapshot({"--time", time});
    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const std::string id = std::to_string(window);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 640 500"), 0);
    press("z");
    ASSERT_EQ(xdotool("mousemove --window " + id + " 600 520"), 0);
    waitForTitle("loupe 4x at 600,520");
    const RgbPicture shown =
        grabUntil([&](const RgbPicture& p) { return differingPixels(p, frame) > 1000; });
    const LoupePlace place = loupePlace(kWindowWidth, kWindowHeight, {600, 520}, 4);
    ASSERT_GT(place.sourceSide, 10);
    size_t wrong = 0;
    for (int y = 0; y < place.boxSide; ++y) {
        for (int x = 0; x < place.boxSide; ++x) {
            const unsigned char* magnified = pixelAt(shown, place.boxLeft + x, place.boxBottom + y);
            const unsigned char* source =
                pixelAt(frame, place.sourceLeft + x / 4, place.sourceBottom + y / 4);
            wrong += !std::equal(magnified, magnified + 3, source);
        }
    }
    EXPECT_EQ(wrong, 0u) << "pixels of the box that are not the source's, 4 times as large";
    const unsigned char* corner = pixelAt(shown, place.boxLeft - 1, place.boxBottom - 1);
    EXPECT_TRUE(corner[0] == 0 && corner[1] == 0 && corner[2] == 0) << "no frame round the box";
    std::string command;
    expectSavedAndRedrawn(*this, "frame", kPausedTime, shown, &command);
    EXPECT_NE(command.find(" --loupe 600,520,4"), std::string::npos) << command;
    press("z");
    expectShown(frame, "the magnifier taken away");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// Whether a pixel is one of the difference view's colours: pure blue where the shadow term
// is lighter now, pure red where it is darker.
bool isDifferenceColour(const unsigned char* rgb) {
    return (rgb[0] == 0 && rgb[1] == 0 && rgb[2] >= 48) ||
           (rgb[1] == 0 && rgb[2] == 0 && rgb[0] >= 48);
}

// The difference view against a held blur of 2 colours exactly the pixels where the
// visibility views of the two differ, and none against the parameters themselves; the
// explorer draws what the snapshot draws, and its command names the reference.
TEST_F(ExploreTest, TheDifferenceViewColoursWhereTheHeldStateDiffers) {
    const std::string time = std::to_string(kPausedTime);
    const RgbPicture now = snapshot({"--time", time, "--view", "visibility"});
    const RgbPicture held = snapshot({"--time", time, "--view", "visibility", "--blur", "2"});
    const size_t expected = differingPixels(now, held);
    ASSERT_GT(expected, 100u);
    const RgbPicture difference =
        snapshot({"--time", time, "--view", "difference", "--reference", "blur=2"});
    // Below the labels, two lines from the top.
    constexpr int kLabelRows = 2 * 20 + 8;
    const auto coloured = [&](const RgbPicture& p, size_t* outsideLabels) {
        size_t count = 0;
        *outsideLabels = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (!isDifferenceColour(pixelAt(p, x, y))) continue;
                ++count;
                if (y < p.height - kLabelRows) ++*outsideLabels;
            }
        }
        return count;
    };
    size_t below = 0;
    coloured(difference, &below);
    size_t differingBelow = 0;
    for (int y = 0; y < now.height - kLabelRows; ++y) {
        for (int x = 0; x < now.width; ++x) {
            differingBelow +=
                !std::equal(pixelAt(now, x, y), pixelAt(now, x, y) + 3, pixelAt(held, x, y));
            if (isDifferenceColour(pixelAt(difference, x, y)) !=
                !std::equal(pixelAt(now, x, y), pixelAt(now, x, y) + 3, pixelAt(held, x, y))) {
                ADD_FAILURE() << "the pixel at " << x << ", " << y << " of the difference view";
                return;
            }
        }
    }
    EXPECT_EQ(below, differingBelow);
    size_t none = 0;
    coloured(snapshot({"--time", time, "--view", "difference"}), &none);
    EXPECT_EQ(none, 0u) << "colours against the parameters themselves";

    start({"--time", time, "--no-panel", "--view", "difference", "--reference", "blur=2"});
    if (HasFatalFailure()) return;
    waitForTitle("difference");
    expectShown(difference, "the difference view");
    std::string command;
    expectSavedAndRedrawn(*this, "difference", kPausedTime, difference, &command);
    EXPECT_NE(command.find(" --reference blur=2"), std::string::npos) << command;
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// The angle round the light circle's axis of the ground point that the pointer at (x, y), from
// the window's top-left corner, shows.
double groundAngleAt(int x, int y) {
    const Vec3 ray = cameraRayThrough(x, kWindowHeight - 1 - y);
    const Vec3 eye{-40, 20, -25};
    const Vec3 ground = eye + ((kGroundHeight - eye.y) / ray.y) * ray;
    return std::atan2(ground.z, ground.x);
}

// Shift and a left drag turn the paused light round its circle by the angle the pointer turned
// round the circle's centre on the ground, and the window shows the snapshot of that time;
// steps from there and a whole turn of them return to it. From a running light the drag
// pauses it.
TEST_F(ExploreTest, AShiftDragTurnsTheLightAsThePointerTurns) {
    start({"--time", std::to_string(kPausedTime), "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    const std::string id = std::to_string(window);
    const struct {
        int fromX, fromY, toX, toY;
    } drags[] = {{300, 600, 700, 620}, {800, 500, 200, 450}};
    int at = kPausedTime;
    for (const auto& drag : drags) {
        SCOPED_TRACE(std::to_string(drag.toX - drag.fromX) + " pixels across");
        const double turn =
            groundAngleAt(drag.toX, drag.toY) - groundAngleAt(drag.fromX, drag.fromY);
        ASSERT_GT(std::fabs(turn), 0.3);
        // The turn's milliseconds added before the time is rounded.
        at = onTheClock(at + turn * 2000.0);
        ASSERT_EQ(xdotool("mousemove --window " + id + " " + std::to_string(drag.fromX) + " " +
                          std::to_string(drag.fromY) + " keydown shift mousedown 1 mousemove " +
                          "--window " + id + " " + std::to_string((drag.fromX + drag.toX) / 2) +
                          " " + std::to_string((drag.fromY + drag.toY) / 2) +
                          " mousemove --window " + id + " " + std::to_string(drag.toX) + " " +
                          std::to_string(drag.toY) + " mouseup 1 keyup shift"),
                  0);
        waitForTitle(lightAtText(at) + ", paused");
        const RgbPicture turned = snapshot({"--time", std::to_string(at)});
        expectShown(turned, "the light turned");
        pressTimes("Left", 48);
        waitForTitle(lightAtText(at) + ", paused");
        pressTimes("Right", 3);
        waitForTitle(lightAtText(steppedOnTheClock(at, 3)) + ", paused");
        pressTimes("Left", 3);
        waitForTitle(lightAtText(at) + ", paused");
        expectShown(turned, "a turn of steps back, three on and three back");
    }

    press("space");
    waitForTitle("running");
    ASSERT_EQ(xdotool("mousemove --window " + id + " 300 600 keydown shift mousedown 1 " +
                      "mousemove --window " + id + " 500 600 mouseup 1 keyup shift"),
              0);
    waitForTitle("paused");
    // The title says paused from the press on; the drag's moves may still be drawing after it.
    // A light left running never lets the picture settle.
    RgbPicture previous;
    const RgbPicture held = grabUntil([&](const RgbPicture& p) {
        const bool settled = differingPixels(p, previous) == 0;
        previous = p;
        return settled;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(differingPixels(grab(), held), 0u) << "the drag left the light running";
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// Where the explorer said last that its panel lies, in pixels from the window's top left;
// empty before it said so.
struct PanelRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

PanelRectangle printedPanel(const std::string& output) {
    PanelRectangle panel;
    const size_t at = output.rfind("Panel at ");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "Panel at %d,%d, %d x %d pixels", &panel.left, &panel.top,
                    &panel.width, &panel.height) != 4) {
        return PanelRectangle{};
    }
    return panel;
}

bool inside(const PanelRectangle& panel, int x, int y) {
    return x >= panel.left && x < panel.left + panel.width && y >= panel.top &&
           y < panel.top + panel.height;
}

// The pixel y rows from the picture's top, as the window's coordinates count them.
const unsigned char* pixelFromTop(const RgbPicture& picture, int x, int y) {
    return &picture.rgb[3 * (static_cast<size_t>(picture.height - 1 - y) * picture.width + x)];
}

// Pixels that differ between two pictures of one size, inside the panel's rectangle or
// outside it; all of them if the sizes differ.
size_t differingPixels(const RgbPicture& a, const RgbPicture& b, const PanelRectangle& panel,
                       bool inPanel) {
    if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
    size_t differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (inside(panel, x, y) != inPanel) continue;
            const unsigned char* pixel = pixelFromTop(a, x, y);
            differing += !std::equal(pixel, pixel + 3, pixelFromTop(b, x, y));
        }
    }
    return differing;
}

// The buttons of Dear ImGui's dark style, which the panel keeps with its background made
// opaque: at rest 40 % of the button's blue over the background's grey, under the pointer
// the blue itself.
constexpr double kPanelBackground = 0.06;
constexpr double kButtonBlue[3] = {0.26, 0.59, 0.98};
constexpr double kButtonRestAlpha = 0.40;

bool isButtonColour(const unsigned char* rgb, bool hovered) {
    for (int c = 0; c < 3; ++c) {
        const double alpha = hovered ? 1.0 : kButtonRestAlpha;
        const double level = 255.0 * (alpha * kButtonBlue[c] + (1.0 - alpha) * kPanelBackground);
        if (std::abs(rgb[c] - level) > 2.0) return false;
    }
    return true;
}

// The centres of the panel's buttons as wide as the panel, from the top: rows of at least
// four fifths of the panel's width in the button's colour, which no narrower control has.
struct Point {
    int x;
    int y;
};

std::vector<Point> wideButtons(const RgbPicture& picture, const PanelRectangle& panel,
                               bool hovered) {
    std::vector<Point> centres;
    int bandTop = -1;
    int left = picture.width;
    int right = -1;
    for (int y = panel.top; y <= panel.top + panel.height && y < picture.height; ++y) {
        int count = 0;
        for (int x = panel.left; x < panel.left + panel.width && x < picture.width; ++x) {
            if (!isButtonColour(pixelFromTop(picture, x, y), hovered)) {
                continue;
            }
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const bool wide = y < panel.top + panel.height && count * 5 >= panel.width * 4;
        if (wide && bandTop < 0) bandTop = y;
        if (!wide && bandTop >= 0) {
            centres.push_back({(left + right) / 2, (bandTop + y - 1) / 2});
            bandTop = -1;
        }
        if (!wide) {
            left = picture.width;
            right = -1;
        }
    }
    return centres;
}

struct PanelTest : ExploreTest {
    PanelRectangle panel() {
        readPrintedOutput(explorer);
        return printedPanel(explorer.output);
    }

    void pointerAt(Point point) {
        ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window) + " " +
                          std::to_string(point.x) + " " + std::to_string(point.y)),
                  0);
    }

    // Moves the pointer onto a button and clicks it once the panel shows it under the
    // pointer: Dear ImGui then knows the pointer is over the panel.
    void click(Point button) {
        pointerAt(button);
        if (HasFatalFailure()) return;
        const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
            return isButtonColour(pixelFromTop(p, button.x, button.y), true);
        });
        ASSERT_TRUE(isButtonColour(pixelFromTop(shown, button.x, button.y), true))
            << "the button at " << button.x << ", " << button.y << " never showed the pointer";
        ASSERT_EQ(xdotool("click 1"), 0);
    }

    // The panel's wide buttons with the pointer off the panel, from the top, and the picture
    // they were found in.
    std::vector<Point> restingButtons(RgbPicture* shown = nullptr) {
        pointerAt({kWindowWidth - 10, kWindowHeight - 10});
        std::vector<Point> buttons;
        const RgbPicture found = grabUntil([&](const RgbPicture& p) {
            buttons = wideButtons(p, panel(), false);
            return buttons.size() == 2;
        });
        if (shown) *shown = found;
        return buttons;
    }
};

// The panel lies in a column right of the scene, as tall as the window, and the scene keeps
// the window's lower-left corner, each pixel at the window coordinates it has in the snapshot:
// in every view the scene is the snapshot's frame to the bit beside the panel, so the panel
// puts back all the GL state it changes, and p saves that scene. F1 hides the panel and the
// window shrinks to the scene, the snapshot's whole, and F1 shows it again beside it. In a
// window shorter than the panel's contents the panel keeps within the window, and scrolls.
TEST_F(PanelTest, TheSceneBesideThePanelIsTheSnapshotInEveryView) {
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    for (const ViewKey& view : kViewKeys) {
        SCOPED_TRACE(view.view);
        press(view.key);
        waitForTitle(std::string("explorer: ") + view.view);
        const RgbPicture expected = shownAs(view, snapshot({"--time", time, "--view", view.view}));
        PanelRectangle placed;
        const auto besidePanel = [&](const RgbPicture& p) {
            placed = panel();
            return p.width > kWindowWidth && p.height == kWindowHeight && placed.width > 0 &&
                   differingPixels(sceneOf(p, kWindowWidth), expected) == 0;
        };
        const RgbPicture shown = grabUntil(besidePanel);
        ASSERT_GT(shown.width, kWindowWidth) << "no column for the panel";
        EXPECT_EQ(shown.height, kWindowHeight);
        EXPECT_EQ(differingPixels(sceneOf(shown, kWindowWidth), expected), 0u)
            << "the scene beside the panel";
        EXPECT_EQ(placed.left, kWindowWidth) << explorer.output;
        EXPECT_EQ(placed.top, 0);
        EXPECT_EQ(placed.left + placed.width, shown.width);
        EXPECT_EQ(placed.height, kWindowHeight);

        press("p");
        const std::string saved = std::string("velmora-explore-") + view.view + "-" + time + ".png";
        EXPECT_TRUE(waitForOutput(explorer, "Saved " + saved + "\n", kShowTimeout))
            << explorer.output;
        RgbPicture scene;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + saved, &scene, &reason)) << reason;
        EXPECT_EQ(differingPixels(scene, expected), 0u) << saved;

        press("F1");
        expectShown(expected, "the panel hidden");
        press("F1");
        const RgbPicture again = grabUntil(besidePanel);
        EXPECT_TRUE(besidePanel(again)) << "F1 did not show the panel again beside the scene";
    }

    press("1");
    waitForTitle("explorer: frame");
    const int shortHeight = 300;
    const std::string size = std::to_string(kWindowWidth) + "x" + std::to_string(shortHeight);
    SCOPED_TRACE("a scene of " + size);
    ASSERT_EQ(
        xdotool("windowsize --sync " + std::to_string(window) + " " +
                std::to_string(kWindowWidth + kPanelColumn) + " " + std::to_string(shortHeight)),
        0);
    const RgbPicture expected = snapshot({"--time", time, "--size", size});
    PanelRectangle placed;
    const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
        placed = panel();
        return placed.height == shortHeight &&
               differingPixels(sceneOf(p, kWindowWidth), expected) == 0;
    });
    EXPECT_EQ(differingPixels(sceneOf(shown, kWindowWidth), expected), 0u);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.height, shortHeight) << "the panel runs past the window";
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// The panel leaves no GL state behind for the frames after it. In each view the light runs
// with the panel shown, drawn anew and its picture put back between; paused, with the panel
// hidden, the window is what the snapshot draws at the time the title gives, to the bit.
// Each view is checked straight after its own frames, before another view's drawing could
// set again what the panel left changed.
TEST_F(PanelTest, LeavesNothingChangedForTheFramesAfterIt) {
    start({"--time", std::to_string(kPausedTime)});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    for (const ViewKey& view : kViewKeys) {
        SCOPED_TRACE(view.view);
        press(view.key);
        waitForTitle(std::string("explorer: ") + view.view);
        press("space");
        waitForTitle("running");
        // A grab takes some frames' time, the panel's redraws and its picture among them.
        grab();
        press("space");
        const double seconds = lightInTitle(waitForTitle("paused"));
        ASSERT_GE(seconds, 0.0);
        const std::string time = std::to_string(std::lround(seconds * 1000.0));
        press("F1");
        expectShown(shownAs(view, snapshot({"--time", time, "--view", view.view})),
                    std::string("the panel hidden at ") + time + " ms");
        press("F1");
    }
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// The panel's buttons do what the keys do, and what the mouse does on the panel stays
// there: its Run and Pause button lets the light run and stops it, a drag that starts on the
// panel does not turn the scene, and its copy button prints the snapshot command of the
// frame and puts it on the X11 clipboard for another program to paste, and the command draws
// the scene the window shows beside the panel. While the light runs, the
// panel is mostly its picture put back between redraws: it stays in place, its top (the view
// and its legend) as the paused panel shows it.
TEST_F(PanelTest, ItsButtonsChangeTheStateAndItsDragsStayOffTheScene) {
    start({"--time", std::to_string(kPausedTime)});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    RgbPicture paused;
    std::vector<Point> buttons = restingButtons(&paused);
    ASSERT_EQ(buttons.size(), 2u) << "the Run and Copy buttons are not found";
    const Point run = buttons[0];
    click(run);
    if (HasFatalFailure()) return;
    waitForTitle("running");
    PanelRectangle top = panel();
    top.height = top.height * 2 / 5;
    for (int grabbed = 0; grabbed < 5; ++grabbed) {
        EXPECT_EQ(differingPixels(grab(), paused, top, true), 0u) << "grab " << grabbed;
    }
    click(run);
    if (HasFatalFailure()) return;
    waitForTitle("paused");

    // From the button, where Dear ImGui has seen the pointer, out over the scene; released
    // off the button, it is no click.
    ASSERT_EQ(
        xdotool("mousedown 1 mousemove --window " + std::to_string(window) +
                " 600 500 mousemove --window " + std::to_string(window) + " 700 550 mouseup 1"),
        0);
    buttons = restingButtons();
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[1]);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForOutput(explorer, "./velmora-snapshot --time ", kShowTimeout))
        << explorer.output;
    EXPECT_NE(title().find("paused"), std::string::npos) << title();

    // Printed by line, in one write, as it runs in the build folder.
    const size_t at = explorer.output.rfind("./velmora-snapshot --time ");
    const size_t end = explorer.output.find('\n', at);
    ASSERT_NE(end, std::string::npos) << explorer.output;
    const std::string line = explorer.output.substr(at, end - at);
    // Another program pastes the same command from the X11 clipboard, which the explorer
    // serves while it runs.
    std::string pasted;
    EXPECT_EQ(runProgram(VELMORA_CLIPBOARD_READER, {}, folder, &pasted, kRunTimeout), 0);
    EXPECT_EQ(pasted, line) << "what the clipboard holds";
    std::vector<std::string> args;
    for (size_t start = line.find(' ') + 1; start != 0; start = line.find(' ', start) + 1) {
        args.push_back(line.substr(start, line.find(' ', start) - start));
    }
    const RgbPicture expected = snapshot(args);
    const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
        return differingPixels(sceneOf(p, kWindowWidth), expected) == 0;
    });
    EXPECT_EQ(differingPixels(sceneOf(shown, kWindowWidth), expected), 0u)
        << "the scene moved, or the command does not draw it: " << line;
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// The time field right under the Run button: typed over, it pauses the light at that
// millisecond, the scene then the snapshot of that time.
TEST_F(PanelTest, ItsTimeFieldSetsTheLightToTheMillisecond) {
    start({});
    if (HasFatalFailure()) return;
    waitForTitle("running");
    const std::vector<Point> buttons = restingButtons();
    ASSERT_EQ(buttons.size(), 2u) << "the Run and Copy buttons are not found";
    // A button's and a field's height and the space between them, in Dear ImGui's default
    // style for its 13-pixel font.
    constexpr int kRowStep = 19 + 4;
    const PanelRectangle placed = panel();
    pointerAt({placed.left + 60, buttons[0].y + kRowStep});
    if (HasFatalFailure()) return;
    ASSERT_EQ(xdotool("click 1"), 0);
    ASSERT_EQ(xdotool("type --delay 30 2000"), 0);
    waitForTitle(lightAtText(2000) + ", paused");
    const RgbPicture expected = snapshot({"--time", "2000"});
    const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
        return differingPixels(sceneOf(p, kWindowWidth), expected) == 0;
    });
    EXPECT_EQ(differingPixels(sceneOf(shown, kWindowWidth), expected), 0u);
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

}  // namespace

// A right click on the panel is the panel's and pins nothing; on the scene it pins the probe,
// whose parts the panel then shows, lines of its own that change the panel's pixels.
TEST_F(PanelTest, ARightClickOnThePanelPinsNoProbe) {
    start({"--time", std::to_string(kPausedTime)});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    RgbPicture unpinned;
    restingButtons(&unpinned);
    const PanelRectangle before = panel();
    ASSERT_GT(before.width, 0) << explorer.output;
    pointerAt({before.left + before.width / 2, before.top + before.height / 2});
    if (HasFatalFailure()) return;
    ASSERT_EQ(xdotool("click 3"), 0);
    pointerAt({600, 500});
    if (HasFatalFailure()) return;
    ASSERT_EQ(xdotool("click 3"), 0);
    EXPECT_TRUE(waitForOutput(explorer, "probe 600,500: d ", kShowTimeout)) << explorer.output;
    EXPECT_EQ(explorer.output.find("probe "), explorer.output.find("probe 600,500: "))
        << explorer.output;
    // The pointer rests where it did for the picture without the probe.
    pointerAt({kWindowWidth - 10, kWindowHeight - 10});
    if (HasFatalFailure()) return;
    const RgbPicture pinned = grabUntil(
        [&](const RgbPicture& p) { return differingPixels(p, unpinned, before, true) > 200; });
    EXPECT_GT(differingPixels(pinned, unpinned, before, true), 200u) << "no probe in the panel";
}

// The split view's labels can be read with the panel shown beside the scene: the demo's half's
// label lies in the sky left of the dividing line, and the other half's, with every parameter
// changed but one, breaks onto a second line rather than run off the window.
TEST_F(PanelTest, TheSplitsLabelsShowBesideThePanel) {
    start({"--time", std::to_string(kPausedTime), "--blur", "0.5", "--cut", "0.05", "--warp", "20",
           "--map", "256x192", "--bound", "chebyshev-far", "--crease-texels", "4.5",
           "--crease-units", "3.75", "--crease-bound", "0.45"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    press("v");
    waitForTitle("split");
    PanelRectangle covered;
    const RgbPicture shown = grabUntil([&](const RgbPicture&) {
        covered = panel();
        return covered.width > 0;
    });
    ASSERT_GT(covered.width, 0) << explorer.output;
    // A label is white text on a black box, a line of text tall, the first a few pixels from
    // the window's top.
    constexpr int kLineRows = 20;
    constexpr int kFirstTop = 4;
    const int half = kWindowWidth / 2;
    const auto blackIn = [&](int left, int right, int top, int bottom) {
        int black = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const unsigned char* p = pixelFromTop(shown, x, y);
                black += p[0] == 0 && p[1] == 0 && p[2] == 0;
            }
        }
        return black;
    };
    const int secondTop = kFirstTop + kLineRows;
    EXPECT_GE(covered.left, kWindowWidth) << "the panel lies over the scene";
    EXPECT_GT(blackIn(0, half - 1, kFirstTop, secondTop), 10 * kLineRows)
        << "no label of the demo's half beside the panel";
    EXPECT_GT(blackIn(half + 1, kWindowWidth, secondTop + 2, secondTop + kLineRows - 2),
              10 * kLineRows)
        << "the right half's label did not break onto a second line";
    EXPECT_EQ(blackIn(kWindowWidth - 2, kWindowWidth, 0, secondTop + kLineRows), 0)
        << "the right half's label runs to the window's edge";
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// The saves: p never replaces a file, says why when it cannot save, and saves the view each
// press was made in.
namespace {

// The picture saved under name in the test's folder, once the explorer said it saved it.
RgbPicture savedPicture(ExploreTest& test, const std::string& name) {
    EXPECT_TRUE(waitForOutput(test.explorer, "Saved " + name + "\n", kShowTimeout))
        << test.explorer.output;
    RgbPicture picture;
    std::string reason;
    EXPECT_TRUE(readPng(test.folder + "/" + name, &picture, &reason)) << reason;
    return picture;
}

// Every name from the view's and the moment's own up is held, by a FIFO, an older file, a link
// to nowhere and a folder: p saves under the first free number, each press the next, the
// printed command naming the file written and drawing it again, and leaves each of them as it
// was, with no word of a refusal.
TEST_F(ExploreTest, ASaveNeverReplacesWhatHoldsItsNameAndTakesTheFirstFreeNumber) {
    const std::string time = std::to_string(kPausedTime);
    const std::string stem = folder + "/velmora-explore-frame-" + time;
    ASSERT_EQ(mkfifo((stem + ".png").c_str(), 0644), 0);
    writeFile(stem + "-2.png", "an older file\n");
    ASSERT_EQ(symlink("nowhere.png", (stem + "-3.png").c_str()), 0);
    ASSERT_EQ(mkdir((stem + "-4.png").c_str(), 0755), 0);
    const RgbPicture frame = snapshot({"--time", time});
    start({"--time", time, "--no-panel"}, "", true);
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    expectShown(frame, "the frame");
    for (const char* number : {"-5", "-6"}) {
        const std::string name = "velmora-explore-frame-" + time + number + ".png";
        SCOPED_TRACE(name);
        press("p");
        std::string command;
        const RgbPicture redrawn = runPrintedCommand(*this, name, &command);
        EXPECT_EQ(differingPixels(savedPicture(*this, name), frame), 0u);
        EXPECT_EQ(differingPixels(redrawn, frame), 0u) << command;
    }
    struct stat status {};
    ASSERT_EQ(lstat((stem + ".png").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(readFile(stem + "-2.png"), "an older file\n");
    ASSERT_EQ(lstat((stem + "-3.png").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_NE(access((folder + "/nowhere.png").c_str(), F_OK), 0);
    EXPECT_EQ(explorer.output.find("cannot save"), std::string::npos) << explorer.output;
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
    EXPECT_EQ(explorer.output.find("(- writes to standard output)"), std::string::npos)
        << explorer.output;
}

// The working folder gone: p says which name it cannot save and why, in the explorer's words,
// not the snapshot's hint about standard output, and the explorer goes on.
TEST_F(ExploreTest, ASaveThatCannotBeMadeSaysWhyAndTheExplorerGoesOn) {
    const std::string work = folder + "/work";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    copyShaderFiles(work);
    start({"--time", std::to_string(kPausedTime), "--no-panel"}, work, true);
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    std::filesystem::remove_all(work);
    press("p");
    const std::string said = "velmora-explore: cannot save velmora-explore-frame-" +
                             std::to_string(kPausedTime) + ".png: No such file or directory.\n";
    EXPECT_TRUE(waitForOutput(explorer, said, kShowTimeout)) << explorer.output;
    press("1");
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0) << explorer.output;
    EXPECT_EQ(explorer.output.find("standard output"), std::string::npos) << explorer.output;
}

// p 2 p 3 p typed in one go, faster than the paused explorer draws: three saves, each of the
// view the press was made in, each the snapshot's picture of that view.
TEST_F(ExploreTest, EachPressOfPSavesTheViewItWasPressedIn) {
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time, "--no-panel"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(window) + " key --delay 1 p 2 p 3 p"),
              0);
    for (const ViewKey& view : {kViewKeys[0], kViewKeys[2], kViewKeys[3]}) {
        SCOPED_TRACE(view.view);
        const std::string name = std::string("velmora-explore-") + view.view + "-" + time + ".png";
        EXPECT_EQ(differingPixels(savedPicture(*this, name),
                                  shownAs(view, snapshot({"--time", time, "--view", view.view}))),
                  0u)
            << name;
    }
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

}  // namespace

// The window's size: one made larger than the snapshot takes is made that size again, and the
// command p prints for it runs.
namespace {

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

// The panel's sliders, each dragged with the pointer to either end, as a user drags it.
namespace {

// Dear ImGui's dark style for a frame: a slider's background at rest, under the pointer and in
// use, each its blue over the panel's background at the style's alpha.
constexpr double kFrameRest[3] = {0.16, 0.29, 0.48};
constexpr double kFrameRestAlpha = 0.54;
constexpr double kFrameHoveredAlpha = 0.40;
constexpr double kFrameActiveAlpha = 0.67;

enum class FrameState { rest, hovered, active };

bool isFrameColour(const unsigned char* rgb, FrameState state) {
    const double* colour = state == FrameState::rest ? kFrameRest : kButtonBlue;
    const double alpha = state == FrameState::rest      ? kFrameRestAlpha
                         : state == FrameState::hovered ? kFrameHoveredAlpha
                                                        : kFrameActiveAlpha;
    for (int c = 0; c < 3; ++c) {
        const double level = 255.0 * (alpha * colour[c] + (1.0 - alpha) * kPanelBackground);
        if (std::abs(rgb[c] - level) > 2.0) return false;
    }
    return true;
}

// A slider's frame in window pixels from the top left, its edges inclusive.
struct SliderFrame {
    int left;
    int right;
    int top;
    int bottom;
};

// The panel's frames narrower than its width, from the top: bands of rows with many pixels of
// a frame at rest. The view's list is as wide as the panel, and the check boxes are small.
std::vector<SliderFrame> sliderFrames(const RgbPicture& picture, const PanelRectangle& panel) {
    std::vector<SliderFrame> frames;
    SliderFrame band{picture.width, -1, -1, -1};
    const int bottom = std::min(panel.top + panel.height, picture.height);
    for (int y = panel.top; y <= bottom; ++y) {
        int count = 0;
        int left = picture.width;
        int right = -1;
        for (int x = panel.left;
             y < bottom && x < std::min(panel.left + panel.width, picture.width); ++x) {
            if (!isFrameColour(pixelFromTop(picture, x, y), FrameState::rest)) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (count >= 60) {
            if (band.top < 0) band.top = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
            band.bottom = y;
            continue;
        }
        if (band.top >= 0 && band.right - band.left < panel.width - 60) frames.push_back(band);
        band = {picture.width, -1, -1, -1};
    }
    return frames;
}

struct PanelSliderTest : PanelTest, testing::WithParamInterface<size_t> {
    // Waits until the pixel shows the frame in that state.
    void waitForFrame(int x, int y, FrameState state, const char* what) {
        const RgbPicture shown = grabUntil(
            [&](const RgbPicture& p) { return isFrameColour(pixelFromTop(p, x, y), state); });
        ASSERT_TRUE(isFrameColour(pixelFromTop(shown, x, y), state))
            << "the slider at " << x << ", " << y << " never showed " << what << ending();
    }

    // Presses the slider where Dear ImGui has seen the pointer, and holds it while the pointer
    // goes to x, level with it, until the title holds what done looks for; then lets it go.
    void drag(const SliderFrame& slider, int x,
              const std::function<bool(const std::string&)>& done) {
        const int middleX = (slider.left + slider.right) / 2;
        const int middleY = (slider.top + slider.bottom) / 2;
        // Above the grab and the text: the frame's own colour at any step.
        const int frameY = slider.top + 1;
        pointerAt({middleX, middleY});
        if (HasFatalFailure()) return;
        waitForFrame(middleX, frameY, FrameState::hovered, "the pointer");
        if (HasFatalFailure()) return;
        ASSERT_EQ(xdotool("mousedown 1"), 0);
        waitForFrame(middleX, frameY, FrameState::active, "the press");
        if (HasFatalFailure()) return;
        pointerAt({x, middleY});
        const auto started = std::chrono::steady_clock::now();
        std::string shown = title();
        while (!done(shown) && secondsSince(started) < kShowTimeout) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shown = title();
        }
        EXPECT_TRUE(done(shown)) << "the title shows '" << shown << "'" << ending();
        ASSERT_EQ(xdotool("mouseup 1"), 0);
    }

    // The bound is chosen from a list: the name at that place in it.
    void choose(const SliderFrame& combo, size_t place,
                const std::function<bool(const std::string&)>& done);
};

// Dear ImGui's list under a combo: its padding above the first name, and a name's height with
// the space after it, in pixels, in the default style for its 13-pixel font.
constexpr int kListPadding = 8;
constexpr int kListRow = 13 + 4;

// Opens the list of a combo where Dear ImGui has seen the pointer and clicks its name at that
// place in the list, until the title holds what done looks for.
void chooseFromList(PanelSliderTest& test, const SliderFrame& combo, size_t place,
                    const std::function<bool(const std::string&)>& done) {
    const int middleX = (combo.left + combo.right) / 2;
    test.pointerAt({middleX, (combo.top + combo.bottom) / 2});
    if (test.HasFatalFailure()) return;
    test.waitForFrame(middleX, combo.top + 1, FrameState::hovered, "the pointer");
    if (test.HasFatalFailure()) return;
    ASSERT_EQ(xdotool("click 1"), 0);
    const int y = combo.bottom + 1 + kListPadding + static_cast<int>(place) * kListRow + 6;
    test.pointerAt({middleX, y});
    if (test.HasFatalFailure()) return;
    ASSERT_EQ(xdotool("click 1"), 0);
    const auto started = std::chrono::steady_clock::now();
    std::string shown = test.title();
    while (!done(shown) && secondsSince(started) < kShowTimeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shown = test.title();
    }
    EXPECT_TRUE(done(shown)) << "the title shows '" << shown << "'" << test.ending();
}

void PanelSliderTest::choose(const SliderFrame& combo, size_t place,
                             const std::function<bool(const std::string&)>& done) {
    chooseFromList(*this, combo, place, done);
}

// Whether text holds item as one of its comma-separated parts, at its end or before a comma.
bool holdsPart(const std::string& text, const std::string& item) {
    for (size_t at = text.find(item); at != std::string::npos; at = text.find(item, at + 1)) {
        const size_t end = at + item.size();
        if (end == text.size() || text[end] == ',') return true;
    }
    return false;
}

// A slider dragged to the window's left edge and past its right end: the title names the first step
// and then the last, as does the command that p then prints (or, at the demo's step, leaves the
// parameter out of both), and the explorer runs on to end with status 0. The end away from the
// demo's step comes first, so that each drag changes the title.
TEST_P(PanelSliderTest, DraggedToEitherEndItNamesThatStep) {
    const LiveParameter& live = liveParameters()[GetParam()];
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    restingButtons();
    // The technique's list, a frame of the same width, stands above the parameters' controls,
    // and the light's time field comes after them.
    std::vector<SliderFrame> sliders;
    grabUntil([&](const RgbPicture& p) {
        sliders = sliderFrames(p, panel());
        return sliders.size() == kShadowParameterCount + 2;
    });
    ASSERT_EQ(sliders.size(), kShadowParameterCount + 2) << "the sliders are not found";
    sliders.erase(sliders.begin());
    const SliderFrame slider = sliders[GetParam()];
    const size_t last = live.steps.size() - 1;
    const std::vector<size_t> ends =
        live.demoStep == 0 ? std::vector<size_t>{last, 0} : std::vector<size_t>{0, last};
    const bool bound = live.parameter == ShadowParameter::bound;
    for (size_t saves = 0; saves < ends.size(); ++saves) {
        const size_t end = ends[saves];
        const std::string name = live.steps[end].name;
        SCOPED_TRACE(std::string(live.label) + " at " + name);
        const std::string part = std::string(" ") + live.label + " " + name;
        const auto named = [&](const std::string& shown) {
            if (bound) return holdsPart(shown, " " + name);
            return end == live.demoStep
                       ? shown.find(std::string(", ") + live.label + " ") == std::string::npos
                       : holdsPart(shown, part);
        };
        if (bound) {
            choose(slider, end, named);
        } else {
            drag(slider, end == 0 ? 0 : slider.right + 150, named);
        }
        if (HasFatalFailure()) return;
        press("p");
        const std::string saved =
            "velmora-explore-frame-" + time + (saves == 0 ? "" : "-2") + ".png";
        ASSERT_TRUE(waitForOutput(explorer, "--out " + saved + "\n", kShowTimeout))
            << explorer.output << ending();
        const size_t at = explorer.output.rfind("To draw it again: ./velmora-snapshot ");
        ASSERT_NE(at, std::string::npos) << explorer.output;
        const std::string command =
            explorer.output.substr(at, explorer.output.find('\n', at) - at) + " ";
        const std::string option = std::string(" ") + live.option + " ";
        if (end == live.demoStep) {
            EXPECT_EQ(command.find(option), std::string::npos) << command;
        } else {
            EXPECT_NE(command.find(option + name + " "), std::string::npos) << command;
        }
    }
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0) << ending();
}

std::string sliderName(const testing::TestParamInfo<size_t>& info) {
    std::string name = liveParameters()[info.param].label;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Explorer, PanelSliderTest,
                         testing::Range(size_t{0}, kShadowParameterCount), sliderName);

}  // namespace
