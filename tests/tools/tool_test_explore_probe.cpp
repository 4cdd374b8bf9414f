// The explorer's probe: a right click on the scene pins the line velmora-snapshot --probe prints
// and its marker, one on the marker takes it away, and one on the panel or a map view pins none.

#include "explore_fixture.h"

#include <string>

namespace {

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

}  // namespace
