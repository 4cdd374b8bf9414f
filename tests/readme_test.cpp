#include "explore/explorer_keys.h"
#include "ground_probes.h"
#include "output/png_file.h"
#include "program_runner.h"
#include "sky_corners.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The README's commands as a user copies them.

namespace {

// The block runs the benchmark and a soak as well: a minute or more on a loaded machine.
constexpr double kToolsTimeout = 280.0;
constexpr double kScriptTimeout = 20.0;
// Longer than the waits inside the Exploring script, which end the explorer themselves.
constexpr double kExploringTimeout = 60.0;

const char* const kTools[] = {"velmora-snapshot", "velmora-screenshot", "velmora-bench"};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string readme() { return readFile(std::string(VELMORA_SOURCE_FOLDER) + "/README.md"); }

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
// display would, and expects it to end with status 0.
void runOnOwnDisplay(const std::string& script, const std::string& folder, double timeoutSeconds) {
    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp -noreset", "bash", "-c",
         script},
        folder, &output, &errors, timeoutSeconds);
    EXPECT_EQ(status, 0) << "script:\n" << script << "output:\n" << output << "errors:\n" << errors;
}

// The lines of the first sh code block under the heading.
std::vector<std::string> codeBlockUnder(const std::string& heading) {
    std::vector<std::string> block;
    bool underHeading = false;
    bool inBlock = false;
    for (const std::string& line : lines(readme())) {
        if (inBlock) {
            if (line.rfind("```", 0) == 0) return block;
            block.push_back(line);
        } else if (line.rfind("#", 0) == 0) {
            underHeading = line == heading;
        } else if (underHeading && line == "```sh") {
            inBlock = true;
        }
    }
    return {};
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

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
    ASSERT_FALSE(block.empty()) << "no sh block under \"## Tools\" in the README";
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
    runOnOwnDisplay(script, folder, kToolsTimeout);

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
    const std::vector<std::string> block = codeBlockUnder("### Exploring");
    ASSERT_FALSE(block.empty()) << "no sh block under \"### Exploring\" in the README";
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

// The table of keys under "### Exploring" is the explorer's own list, row for row: the one
// that its --help and its h key print.
TEST(ReadmeExploring, KeyTableIsTheExplorersList) {
    std::string table;
    bool underHeading = false;
    for (const std::string& line : lines(readme())) {
        if (startsWith(line, "#")) underHeading = line == "### Exploring";
        if (!underHeading) continue;
        if (startsWith(line, "| Key |") || (!table.empty() && startsWith(line, "|"))) {
            table += line + "\n";
        } else if (!table.empty()) {
            break;
        }
    }
    EXPECT_EQ(table, explorerKeysTable());
}

// The package table lists, for every piece the scripts look for, the packages the scripts
// name for each distribution.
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
    const std::vector<std::string> readmeLines = lines(readme());
    for (const std::string& row : expected) {
        EXPECT_NE(std::find(readmeLines.begin(), readmeLines.end(), row), readmeLines.end())
            << "the README has no row\n"
            << row;
    }
}

}  // namespace
