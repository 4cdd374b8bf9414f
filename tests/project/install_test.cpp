/*
 * Checks an installed copy of the project by listing its contents and by running two of its
 * programs. Each test gets a fixture of its own, so the install step runs anew for every test and
 * none sees files another has left. The fixture makes the scratch folder, fills the prefix inside
 * it before the test body starts, and removes the whole tree at the end. The tests share only the
 * paths and the time limits.
 */
#include "output/png_file.h"
#include "program_runner.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// cmake --install from the build folder into a scratch prefix, and the programs run from
// there as the README says: from the folder they were installed into.

namespace {

constexpr double kInstallTimeout = 60.0;
constexpr double kStartTimeout = 20.0;
constexpr double kExitTimeout = 10.0;
constexpr double kRunTimeout = 60.0;

// The first test compares the installed folder with this list name for name, so a shader added to
// or dropped from the install must change here too. The order is free, as the test sorts its copy.
const char* const kShaderFiles[] = {"VertexShader.glsl",
                                    "FragmentShader.glsl",
                                    "StoreDepthVertexShader.glsl",
                                    "StoreDepthFragmentShader.glsl",
                                    "BlurVertexShader.glsl",
                                    "BlurFragmentShader.glsl",
                                    "MapRangeFragmentShader.glsl",
                                    "MapViewFragmentShader.glsl",
                                    "TechniqueStoreFragmentShader.glsl",
                                    "TechniqueBlurFragmentShader.glsl",
                                    "TechniqueFragmentShader.glsl",
                                    "HardLookup.glsl",
                                    "PcfLookup.glsl",
                                    "EsmLookup.glsl",
                                    "EvsmLookup.glsl",
                                    "MsmLookup.glsl",
                                    "TruthVertexShader.glsl",
                                    "TruthFragmentShader.glsl",
                                    "ErrorViewFragmentShader.glsl"};

struct InstallTest : testing::Test {
    // Must stay declared before prefix, whose initialiser reads it.
    std::string folder = makeScratchFolder();
    std::string prefix = folder + "/velmora";

    void SetUp() override {
        // A fatal failure here keeps the test body from running; the destructor still removes the
        // folder.
        std::string output;
        std::string errors;
        const int status = runProgramReadingErrors(VELMORA_CMAKE_COMMAND,
                                                   {"--install", buildFolder(), "--prefix", prefix},
                                                   folder, &output, &errors, kInstallTimeout);
        ASSERT_EQ(status, 0) << output << errors;
    }
    ~InstallTest() override { removeScratchFolder(folder); }
};

// One folder: the programs that were built, the shader files and the licence.
TEST_F(InstallTest, PutsTheProgramsTheShaderFilesAndTheLicenceInOneFolder) {
    std::vector<std::string> expected(std::begin(kShaderFiles), std::end(kShaderFiles));
    expected.push_back("LICENSE");
    for (const char* program : {"velmora", "velmora-snapshot", "velmora-screenshot",
                                "velmora-explore", "velmora-bench"}) {
        // A program absent from the build folder is not expected, so a partial build can pass.
        if (fs::exists(fs::path(buildFolder()) / program)) expected.push_back(program);
    }
    // Equality of vectors depends on order. Sorting goes by byte value, capitals first: "LICENSE"
    // lands between "HardLookup.glsl" and "MapRangeFragmentShader.glsl", and "velmora" comes
    // before "velmora-bench".
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(fs::is_directory(prefix));
    EXPECT_EQ(folderNames(prefix), expected);
    for (const char* shader : kShaderFiles) {
        // The reference is the source folder, not the build folder, so an outdated copy in the
        // build shows up as a difference.
        EXPECT_EQ(readFile(prefix + "/" + shader),
                  readFile(std::string(VELMORA_SOURCE_FOLDER) + "/shaders/" + shader))
            << shader;
    }
    EXPECT_EQ(readFile(prefix + "/LICENSE"),
              readFile(std::string(VELMORA_SOURCE_FOLDER) + "/LICENSE"));
}

// The installed demo, started in its folder, finds every shader file: it prints its two
// size lines and nothing else, and Escape ends it with status 0.
TEST_F(InstallTest, DemoRunsFromTheInstallFolder) {
    RunningProgram demo = startProgram(prefix + "/velmora", {}, prefix);
    const std::string sizeLines = "Shadow Map: 512x384\nPing-Pong FBO: 256x192\n";
    ASSERT_TRUE(waitForOutput(demo, sizeLines, kStartTimeout)) << demo.output;
    const unsigned long window = findWindow("Velmora", kStartTimeout);
    // ASSERT_NE returns from the test at once, so the demo has to be ended before it.
    if (window == 0) killProgram(demo);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(pressKey(window, "Escape"), 0);
    const int status = waitForExit(demo, kExitTimeout);
    // A status of -1 means the demo outlived the wait; it is killed, and the check below still
    // fails on the saved status.
    if (status == -1) killProgram(demo);
    EXPECT_EQ(status, 0);
    // Compared after the exit, so a line printed late, such as a shader failure, counts too.
    EXPECT_EQ(demo.output, sizeLines);
}

// The installed snapshot tool, run in the install folder, saves the window-sized frame.
TEST_F(InstallTest, SnapshotRunsFromTheInstallFolder) {
    std::string output;
    const int status =
        runProgram(prefix + "/velmora-snapshot", {"--time", "8000", "--out", folder + "/frame.png"},
                   prefix, &output, kRunTimeout);
    EXPECT_EQ(status, 0) << output;
    RgbPicture picture;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/frame.png", &picture, &reason)) << reason;
    EXPECT_EQ(picture.width, kWindowWidth);
    EXPECT_EQ(picture.height, kWindowHeight);
}

}  // namespace
