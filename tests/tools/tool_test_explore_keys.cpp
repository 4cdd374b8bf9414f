// velmora-explore driven with its keys and the mouse: each view, parameter, the clock, the light,
// the magnifier, the difference view and the split's seam drawn as the snapshot draws them.

#include "explore/explorer_keys.h"
#include "explore_fixture.h"
#include "pipeline_views/view_layout.h"
#include "scene_math.h"
#include "test_case_names.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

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

// The frames per second that the title gives; -1 if it gives none.
double framesPerSecondInTitle(const std::string& title) {
    const size_t end = title.find(" fps, ");
    const size_t start = title.rfind(", ", end);
    if (end == std::string::npos || start == std::string::npos) return -1;
    char* parsed = nullptr;
    const double figure = std::strtod(title.c_str() + start + 2, &parsed);
    return parsed == title.c_str() + end ? figure : -1;
}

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
    {"flip to the held technique",
     {"K", "j", "k", "f"},
     "crease-free, flipped to held esm, c 80",
     {"--technique", "esm"},
     "frame",
     ", flipped to held esm, c 80",
     {"--technique", "esm"}},
    {"split against the held technique",
     {"K", "j", "k", "v"},
     "crease-free, split from held esm, c 80",
     {"--split", "--reference", "technique=esm"},
     "frame",
     ", split from held esm, c 80",
     {"--split", "--reference", "technique=esm"}},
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

}  // namespace
