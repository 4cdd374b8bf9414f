// The explorer's panel beside the scene: the scene beside it is the snapshot's, it leaves no GL
// state behind, and its buttons, time field, labels and sliders do what the keys do.

#include "explore_fixture.h"
#include "settings/shadow_parameters.h"

#include <string>
#include <vector>

namespace {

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
