// The split beside any held state: its left part is the snapshot of the held state, the truth
// included, and its right part the snapshot of the current one, to the bit away from the seam
// and the labels; the explorer holds the truth as it holds a technique.

#include "explore_fixture.h"
#include "settings/shadow_technique.h"
#include "test_case_names.h"

#include <string>
#include <vector>

namespace {

// The split's options, and the snapshots' options whose left and right parts it shows.
struct SplitHalves {
    const char* what;
    std::vector<std::string> split;
    std::vector<std::string> left;
    std::vector<std::string> right;
};

std::ostream& operator<<(std::ostream& out, const SplitHalves& halves) {
    return out << halves.what;
}

const SplitHalves kSplitHalves[] = {
    {"the filtered truth beside hard",
     {"--split", "--reference", "view=truth", "--technique", "hard"},
     {"--view", "truth"},
     {"--technique", "hard"}},
    {"the area truth beside pcf",
     {"--split", "--reference", "view=truth,truth=area,light-radius=2", "--technique", "pcf"},
     {"--view", "truth", "--truth", "area", "--light-radius", "2"},
     {"--technique", "pcf"}},
    {"evsm with its exponents at blur 2 beside the demo's",
     {"--split", "--reference", "technique=evsm,exponents=30,5,blur=2"},
     {"--technique", "evsm", "--exponents", "30,5", "--blur", "2"},
     {}},
};

struct SplitHalvesTest : ExploreTest, testing::WithParamInterface<SplitHalves> {};

// Pixels of a part that differ, x from first to last, below the labels' rows at the top.
size_t differingInColumns(const RgbPicture& a, const RgbPicture& b, int first, int last) {
    // Room for three lines of labels.
    constexpr int kLabelRows = 80;
    size_t differing = 0;
    for (int y = kLabelRows; y < a.height; ++y) {
        for (int x = first; x <= last; ++x) {
            const unsigned char* pixel = pixelFromTop(a, x, y);
            differing += !std::equal(pixel, pixel + 3, pixelFromTop(b, x, y));
        }
    }
    return differing;
}

TEST_P(SplitHalvesTest, EachPartIsTheSnapshotOfItsState) {
    const SplitHalves& halves = GetParam();
    const std::string time = std::to_string(kPausedTime);
    auto at = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"--time", time});
        return snapshot(options);
    };
    const RgbPicture split = at(halves.split);
    const RgbPicture left = at(halves.left);
    const RgbPicture right = at(halves.right);
    ASSERT_EQ(split.width, kWindowWidth);
    ASSERT_EQ(left.width, kWindowWidth);
    ASSERT_EQ(right.width, kWindowWidth);
    const int seam = kWindowWidth / 2;
    EXPECT_EQ(differingInColumns(split, left, 0, seam - 3), 0u) << "left of the seam";
    EXPECT_EQ(differingInColumns(split, right, seam + 3, kWindowWidth - 1), 0u)
        << "right of the seam";
    // The two parts differ: each is its own state's.
    EXPECT_GT(differingInColumns(left, right, 0, seam - 3), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Split, SplitHalvesTest, testing::ValuesIn(kSplitHalves),
                         caseName<SplitHalves>);

// In the truth view j holds the truth: back in the frame with another technique, the split
// sets that technique beside the truth, as the snapshot of --reference view=truth draws it,
// and the command p prints names the held truth and draws it again.
TEST_F(ExploreTest, JHoldsTheTruthInTheTruthView) {
    const std::string time = std::to_string(kPausedTime);
    start({"--time", time, "--no-panel", "--view", "truth"});
    if (HasFatalFailure()) return;
    waitForTitle("paused");
    for (const char* key : {"j", "1", "k", "v"}) press(key);
    TechniqueSettings pcf;
    pcf.technique = ShadowTechnique::pcf;
    waitForTitle("split from held filtered truth, " + techniqueSummary(pcf));
    const RgbPicture expected =
        snapshot({"--time", time, "--technique", "pcf", "--split", "--reference", "view=truth"});
    expectShown(expected, "pcf beside the held truth");
    std::string command;
    expectSavedAndRedrawn(*this, "frame", kPausedTime, expected, &command);
    EXPECT_NE(command.find(" --reference view=truth"), std::string::npos) << command;
    press("q");
    EXPECT_EQ(waitForExit(explorer, kShowTimeout), 0);
}

}  // namespace
