// The experiments in the explorer's panel: each, chosen from the list as a user would, draws
// the scene velmora-snapshot draws with its options; the guide lists the same experiments
// with the same words; and the panel's controls show what they mean under the pointer.

#include "explore/explorer_experiments.h"
#include "explore_fixture.h"
#include "ground_probes.h"
#include "scene_math.h"

#include "scene/viewpoints.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Dear ImGui's dark style for a frame at rest: its blue over the panel's background at the
// style's alpha, and under the pointer the button's blue at its own.
constexpr double kFrameRest[3] = {0.16, 0.29, 0.48};
constexpr double kFrameRestAlpha = 0.54;
constexpr double kFrameHoveredAlpha = 0.40;

bool isFrame(const unsigned char* rgb, bool hovered) {
    const double* colour = hovered ? kButtonBlue : kFrameRest;
    const double alpha = hovered ? kFrameHoveredAlpha : kFrameRestAlpha;
    for (int c = 0; c < 3; ++c) {
        const double level = 255.0 * (alpha * colour[c] + (1.0 - alpha) * kPanelBackground);
        if (std::abs(rgb[c] - level) > 2.0) return false;
    }
    return true;
}

// The rows, from the top, of the panel's first control as wide as its content: the list of
// experiments, a band of rows that are mostly a frame at rest.
struct Rows {
    int top = -1;
    int bottom = -1;
};

Rows firstWideFrame(const RgbPicture& picture, const PanelRectangle& panel) {
    Rows rows;
    for (int y = panel.top; y < std::min(panel.top + panel.height, picture.height); ++y) {
        int count = 0;
        for (int x = panel.left; x < std::min(panel.left + panel.width, picture.width); ++x) {
            count += isFrame(pixelFromTop(picture, x, y), false);
        }
        // Its name's letters take part of a row.
        const bool wide = count * 2 >= panel.width;
        if (wide && rows.top < 0) rows.top = y;
        if (wide) rows.bottom = y;
        if (!wide && rows.top >= 0) break;
    }
    return rows;
}

// A name of an open list under the pointer: the header's blue at 0.8 over the list's dark
// background, a row's width of it.
bool isHoveredName(const RgbPicture& picture, const PanelRectangle& panel, int y) {
    constexpr double kHovered[3] = {0.26 * 0.8 + 0.2 * 0.08, 0.59 * 0.8 + 0.2 * 0.08,
                                    0.98 * 0.8 + 0.2 * 0.08};
    int count = 0;
    for (int x = panel.left; x < std::min(panel.left + panel.width, picture.width); ++x) {
        const unsigned char* rgb = pixelFromTop(picture, x, y);
        bool hovered = true;
        for (int c = 0; c < 3; ++c)
            hovered = hovered && std::abs(rgb[c] - 255.0 * kHovered[c]) < 8.0;
        count += hovered;
    }
    return count * 2 >= panel.width;
}

// Dear ImGui's list under a combo: its padding above the first name, and a name's height with
// the space after it, in pixels, in the default style for its 13-pixel font.
constexpr int kListPadding = 8;
constexpr int kListRow = 13 + 4;

struct ExperimentTest : PanelTest, testing::WithParamInterface<size_t> {};

// Chosen in the panel, an experiment sets the whole state its options give, whatever the
// explorer showed before: the scene beside the panel is then velmora-snapshot's picture of
// those options, to the bit.
TEST_P(ExperimentTest, ChosenInThePanelItDrawsTheSnapshotOfItsOptions) {
    const Experiment& experiment = explorerExperiments()[GetParam()];
    SCOPED_TRACE(experiment.options);
    // A state every experiment changes: another time, another bound, the split on.
    start({"--time", "1000", "--bound", "chebyshev", "--split"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    RgbPicture shown;
    restingButtons(&shown);
    const PanelRectangle placed = panel();
    const Rows list = firstWideFrame(shown, placed);
    ASSERT_GE(list.top, 0) << "the list of experiments is not found";
    const int x = placed.left + placed.width / 2;
    pointerAt({x, (list.top + list.bottom) / 2});
    if (HasFatalFailure()) return;
    const RgbPicture hovered = grabUntil(
        [&](const RgbPicture& p) { return isFrame(pixelFromTop(p, x, list.top + 1), true); });
    ASSERT_TRUE(isFrame(pixelFromTop(hovered, x, list.top + 1), true))
        << "the list never showed the pointer";
    ASSERT_EQ(xdotool("click 1"), 0);
    // Clicked once the list shows the name under the pointer: Dear ImGui has seen it there.
    const int y = list.bottom + 1 + kListPadding + static_cast<int>(GetParam()) * kListRow + 6;
    pointerAt({x, y});
    if (HasFatalFailure()) return;
    const RgbPicture opened =
        grabUntil([&](const RgbPicture& p) { return isHoveredName(p, placed, y); });
    ASSERT_TRUE(isHoveredName(opened, placed, y))
        << "the list never showed the name under the pointer";
    ASSERT_EQ(xdotool("click 1"), 0);

    std::vector<std::string> options = experimentWords(experiment);
    options.insert(options.end(), {"--size", "1024x768"});
    const RgbPicture expected = snapshot(options);
    const RgbPicture scene = grabUntil([&](const RgbPicture& p) {
        return differingPixels(sceneOf(p, kWindowWidth), expected) == 0;
    });
    EXPECT_EQ(differingPixels(sceneOf(scene, kWindowWidth), expected), 0u)
        << "the scene is not the snapshot's; the title shows '" << title() << "'";
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

std::string experimentName(const testing::TestParamInfo<size_t>& info) {
    std::string name;
    for (const char* c = explorerExperiments()[info.param].name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Explorer, ExperimentTest,
                         testing::Range(size_t{0}, explorerExperiments().size()), experimentName);

// The guide's list under "In the panel" is the panel's, item for item and word for word.
TEST(ExplorerGuide, ListsThePanelsExperiments) {
    std::ifstream guide(VELMORA_EXPLORER_GUIDE);
    ASSERT_TRUE(guide) << VELMORA_EXPLORER_GUIDE;
    std::string list;
    bool under = false;
    for (std::string line; std::getline(guide, line);) {
        if (line.rfind("#", 0) == 0) under = line == "### In the panel";
        if (under && line.rfind("- ", 0) == 0) list += line + "\n";
    }
    EXPECT_EQ(list, experimentsList());
}

// The pointer resting on a control of the panel shows what it means in a box under it, inside
// the panel: on the blur's slider and on the Copy button, the panel's pixels change round the
// pointer, and the scene beside it stays the snapshot's.
TEST_F(PanelTest, ItsControlsSayWhatTheyMeanUnderThePointer) {
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    RgbPicture resting;
    const std::vector<Point> buttons = restingButtons(&resting);
    ASSERT_EQ(buttons.size(), 2u) << "the Run and Copy buttons are not found";
    const PanelRectangle placed = panel();
    const RgbPicture expected = snapshot({"--time", time});
    // The box's rows, under the control or over it, the control's own rows left out: the
    // button's own colour under the pointer changes those.
    constexpr int kOwnRows = 12;
    constexpr int kReach = 40;
    const auto changedNear = [&](const RgbPicture& p, Point at) {
        const PanelRectangle under{placed.left, at.y + kOwnRows, placed.width, kReach - kOwnRows};
        const PanelRectangle over{placed.left, at.y - kReach, placed.width, kReach - kOwnRows};
        return differingPixels(p, resting, under, true) + differingPixels(p, resting, over, true);
    };
    // The Run button, and the Copy button near the panel's foot, whose box goes over it.
    for (const Point at : {buttons[0], buttons[1]}) {
        SCOPED_TRACE(testing::Message() << "the pointer at " << at.x << ", " << at.y);
        pointerAt(at);
        if (HasFatalFailure()) return;
        // A box of a line or more of text, as wide as the panel.
        const RgbPicture shown =
            grabUntil([&](const RgbPicture& p) { return changedNear(p, at) > 4000; });
        EXPECT_GT(changedNear(shown, at), 4000u) << "no box of text near the pointer";
        EXPECT_EQ(differingPixels(sceneOf(shown, kWindowWidth), expected), 0u)
            << "the box reaches over the scene";
    }
    press("Escape");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

// A part of a probe's line, "... NAME VALUE ...", as its word; empty if the line has none.
std::string probeWord(const std::string& line, const std::string& name) {
    std::istringstream words(line.substr(line.find(": ") + 1));
    for (std::string word; words >> word;) {
        std::string value;
        if (!(words >> value)) break;
        if (word == name) return value;
    }
    return "";
}

// The probe's line gives, after the parts the shader computed, the point's depth and the
// moments' mean and spread in world units from the light, and where the point lies against
// the spot: at ground points the geometry puts well inside the spot, the depth is the light's
// distance to the point and the place "inside"; at points whose whole filter footprint the
// geometry puts outside it, "outside", or "unseen" past the light's view, the depth there 0.
TEST_F(ExploreTest, TheProbesLineSaysInWorldUnitsWhereThePointLies) {
    const int time = kPausedTime;
    std::vector<GroundProbe> inside;
    std::vector<GroundProbe> outside;
    for (const GroundProbe& probe : probeGround(time, 16, [](int, int) { return 0.0; })) {
        (probe.lighting.outsideSpot ? outside : inside).push_back(probe);
    }
    ASSERT_GE(inside.size(), 3u);
    ASSERT_GE(outside.size(), 3u);
    for (const bool out : {false, true}) {
        const std::vector<GroundProbe>& points = out ? outside : inside;
        for (size_t i = 0; i < points.size(); i += points.size() / 3) {
            const GroundProbe& point = points[i];
            const std::string at = std::to_string(point.pixelX) + "," +
                                   std::to_string(kWindowHeight - 1 - point.pixelY);
            SCOPED_TRACE("pixel " + at);
            std::string output;
            ASSERT_EQ(runProgram(buildFolder() + "/velmora-snapshot",
                                 {"--time", std::to_string(time), "--probe", at, "--out", "p.png"},
                                 folder, &output, kRunTimeout),
                      0)
                << output;
            const size_t from = output.find("probe " + at + ": ");
            ASSERT_NE(from, std::string::npos) << output;
            const std::string line = output.substr(from, output.find('\n', from) - from);
            const double d = std::atof(probeWord(line, "d").c_str());
            const double units = std::atof(probeWord(line, "d-units").c_str());
            const double mean = std::atof(probeWord(line, "mean").c_str());
            const double sigma = std::sqrt(std::atof(probeWord(line, "variance").c_str()));
            EXPECT_NEAR(units, d * kLightFarPlane, 1e-3 * kLightFarPlane) << line;
            EXPECT_NEAR(std::atof(probeWord(line, "mean-units").c_str()), mean * kLightFarPlane,
                        1e-3 * kLightFarPlane)
                << line;
            EXPECT_NEAR(std::atof(probeWord(line, "sigma-units").c_str()), sigma * kLightFarPlane,
                        1e-3 * kLightFarPlane)
                << line;
            const std::string place = probeWord(line, "spot");
            if (out) {
                EXPECT_TRUE(place == "outside" || (place == "unseen" && d == 0.0)) << line;
            } else {
                EXPECT_EQ(place, "inside") << line;
                EXPECT_NEAR(units, lightDepthOf(point.point, time), 0.05) << line;
            }
        }
    }
}

}  // namespace
