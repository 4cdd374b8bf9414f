#include "explore/explorer_keys.h"
#include "ground_probes.h"
#include "output/png_file.h"
#include "program_runner.h"
#include "sky_corners.h"
#include "test_case_names.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// After GoogleTest, whose names Xlib's macros (None, Status) would replace.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace fs = std::filesystem;

// The README's and the guides' commands as a user copies them, and their links and tables.

namespace {

// The block runs the benchmark and a soak as well: a minute or more on a loaded machine.
constexpr double kToolsTimeout = 280.0;
// Where a block runs the benchmark as printed, one repetition of each run in place of the
// default five: the variable is Google Benchmark's own, which the bench reads as its
// --benchmark_repetitions and a command line's flag overrides, so each line still runs every
// figure's rounds, its summary and its ratios. The default repetitions are the bench tests'.
const std::vector<std::string> kOneRepetition = {"BENCHMARK_REPETITIONS=1"};
constexpr double kScriptTimeout = 20.0;
// Longer than the waits inside the Exploring script, which end the explorer themselves.
constexpr double kExploringTimeout = 60.0;
// The demo runs for some seconds before its screenshot; make-pictures draws some sixty
// frames.
constexpr double kBuildAndRunTimeout = 60.0;
constexpr double kMakePicturesTimeout = 120.0;
// Seconds between the frames the screenshot is set against.
constexpr int kMomentsApart = 3;
// What the README's top can carry without slowing the page.
constexpr std::uintmax_t kLargestAnimationBytes = 3 * 1000 * 1000;

// The explorer's guide, where its command and its table of keys stand.
const std::string kExploringHeading = "## Exploring";

// The sanitizer build's tests run every program several times slower.
constexpr bool kSanitizerBuild = VELMORA_SANITIZER_BUILD;

const char* const kTools[] = {"velmora-snapshot", "velmora-screenshot", "velmora-bench"};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

const fs::path kReadme = "README.md";
const fs::path kGuidesFolder = "docs";

// What a reader meets, by its path from the checkout's top: the README, then the guides in
// docs/ in the order of their names.
std::vector<fs::path> documents() {
    std::vector<fs::path> found{kReadme};
    for (const std::string& name :
         folderNames(std::string(VELMORA_SOURCE_FOLDER) + "/" + kGuidesFolder.string())) {
        if (fs::path(name).extension() == ".md") found.push_back(kGuidesFolder / name);
    }
    return found;
}

std::string readDocument(const fs::path& document) {
    return readFile((fs::path(VELMORA_SOURCE_FOLDER) / document).string());
}

// A build/ folder inside folder, as the README's commands expect: the shader files, and links
// to the programs in the real build folder. False, with the failure reported, if one is not
// built.
bool linkBuildFolder(const std::string& folder, const std::vector<std::string>& programs) {
    const std::string build = folder + "/build";
    fs::create_directory(build);
    copyShaderFiles(build);
    for (const std::string& program : programs) {
        if (!fs::exists(fs::path(buildFolder()) / program)) {
            ADD_FAILURE() << program << " is not built";
            return false;
        }
        fs::create_symlink(fs::path(buildFolder()) / program, fs::path(build) / program);
    }
    return true;
}

// Runs script with bash in folder on a virtual display of its own, as a user without an X
// display would, and expects it to end with status 0; what it printed in *printed if asked.
void runOnOwnDisplay(const std::string& script, const std::string& folder, double timeoutSeconds,
                     std::string* printed = nullptr,
                     const std::vector<std::string>& environment = {}) {
    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp -noreset", "bash", "-c",
         script},
        folder, &output, &errors, timeoutSeconds, environment);
    EXPECT_EQ(status, 0) << "script:\n" << script << "output:\n" << output << "errors:\n" << errors;
    if (printed) *printed = output;
}

// The document's lines outside its fenced code blocks.
std::vector<std::string> proseLines(const fs::path& document) {
    std::vector<std::string> prose;
    bool inBlock = false;
    for (const std::string& line : lines(readDocument(document))) {
        if (startsWith(line, "```")) {
            inBlock = !inBlock;
        } else if (!inBlock) {
            prose.push_back(line);
        }
    }
    return prose;
}

struct Heading {
    int level;
    std::string text;
};

std::vector<Heading> headings(const fs::path& document) {
    std::vector<Heading> found;
    for (const std::string& line : proseLines(document)) {
        const size_t level = line.find_first_not_of('#');
        if (level == 0 || level == std::string::npos || line[level] != ' ') continue;
        found.push_back({static_cast<int>(level), line.substr(level + 1)});
    }
    return found;
}

// The anchor GitHub gives a heading: lower case, spaces made hyphens, and every character but
// letters, digits, hyphens and underscores left out. For ASCII that is the whole rule, so a
// heading beyond ASCII fails here rather than getting an anchor GitHub might not give it.
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        const unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_LT(byte, 0x80) << "a heading beyond ASCII: " << heading;
        if (std::isalnum(byte) || c == '-' || c == '_') {
            anchor += static_cast<char>(std::tolower(byte));
        } else if (c == ' ') {
            anchor += '-';
        }
    }
    return anchor;
}

// Every target of a link or picture in the document's prose: what follows "](" up to ")", and
// what stands in src="...".
std::vector<std::string> linkTargets(const fs::path& document) {
    std::vector<std::string> targets;
    for (const std::string& line : proseLines(document)) {
        for (size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const size_t end = line.find(')', at);
            if (end != std::string::npos) targets.push_back(line.substr(at + 2, end - at - 2));
        }
        const std::string src = "src=\"";
        for (size_t at = line.find(src); at != std::string::npos; at = line.find(src, at + 1)) {
            const size_t start = at + src.size();
            const size_t end = line.find('"', start);
            if (end != std::string::npos) targets.push_back(line.substr(start, end - start));
        }
    }
    return targets;
}

// The lines of the first sh code block under the heading, in the first document that has
// one there.
std::vector<std::string> codeBlockUnder(const std::string& heading) {
    for (const fs::path& document : documents()) {
        std::vector<std::string> block;
        bool underHeading = false;
        bool inBlock = false;
        for (const std::string& line : lines(readDocument(document))) {
            if (inBlock) {
                if (line.rfind("```", 0) == 0) return block;
                block.push_back(line);
            } else if (line.rfind("#", 0) == 0) {
                underHeading = line == heading;
            } else if (underHeading && line == "```sh") {
                inBlock = true;
            }
        }
    }
    return {};
}

// Where a link target of the document leads: the document or file by its path from the
// checkout's top, and the anchor after "#", if any.
struct LinkEnd {
    fs::path file;
    std::string anchor;
};

LinkEnd linkEnd(const fs::path& document, const std::string& target) {
    const size_t hash = target.find('#');
    const std::string path = target.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
    if (path.empty()) return {document, anchor};
    return {(document.parent_path() / path).lexically_normal(), anchor};
}

std::vector<std::string> anchorsOf(const fs::path& document) {
    std::vector<std::string> anchors;
    for (const Heading& heading : headings(document)) anchors.push_back(anchorOf(heading.text));
    return anchors;
}

struct ShBlock {
    std::string heading;  // the line of the heading it stands under
    std::vector<std::string> lines;
};

// Every sh code block of the README and the guides, in order.
std::vector<ShBlock> shBlocks() {
    std::vector<ShBlock> blocks;
    for (const fs::path& document : documents()) {
        std::string heading;
        bool inBlock = false;
        bool inSh = false;
        for (const std::string& line : lines(readDocument(document))) {
            if (startsWith(line, "```")) {
                if (!inBlock && line == "```sh") blocks.push_back({heading, {}});
                inSh = !inBlock && line == "```sh";
                inBlock = !inBlock;
            } else if (inSh) {
                blocks.back().lines.push_back(line);
            } else if (!inBlock && startsWith(line, "#")) {
                heading = line;
            }
        }
    }
    return blocks;
}

// The headings of the sh blocks that show a program's use, one block each, each run as
// printed by a test here: the Tools and Exploring blocks by tests of their own, the rest by
// ProgramBlockTest.
const char* const kProgramBlockHeadings[] = {"## Running and exploring", "## Exploring",
                                             "### Experiments", "## Tools", "### Performance"};
// The headings of the blocks that build, test, install or serve, which the tests of the
// scripts, the install tests, scripts/test-windows and scripts/test-web run.
const char* const kBuildBlockHeadings[] = {"# Velmora", "## Building by hand", "### Windows",
                                           "### In a browser"};

// The word after option on the line, or "" if the option is not there.
std::string valueOf(const std::string& line, const std::string& option) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word == option && words >> word) return word;
    }
    return "";
}

// The file a picture command writes: where its output is sent, else the value of --out,
// else its last argument.
std::string pictureFile(const std::string& line) {
    const std::string redirected = valueOf(line, ">");
    if (!redirected.empty()) return redirected;
    const std::string out = valueOf(line, "--out");
    if (!out.empty()) return out;
    std::istringstream words(line.substr(0, line.find('#')));
    std::string last;
    for (std::string word; words >> word;) last = word;
    return last;
}

// The Tools block, run as it stands on a virtual display of its own from a scratch folder
// whose build/ holds what the build folder holds: the programs and the shader files. A demo
// the block leaves running is ended with Escape afterwards, and must end with status 0.
TEST(ReadmeTools, CommandsWorkAsPrinted) {
    const std::vector<std::string> block = codeBlockUnder("## Tools");
    ASSERT_FALSE(block.empty()) << "no sh block under \"## Tools\" in the README or the guides";
    for (const char* tool : kTools) {
        const bool runs = std::any_of(block.begin(), block.end(), [&](const std::string& line) {
            return startsWith(line, "./" + std::string(tool));
        });
        EXPECT_TRUE(runs) << "the Tools block does not run " << tool;
    }

    const std::string folder = makeScratchFolder();
    ASSERT_TRUE(linkBuildFolder(
        folder, {"velmora", "velmora-snapshot", "velmora-screenshot", "velmora-bench"}));
    std::string script = "set -e\n";
    for (const std::string& line : block) script += line + "\n";
    script +=
        "if [ -n \"$(jobs -p)\" ]; then\n"
        "    window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)\n"
        "    xdotool windowfocus --sync \"$window\" key Escape\n"
        "    wait $!\n"
        "fi\n";
    runOnOwnDisplay(script, folder, kToolsTimeout, nullptr, kOneRepetition);

    // Every picture a command names is there, the window's size; the snapshot shows the
    // scene, with the sky above the ground's far edge in the top corners.
    fs::path working = folder;
    for (const std::string& line : block) {
        if (startsWith(line, "cd ")) working /= valueOf(line, "cd");
        const bool snapshot = startsWith(line, "./velmora-snapshot");
        if (!snapshot && !startsWith(line, "./velmora-screenshot")) continue;
        RgbPicture picture;
        std::string reason;
        ASSERT_TRUE(readPng((working / pictureFile(line)).string(), &picture, &reason))
            << line << ": " << reason;
        // The views of the shadow map have the map's size; the frame and the shadow term
        // the window's.
        const bool mapView = line.find("--view moments") != std::string::npos ||
                             line.find("--view blurred") != std::string::npos ||
                             line.find("--view variance") != std::string::npos;
        const bool frame = snapshot && line.find("--view") == std::string::npos;
        EXPECT_EQ(picture.width, mapView ? kShadowMapWidth : kWindowWidth) << line;
        EXPECT_EQ(picture.height, mapView ? kShadowMapHeight : kWindowHeight) << line;
        if (frame) expectSkyCornersWhite(picture);
    }
    removeScratchFolder(folder);
}

// The Exploring block, run as printed but in the background, from a scratch folder like the
// Tools block's: the explorer opens paused at the time it names, and q ends it with status 0.
TEST(ReadmeExploring, CommandWorksAsPrinted) {
    const std::vector<std::string> block = codeBlockUnder(kExploringHeading);
    ASSERT_FALSE(block.empty()) << "no sh block under \"" << kExploringHeading
                                << "\" in the README or the guides";
    ASSERT_TRUE(startsWith(block.back(), "./velmora-explore --time 8000")) << block.back();

    const std::string folder = makeScratchFolder();
    ASSERT_TRUE(linkBuildFolder(folder, {"velmora-explore"}));
    // The last line, its comment left out, goes to the background; the script ends the
    // explorer itself if anything fails, so that nothing outlives it.
    std::string script = "set -e\n";
    for (size_t i = 0; i + 1 < block.size(); ++i) script += block[i] + "\n";
    script += block.back().substr(0, block.back().find('#')) + " &\n";
    script +=
        "explorer=$!\n"
        "trap 'kill $explorer 2>/dev/null || true' EXIT\n"
        "window=$(timeout 15 xdotool search --sync --onlyvisible --pid $explorer"
        " --name '^Velmora explorer: ' | head -n 1)\n"
        "paused='light at 8.000 s, paused'\n"
        "for i in $(seq 150); do\n"
        "    xdotool getwindowname \"$window\" | grep -q \"$paused\" && break\n"
        "    sleep 0.1\n"
        "done\n"
        "xdotool getwindowname \"$window\" | grep -q \"$paused\"\n"
        "xdotool windowfocus --sync \"$window\" key q\n"
        "for i in $(seq 150); do\n"
        "    kill -0 $explorer 2>/dev/null || break\n"
        "    sleep 0.1\n"
        "done\n"
        "kill -0 $explorer 2>/dev/null && exit 1\n"
        "wait $explorer\n";
    runOnOwnDisplay(script, folder, kExploringTimeout);
    removeScratchFolder(folder);
}

// Every sh block is one that a test here runs or one of the build blocks, so that a new
// command cannot go untried; a block of a program's use is the only one under its heading.
TEST(ReadmeBlocks, EachIsRunByATest) {
    const std::vector<ShBlock> blocks = shBlocks();
    ASSERT_FALSE(blocks.empty());
    for (const ShBlock& block : blocks) {
        const auto named = [&](const char* heading) { return block.heading == heading; };
        const bool program =
            std::any_of(std::begin(kProgramBlockHeadings), std::end(kProgramBlockHeadings), named);
        const bool build =
            std::any_of(std::begin(kBuildBlockHeadings), std::end(kBuildBlockHeadings), named);
        EXPECT_TRUE(program || build) << "no test runs the sh block under \"" << block.heading
                                      << "\", which starts: " << block.lines.front();
    }
    for (const char* heading : kProgramBlockHeadings) {
        EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                                [&](const ShBlock& block) { return block.heading == heading; }),
                  1)
            << "sh blocks under \"" << heading << "\"";
    }
}

// A block of a program's use that no other test here runs, and what must hold after it.
struct ProgramBlock {
    const char* what;
    const char* heading;
    std::vector<std::string> programs;  // linked into build/
    // The name (a pattern) of the window the block's last line opens, which runs until
    // Escape: the line is run in the background and Escape pressed there; nullptr for none.
    const char* window;
    double timeoutSeconds;
    bool longerThanTheSanitizersAllow;
    // Checks what the block printed and left in the scratch folder; nullptr for nothing.
    void (*check)(const std::string& folder, const std::string& printed);
    // Variables the block's commands run with, besides those the test runs with.
    std::vector<std::string> environment;
};

std::ostream& operator<<(std::ostream& out, const ProgramBlock& block) { return out << block.what; }

// The words of a probe line after "probe X,Y:": the parts' names and values by turns.
std::vector<std::string> probeWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(line.find(':') + 1));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The probe's line is the one the README prints after the block, the same parts in the same
// order, each value within what another driver's rounding moves it by; and the picture went
// to velmora-snapshot.png, as the README says it does without --out.
void checkExperiments(const std::string& folder, const std::string& printed) {
    std::vector<std::string> documentLines;
    for (const fs::path& document : documents()) {
        for (const std::string& line : lines(readDocument(document))) documentLines.push_back(line);
    }
    const auto shown =
        std::find_if(documentLines.begin(), documentLines.end(),
                     [](const std::string& line) { return startsWith(line, "probe 735,215: "); });
    ASSERT_NE(shown, documentLines.end()) << "no document prints a probe line for 735,215";
    const size_t at = printed.find("probe 735,215: ");
    ASSERT_NE(at, std::string::npos) << printed;
    const std::vector<std::string> expected = probeWords(*shown);
    const std::vector<std::string> words =
        probeWords(printed.substr(at, printed.find('\n', at) - at));
    ASSERT_EQ(words.size(), expected.size()) << printed;
    for (size_t i = 0; i < words.size(); i += 2) {
        EXPECT_EQ(words[i], expected[i]);
        EXPECT_NEAR(std::atof(words[i + 1].c_str()), std::atof(expected[i + 1].c_str()), 0.02)
            << words[i];
    }
    RgbPicture picture;
    std::string reason;
    EXPECT_TRUE(readPng(folder + "/build/velmora-snapshot.png", &picture, &reason)) << reason;
}

// The Performance block runs the benchmark four times, its views and its camera pass: half a
// minute or so, and longer on two cores.
const ProgramBlock kProgramBlocks[] = {
    {"running the demo",
     "## Running and exploring",
     {"velmora"},
     "^Velmora$",
     60.0,
     false,
     nullptr,
     {}},
    {"probing a pixel",
     "### Experiments",
     {"velmora-snapshot"},
     nullptr,
     60.0,
     false,
     checkExperiments,
     {}},
    {"the benchmark",
     "### Performance",
     {"velmora-bench"},
     nullptr,
     280.0,
     true,
     nullptr,
     kOneRepetition},
};

struct ProgramBlockTest : testing::TestWithParam<ProgramBlock> {};

// The block as printed, from a scratch folder whose build/ holds the programs and the shader
// files, on a virtual display of its own; a block that does not start in build/, as the
// Performance block, which the README says to run there, is run from there.
TEST_P(ProgramBlockTest, RunsAsPrinted) {
    const ProgramBlock& program = GetParam();
    if (program.longerThanTheSanitizersAllow && kSanitizerBuild) {
        GTEST_SKIP() << "the block takes minutes, and longer under the sanitizers; the release "
                        "build's tests run it";
    }
    const std::vector<std::string> block = codeBlockUnder(program.heading);
    ASSERT_FALSE(block.empty()) << "no sh block under \"" << program.heading << "\"";
    const std::string folder = makeScratchFolder();
    ASSERT_TRUE(linkBuildFolder(folder, program.programs));
    std::string script = "set -e\n";
    if (!startsWith(block.front(), "cd build")) script += "cd build\n";
    for (size_t i = 0; i + 1 < block.size(); ++i) script += block[i] + "\n";
    if (program.window) {
        script += block.back().substr(0, block.back().find('#')) + " &\n";
        script +=
            "program=$!\n"
            "trap 'kill $program 2>/dev/null || true' EXIT\n"
            "window=$(timeout 15 xdotool search --sync --onlyvisible --name '" +
            std::string(program.window) +
            "' | head -n 1)\n"
            "xdotool windowfocus --sync \"$window\" key Escape\n"
            "wait $program\n";
    } else {
        script += block.back() + "\n";
    }
    std::string printed;
    runOnOwnDisplay(script, folder, program.timeoutSeconds, &printed, program.environment);
    if (program.check) program.check(folder, printed);
    removeScratchFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Readme, ProgramBlockTest, testing::ValuesIn(kProgramBlocks),
                         caseName<ProgramBlock>);

// The table of keys under the Exploring heading is the explorer's own list, row for row: the
// one that its --help and its h key print.
TEST(ReadmeExploring, KeyTableIsTheExplorersList) {
    std::string table;
    for (const fs::path& document : documents()) {
        bool underHeading = false;
        for (const std::string& line : lines(readDocument(document))) {
            if (startsWith(line, "#")) underHeading = line == kExploringHeading;
            if (!underHeading) continue;
            if (startsWith(line, "| Key |") || (!table.empty() && startsWith(line, "|"))) {
                table += line + "\n";
            } else if (!table.empty()) {
                break;
            }
        }
        if (!table.empty()) break;
    }
    EXPECT_EQ(table, explorerKeysTable());
}

// A scratch copy of the checkout's scripts beside a build/ that linkBuildFolder makes, and a
// cmake first on PATH that answers --version as the real one does and builds nothing: the
// scripts run the programs already built. No X display is set, as on a server.
struct ScratchCheckout {
    std::string folder = makeScratchFolder();
    std::string root = folder + "/velmora";
    std::string bin = folder + "/bin";

    ~ScratchCheckout() { removeScratchFolder(folder); }

    // False, with the failure reported, if a program is not built.
    bool make(const std::vector<std::string>& programs) {
        fs::create_directories(bin);
        fs::create_directories(root);
        fs::copy(fs::path(VELMORA_SOURCE_FOLDER) / "scripts", fs::path(root) / "scripts");
        const std::string cmake = bin + "/cmake";
        writeFile(cmake, std::string("#!/bin/sh\nif [ \"$1\" = --version ]; then exec '") +
                             VELMORA_CMAKE_COMMAND + "' --version; fi\nexit 0\n");
        fs::permissions(cmake, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        return linkBuildFolder(root, programs);
    }

    // Runs the script with status 0 expected; its standard output in *output.
    void run(const std::string& script, double timeoutSeconds, std::string* output) {
        std::string errors;
        const char* path = std::getenv("PATH");
        const int status = runProgramReadingErrors(
            root + "/scripts/" + script, {}, root, output, &errors, timeoutSeconds,
            {"DISPLAY=", "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin")});
        EXPECT_EQ(status, 0) << script << " output:\n" << *output << "errors:\n" << errors;
    }
};

// The mean difference of two pictures of one size, in 8-bit levels over every channel.
double meanDifference(const RgbPicture& a, const RgbPicture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}

// Without a display, build-and-run saves a screenshot of the demo and says at about which
// second of the light's circle: the picture is the frame of that moment, nearer to it than
// to the frames a few seconds before and after, where the light stands elsewhere.
TEST(ReadmeCommands, BuildAndRunWithoutADisplaySaysWhenItsScreenshotIsFrom) {
    ScratchCheckout checkout;
    ASSERT_TRUE(checkout.make({"velmora", "velmora-screenshot", "velmora-snapshot"}));
    std::string output;
    checkout.run("build-and-run", kBuildAndRunTimeout, &output);
    const std::string said = "Screenshot of the demo at about ";
    const size_t at = output.find(said);
    ASSERT_NE(at, std::string::npos) << output;
    const int seconds = std::atoi(output.c_str() + at + said.size());
    ASSERT_GT(seconds, kMomentsApart) << output;

    // The light moves half a radian a second and the lit pool's shading with it: a frame three
    // seconds away differs from the moment's own by as much as frames a second apart already
    // do, so the screenshot, taken a little after its moment, is nearest that moment's frame
    // unless it was taken most of a second late.
    const int moments[] = {seconds - kMomentsApart, seconds, seconds + kMomentsApart};
    std::string script = "set -e\ncd build\n";
    for (const int moment : moments) {
        script += "./velmora-snapshot --time " + std::to_string(moment * 1000) + " --out at-" +
                  std::to_string(moment) + ".png\n";
    }
    runOnOwnDisplay(script, checkout.root, kScriptTimeout);
    RgbPicture screenshot;
    std::string reason;
    ASSERT_TRUE(readPng(checkout.root + "/build/velmora-screenshot.png", &screenshot, &reason))
        << reason;
    double differences[3];
    for (int i = 0; i < 3; ++i) {
        RgbPicture frame;
        ASSERT_TRUE(readPng(checkout.root + "/build/at-" + std::to_string(moments[i]) + ".png",
                            &frame, &reason))
            << reason;
        ASSERT_EQ(frame.rgb.size(), screenshot.rgb.size());
        differences[i] = meanDifference(screenshot, frame);
    }
    EXPECT_LT(differences[1], std::min(differences[0], differences[2]))
        << "mean differences from the frames at " << moments[0] << ", " << moments[1] << " and "
        << moments[2] << " s: " << differences[0] << ", " << differences[1] << ", "
        << differences[2];
}

// The GL driver the README says the pictures in docs/ were drawn with: "were drawn with Mesa
// VERSION, its renderer `RENDERER`" in its prose. Empty if it names none.
struct PictureDriver {
    std::string mesaVersion;
    std::string renderer;
};

PictureDriver readmePictureDriver() {
    std::string prose;
    for (const std::string& line : proseLines(kReadme)) prose += line + " ";
    const std::string said = "were drawn with Mesa ";
    const size_t at = prose.find(said);
    if (at == std::string::npos) return {};
    const size_t version = at + said.size();
    const size_t comma = prose.find(',', version);
    const size_t open = prose.find('`', comma);
    const size_t close = prose.find('`', open + 1);
    if (comma == std::string::npos || close == std::string::npos) return {};
    return {prose.substr(version, comma - version), prose.substr(open + 1, close - open - 1)};
}

// GL_RENDERER and GL_VERSION of the driver on the X display in DISPLAY, from a context of the
// test's own; empty if there is no display or no context.
PictureDriver displayDriver() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    PictureDriver driver;
    int attributes[] = {GLX_RGBA, 0};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual) {
        const GLXContext context = glXCreateContext(display, visual, nullptr, True);
        XSetWindowAttributes windowAttributes{};
        windowAttributes.colormap = XCreateColormap(display, RootWindow(display, visual->screen),
                                                    visual->visual, AllocNone);
        const Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 8,
                                            8, 0, visual->depth, InputOutput, visual->visual,
                                            CWColormap, &windowAttributes);
        if (context && glXMakeCurrent(display, window, context)) {
            const auto text = [](GLenum name) {
                const GLubyte* value = glGetString(name);
                return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
            };
            driver = {text(GL_VERSION), text(GL_RENDERER)};
            glXMakeCurrent(display, 0, nullptr);
        }
        if (context) glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFreeColormap(display, windowAttributes.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return driver;
}

// Whether the driver is the one the README names: its renderer, and a GL_VERSION that ends
// with its Mesa version.
bool isPictureDriver(const PictureDriver& driver, const PictureDriver& named) {
    const std::string mesa = "Mesa " + named.mesaVersion;
    return !named.renderer.empty() && driver.renderer == named.renderer &&
           driver.mesaVersion.size() >= mesa.size() &&
           driver.mesaVersion.compare(driver.mesaVersion.size() - mesa.size(), mesa.size(), mesa) ==
               0;
}

// make-pictures draws the same files again, every picture the README shows among them, and the
// animation: the light's circle in 48 frames at half the window's size, looping, small enough
// for the README's top. On the driver the README says the pictures were drawn with, they are
// the checkout's docs/ to the byte: the committed pictures are the first drawing and this run
// the second. A driver that rounds otherwise draws other bytes; there the comparison with
// docs/ is left out with a note, and make-pictures draws twice from the same build.
TEST(ReadmePictures, MakePicturesDrawsTheSameBytesTwiceAndThoseInDocs) {
    const PictureDriver named = readmePictureDriver();
    ASSERT_FALSE(named.renderer.empty())
        << "the README does not say which driver the pictures in docs/ were drawn with";
    const PictureDriver driver = displayDriver();
    const bool compareWithDocs = isPictureDriver(driver, named);
    if (!compareWithDocs) {
        std::cout << "The pictures in docs/ were drawn with Mesa " << named.mesaVersion << ", "
                  << named.renderer << "; this display's driver is "
                  << (driver.renderer.empty() ? "unknown"
                                              : driver.renderer + ", " + driver.mesaVersion)
                  << ": make-pictures is not compared with docs/ here.\n";
    }
    ScratchCheckout checkout;
    ASSERT_TRUE(checkout.make({"velmora-snapshot", "velmora-explore", "velmora-screenshot"}));
    const std::string docs = checkout.root + "/docs";
    std::vector<std::string> names;
    std::vector<std::string> firstFiles;
    const int runs = compareWithDocs ? 1 : 2;
    for (int run = 0; run < runs; ++run) {
        std::string output;
        checkout.run("make-pictures", kMakePicturesTimeout, &output);
        if (run == 0) {
            names = folderNames(docs);
            for (const std::string& name : names) firstFiles.push_back(readFile(docs + "/" + name));
            if (!compareWithDocs) continue;
            std::vector<std::string> changed;
            const std::string committed = std::string(VELMORA_SOURCE_FOLDER) + "/docs/";
            for (size_t i = 0; i < names.size(); ++i) {
                if (!fs::exists(committed + names[i]) ||
                    readFile(committed + names[i]) != firstFiles[i]) {
                    changed.push_back(names[i]);
                }
            }
            std::string list;
            for (const std::string& name : changed) list += " " + name;
            EXPECT_TRUE(changed.empty())
                << "make-pictures changes these pictures of docs/ on the driver they were drawn "
                   "with:"
                << list;
            continue;
        }
        ASSERT_EQ(folderNames(docs), names);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(readFile(docs + "/" + names[i]) == firstFiles[i])
                << names[i] << " differs from the first run's";
        }
    }

    for (const fs::path& document : documents()) {
        for (const std::string& target : linkTargets(document)) {
            const fs::path picture = linkEnd(document, target).file;
            if (picture.parent_path() != kGuidesFolder) continue;
            if (picture.extension() != ".png" && picture.extension() != ".gif") continue;
            EXPECT_NE(std::find(names.begin(), names.end(), picture.filename().string()),
                      names.end())
                << document << " shows " << target << ", which make-pictures does not draw";
        }
    }

    const std::string animation = docs + "/circle.gif";
    ASSERT_TRUE(fs::exists(animation)) << "no docs/circle.gif";
    EXPECT_LT(fs::file_size(animation), kLargestAnimationBytes);
    std::string info;
    ASSERT_EQ(runProgram("/usr/bin/env", {"gifsicle", "--info", animation}, checkout.folder, &info,
                         kScriptTimeout),
              0);
    const std::string screen = "logical screen " + std::to_string(kWindowWidth / 2) + "x" +
                               std::to_string(kWindowHeight / 2);
    for (const std::string& fact :
         {std::string("48 images"), screen, std::string("loop forever")}) {
        EXPECT_NE(info.find(fact), std::string::npos) << "no " << fact << " in:\n" << info;
    }
}

// In the README and every guide, a link or picture by path names a file of the checkout, from
// the document's own folder, and a link with "#anchor" reaches a heading of the document it
// names, or of its own; no two headings of a document share an anchor, which would make
// GitHub number the second.
TEST(ReadmeLinks, ReachHeadingsAndFiles) {
    for (const fs::path& document : documents()) {
        std::vector<std::string> anchors;
        for (const std::string& anchor : anchorsOf(document)) {
            EXPECT_EQ(std::count(anchors.begin(), anchors.end(), anchor), 0)
                << "two headings of " << document << " have the anchor " << anchor;
            anchors.push_back(anchor);
        }
        const std::vector<std::string> targets = linkTargets(document);
        ASSERT_FALSE(targets.empty()) << document;
        for (const std::string& target : targets) {
            if (startsWith(target, "http://") || startsWith(target, "https://")) continue;
            const LinkEnd end = linkEnd(document, target);
            if (!fs::exists(fs::path(VELMORA_SOURCE_FOLDER) / end.file)) {
                ADD_FAILURE() << document << " links to " << target
                              << ", which is not in the checkout";
                continue;
            }
            if (end.anchor.empty()) continue;
            const std::vector<std::string> there = anchorsOf(end.file);
            EXPECT_NE(std::find(there.begin(), there.end(), end.anchor), there.end())
                << "no heading of " << end.file << " has the anchor of the link " << target
                << " in " << document;
        }
    }
}

// Every guide is linked from the README and from every other guide, so that a reader of any
// of them reaches the rest.
TEST(ReadmeLinks, EveryGuideFromEveryDocument) {
    const std::vector<fs::path> all = documents();
    ASSERT_GT(all.size(), 1u) << "no guides in " << kGuidesFolder;
    for (const fs::path& document : all) {
        std::vector<fs::path> reached;
        for (const std::string& target : linkTargets(document)) {
            reached.push_back(linkEnd(document, target).file);
        }
        for (const fs::path& guide : all) {
            if (guide == document || guide == kReadme) continue;
            EXPECT_NE(std::find(reached.begin(), reached.end(), guide), reached.end())
                << document << " has no link to " << guide;
        }
    }
}

// The contents, under the heading that follows a document's opening, list every heading after
// it down to the third level, in order, by its text, one level a step of two spaces in, each
// linking to its own anchor. The README has them, and so has every guide that lists its own.
TEST(ReadmeContents, ListEveryHeadingInOrder) {
    const std::string contentsHeading = "Contents";
    for (const fs::path& document : documents()) {
        std::vector<std::string> expected;
        bool afterContents = false;
        for (const Heading& heading : headings(document)) {
            if (afterContents && heading.level <= 3) {
                expected.push_back(std::string(2 * (heading.level - 2), ' ') + "- [" +
                                   heading.text + "](#" + anchorOf(heading.text) + ")");
            }
            if (heading.level == 2 && heading.text == contentsHeading) afterContents = true;
        }
        if (document != kReadme && !afterContents) continue;
        ASSERT_TRUE(afterContents) << "no \"## " << contentsHeading << "\" in the README";
        // The README's sections: its pictures, its two commands, running, the guides and the
        // licence.
        ASSERT_GE(expected.size(), 3u) << document;

        std::vector<std::string> listed;
        bool underContents = false;
        for (const std::string& line : proseLines(document)) {
            if (startsWith(line, "#")) {
                underContents = line == "## " + contentsHeading;
            } else if (underContents && !line.empty()) {
                listed.push_back(line);
            }
        }
        EXPECT_EQ(listed, expected) << document;
    }
}

// The package table, in the README or a guide, lists, for every piece the scripts look for,
// the packages the scripts name for each distribution.
TEST(ReadmePackages, ListTheScriptsNames) {
    const std::string folder = makeScratchFolder();
    std::string rows;
    const int status = runProgram(
        "/bin/bash",
        {"-c", "source '" + std::string(VELMORA_SOURCE_FOLDER) +
                   "/scripts/packages.sh'\n"
                   "for piece in \"${!piece_title[@]}\"; do\n"
                   "    echo \"| ${piece_title[$piece]} | \\`${piece_debian[$piece]}\\` |"
                   " \\`${piece_fedora[$piece]}\\` | \\`${piece_arch[$piece]}\\` |\"\n"
                   "done\n"},
        folder, &rows, kScriptTimeout);
    removeScratchFolder(folder);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> expected = lines(rows);
    ASSERT_GE(expected.size(), 10u) << rows;
    std::vector<std::string> documentLines;
    for (const fs::path& document : documents()) {
        for (const std::string& line : lines(readDocument(document))) documentLines.push_back(line);
    }
    for (const std::string& row : expected) {
        EXPECT_NE(std::find(documentLines.begin(), documentLines.end(), row), documentLines.end())
            << "neither the README nor a guide has the row\n"
            << row;
    }
}

}  // namespace
