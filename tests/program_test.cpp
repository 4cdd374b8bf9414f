#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kSizeLines = "Shadow Map: 512x384\nPing-Pong FBO: 256x192\n";
const char* const kWindowName = "Velmora";

// Generous for a loaded two-core machine; a start takes a fraction of a second.
constexpr double kWindowTimeout = 10.0;
constexpr double kStartUpTimeout = 10.0;
constexpr double kExitTimeout = 5.0;
// How long a program that must keep running is watched.
constexpr double kAliveSeconds = 0.5;

// The shader files, in the order start-up opens them.
const char* const kShaderFiles[] = {
    "VertexShader.glsl",           "FragmentShader.glsl",
    "StoreDepthVertexShader.glsl", "StoreDepthFragmentShader.glsl",
    "BlurVertexShader.glsl",       "BlurFragmentShader.glsl",
};

// Text that no GLSL compiler accepts.
const char* const kNotGlsl = "this is not GLSL;\n";

std::string velmoraPath() { return buildFolder() + "/velmora"; }

// The lines of text, without their line breaks; an unfinished last line counts as a line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Printable ASCII, tabs and line breaks only: what the program and the driver's logs print.
bool isPlainText(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '\n' || c == '\t' || (c >= ' ' && c <= '~'); });
}

bool namesWord(const std::string& line, const std::string& word) {
    std::istringstream in(line);
    for (std::string token; in >> token;) {
        if (token == word) return true;
    }
    return false;
}

// Pads text with blank lines in front, which GLSL allows before "#version", up to exactly
// size bytes: the text the compiler needs comes last, so a file cut short fails to build.
std::string paddedTo(const std::string& text, size_t size) {
    std::string padding(size - text.size(), ' ');
    for (size_t at = 63; at < padding.size(); at += 64) padding[at] = '\n';
    return padding + text;
}

std::string compileFailureLine(const std::string& file) {
    return "Shader '" + file + "' failed compilation.";
}

std::string linkFailureLine(const std::string& vertexFile, const std::string& fragmentFile) {
    return "Shader program from '" + vertexFile + "' and '" + fragmentFile + "' failed to link.";
}

bool isFailureLine(const std::string& line) { return line.rfind("Shader ", 0) == 0; }

// True if the program is still running after watching it for seconds.
bool keepsRunning(RunningProgram& running, double seconds) {
    return waitForExit(running, seconds) == -1 && running.pid > 0;
}

// A window left by the previous test may take a moment to go once its program has ended.
bool noVelmoraWindow() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (findWindow(kWindowName, 0) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class VelmoraProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(noVelmoraWindow()) << "a window named Velmora is already open";
        folder = makeScratchFolder();
        copyShaderFiles(folder);
    }

    void TearDown() override {
        killProgram(running);
        removeScratchFolder(folder);
    }

    std::string folder;
    RunningProgram running;
};

TEST_F(VelmoraProgram, PrintsTheTargetSizesIgnoresLettersAndEndsOnEscape) {
    running = startProgram(velmoraPath(), {}, folder);
    const unsigned long window = findWindow(kWindowName, kWindowTimeout);
    ASSERT_NE(window, 0u) << "no window; output:\n" << running.output;

    // The lines are in the pipe while the program runs: standard output goes out per line,
    // so they survive a program that is killed rather than ended.
    ASSERT_TRUE(keepsRunning(running, kAliveSeconds));
    EXPECT_EQ(running.output, kSizeLines);

    for (const char* key : {"a", "A", "q", "Q"}) {
        EXPECT_EQ(pressKey(window, key), 0) << "the window is gone before key " << key;
        EXPECT_TRUE(keepsRunning(running, kAliveSeconds)) << "ended by key " << key;
    }

    pressKey(window, "Escape");
    EXPECT_EQ(waitForExit(running, kExitTimeout), 0);
    EXPECT_EQ(running.output, kSizeLines);
}

class MissingExtension : public VelmoraProgram,
                         public ::testing::WithParamInterface<const char*> {};

// Mesa itself prints a warning line on standard output for an extension that its override
// claims it cannot take off (and then takes off a group of them all the same).
std::string withoutMesaWarnings(const std::string& output) {
    std::string kept;
    for (const std::string& line : splitLines(output)) {
        if (line.rfind("Warning: extension '", 0) != 0) kept += line + "\n";
    }
    return kept;
}

TEST_P(MissingExtension, IsNamedAndEndsStartUpWithStatusOne) {
    const std::string extension = GetParam();
    std::string output;
    const int status = runProgram(velmoraPath(), {}, folder, &output, kStartUpTimeout,
                                  {"MESA_EXTENSION_OVERRIDE=-" + extension});
    EXPECT_EQ(status, 1) << output;
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
    const std::string programOutput = withoutMesaWarnings(output);
    ASSERT_EQ(programOutput.rfind(kSizeLines, 0), 0u) << output;
    const std::vector<std::string> lines = splitLines(programOutput);
    ASSERT_EQ(lines.size(), 3u) << output;
    EXPECT_TRUE(namesWord(lines[2], extension)) << lines[2];
}

INSTANTIATE_TEST_SUITE_P(Driver, MissingExtension,
                         ::testing::Values("GL_EXT_framebuffer_object", "GL_ARB_shader_objects",
                                           "GL_ARB_vertex_shader", "GL_ARB_fragment_shader",
                                           "GL_ARB_texture_float", "GL_ARB_shader_texture_lod"),
                         [](const auto& info) { return std::string(info.param); });

// One shader file in the scratch folder removed or rewritten before the program starts.
struct ShaderFileChange {
    std::string testName;
    std::string file;
    // The new content, made from the shipped one; none removes the file.
    std::string (*rewrite)(const std::string& shipped) = nullptr;
};

void applyChange(const ShaderFileChange& change, const std::string& folder) {
    const std::string path = folder + "/" + change.file;
    if (!change.rewrite) {
        std::remove(path.c_str());
        return;
    }
    writeFile(path, change.rewrite(readFile(buildFolder() + "/" + change.file)));
}

struct StartUpFailureCase {
    ShaderFileChange change;
    // The one line printed after the size lines: exactly this if exact, else holding each.
    std::vector<std::string> lineParts;
    bool exact = false;
};

void PrintTo(const StartUpFailureCase& failure, std::ostream* out) {
    *out << failure.change.testName;
}

// "BlurVertexShader" for "BlurVertexShader.glsl": test names allow no dot.
std::string baseName(const std::string& file) { return file.substr(0, file.find('.')); }

std::vector<StartUpFailureCase> startUpFailureCases() {
    std::vector<StartUpFailureCase> cases;
    for (const std::string file : kShaderFiles) {
        const std::string line = "Sorry, can't open file: '" + file + "'.";
        cases.push_back({{"Missing" + baseName(file), file}, {line}, true});
    }
    auto tooLarge = [](const std::string& shipped) { return paddedTo(shipped, 400000); };
    for (const std::string file : {"VertexShader.glsl", "BlurFragmentShader.glsl"}) {
        const std::vector<std::string> parts = {"'" + file + "'", "400000"};
        cases.push_back({{"TooLarge" + baseName(file), file, tooLarge}, parts});
    }
    return cases;
}

class StartUpFailure : public VelmoraProgram,
                       public ::testing::WithParamInterface<StartUpFailureCase> {};

TEST_P(StartUpFailure, PrintsOneLineAndEndsWithStatusOne) {
    const StartUpFailureCase& failure = GetParam();
    applyChange(failure.change, folder);
    std::string output;
    const int status = runProgram(velmoraPath(), {}, folder, &output, kStartUpTimeout);
    EXPECT_EQ(status, 1) << output;
    ASSERT_EQ(output.rfind(kSizeLines, 0), 0u) << output;
    const std::string rest = output.substr(std::string(kSizeLines).size());
    ASSERT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << output;
    ASSERT_EQ(rest.back(), '\n') << output;
    const std::string line = rest.substr(0, rest.size() - 1);
    if (failure.exact) {
        EXPECT_EQ(line, failure.lineParts.front());
    } else {
        for (const std::string& part : failure.lineParts) {
            EXPECT_NE(line.find(part), std::string::npos) << "no " << part << " in: " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShaderFiles, StartUpFailure, ::testing::ValuesIn(startUpFailureCases()),
                         [](const auto& info) { return info.param.change.testName; });

struct RunsOnCase {
    ShaderFileChange change;
    // Failure lines that must be printed, in this order; each is followed by the driver's log.
    std::vector<std::string> expectedFailures;
    // Failure lines the driver may add (a link that follows a failed compilation).
    std::vector<std::string> allowedFailures;
};

void PrintTo(const RunsOnCase& runsOn, std::ostream* out) { *out << runsOn.change.testName; }

std::vector<RunsOnCase> runsOnCases() {
    return {
        // Whether an empty text compiles is the driver's call; either way start-up goes on.
        {{"EmptyFragmentShader", "FragmentShader.glsl",
          [](const std::string&) { return std::string(); }},
         {},
         {compileFailureLine("FragmentShader.glsl"),
          linkFailureLine("VertexShader.glsl", "FragmentShader.glsl")}},
        // Only the text before the zero byte is compiled.
        {{"ZeroByteInFragmentShader", "FragmentShader.glsl",
          [](const std::string& shipped) { return shipped + '\0' + kNotGlsl; }},
         {},
         {}},
        {{"SyntaxErrorInStoreDepthVertexShader", "StoreDepthVertexShader.glsl",
          [](const std::string& shipped) { return shipped + kNotGlsl; }},
         {compileFailureLine("StoreDepthVertexShader.glsl")},
         {linkFailureLine("StoreDepthVertexShader.glsl", "StoreDepthFragmentShader.glsl")}},
        // The blur's vertex shader writes no varying of this name.
        {{"LinkErrorInBlurProgram", "BlurFragmentShader.glsl",
          [](const std::string&) {
              return std::string(
                  "#version 120\n"
                  "varying vec3 unwrittenVarying;\n"
                  "void main() { gl_FragColor = vec4(unwrittenVarying, 1.0); }\n");
          }},
         {linkFailureLine("BlurVertexShader.glsl", "BlurFragmentShader.glsl")},
         {}},
        {{"LargestVertexShader", "VertexShader.glsl",
          [](const std::string& shipped) { return paddedTo(shipped, 399999); }},
         {},
         {}},
    };
}

class ShaderFileRunsOn : public VelmoraProgram, public ::testing::WithParamInterface<RunsOnCase> {};

TEST_P(ShaderFileRunsOn, PrintsTheFailuresAndRunsUntilEscape) {
    const RunsOnCase& runsOn = GetParam();
    applyChange(runsOn.change, folder);
    running = startProgram(velmoraPath(), {}, folder);
    const unsigned long window = findWindow(kWindowName, kWindowTimeout);
    ASSERT_NE(window, 0u) << "no window; output:\n" << running.output;
    ASSERT_TRUE(keepsRunning(running, kAliveSeconds)) << running.output;
    pressKey(window, "Escape");
    ASSERT_EQ(waitForExit(running, kExitTimeout), 0) << running.output;

    const std::string& output = running.output;
    ASSERT_TRUE(isPlainText(output)) << output;
    ASSERT_EQ(output.rfind(kSizeLines, 0), 0u) << output;
    const std::vector<std::string> lines =
        splitLines(output.substr(std::string(kSizeLines).size()));
    ASSERT_TRUE(lines.empty() || isFailureLine(lines.front())) << output;

    // The failure lines printed, less those the driver may add.
    std::vector<std::string> printedFailures;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isFailureLine(lines[i])) continue;
        const bool hasLog =
            i + 1 < lines.size() && !lines[i + 1].empty() && !isFailureLine(lines[i + 1]);
        EXPECT_TRUE(hasLog) << "no driver log after: " << lines[i];
        const auto& allowed = runsOn.allowedFailures;
        if (std::find(allowed.begin(), allowed.end(), lines[i]) == allowed.end()) {
            printedFailures.push_back(lines[i]);
        }
    }
    EXPECT_EQ(printedFailures, runsOn.expectedFailures) << output;
    EXPECT_EQ(output.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(ShaderFiles, ShaderFileRunsOn, ::testing::ValuesIn(runsOnCases()),
                         [](const auto& info) { return info.param.change.testName; });

}  // namespace
