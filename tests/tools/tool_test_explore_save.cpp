// What p saves and the snapshot command it prints: the picture shown, every starting state and
// --bound drawn again, no file replaced, a save that cannot be made said.

#include "explore_fixture.h"
#include "test_case_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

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
    {"split of the truth beside hard",
     {"--split", "--reference", "view=truth", "--technique", "hard"}},
    {"split against a held technique",
     {"--split", "--reference", "technique=evsm,exponents=30,5,blur=2", "--seam", "400"}},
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
