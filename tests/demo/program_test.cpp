#include "program_runner.h"
#include "socket_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Whether the words (one or more, separated by spaces) stand in the line as whole words.
bool namesWords(const std::string& line, const std::string& words) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    std::istringstream wanted(words);
    std::vector<std::string> wantedTokens;
    for (std::string token; wanted >> token;) wantedTokens.push_back(token);
    return std::search(tokens.begin(), tokens.end(), wantedTokens.begin(), wantedTokens.end()) !=
           tokens.end();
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

// A driver made to lack something through Mesa's overrides, and the name start-up must give.
struct MissingSupportCase {
    std::string testName;
    std::vector<std::string> environment;
    std::string named;
};

void PrintTo(const MissingSupportCase& missing, std::ostream* out) { *out << missing.testName; }

std::vector<MissingSupportCase> missingSupportCases() {
    std::vector<MissingSupportCase> cases;
    for (const std::string extension :
         {"GL_EXT_framebuffer_object", "GL_ARB_shader_objects", "GL_ARB_vertex_shader",
          "GL_ARB_fragment_shader", "GL_ARB_texture_float", "GL_ARB_shader_texture_lod"}) {
        cases.push_back({extension, {"MESA_EXTENSION_OVERRIDE=-" + extension}, extension});
    }
    // An OpenGL 2.0 driver with GLSL 1.10 compiles none of the shaders, which declare 1.20.
    cases.push_back({"GLSL_1_10",
                     {"MESA_GL_VERSION_OVERRIDE=2.0", "MESA_GLSL_VERSION_OVERRIDE=110"},
                     "GLSL 1.20"});
    return cases;
}

class MissingExtension : public VelmoraProgram,
                         public ::testing::WithParamInterface<MissingSupportCase> {};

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
    const MissingSupportCase& missing = GetParam();
    std::string output;
    const int status =
        runProgram(velmoraPath(), {}, folder, &output, kStartUpTimeout, missing.environment);
    EXPECT_EQ(status, 1) << output;
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
    const std::string programOutput = withoutMesaWarnings(output);
    ASSERT_EQ(programOutput.rfind(kSizeLines, 0), 0u) << output;
    const std::vector<std::string> lines = splitLines(programOutput);
    ASSERT_EQ(lines.size(), 3u) << output;
    EXPECT_TRUE(namesWords(lines[2], missing.named)) << lines[2];
}

INSTANTIATE_TEST_SUITE_P(Driver, MissingExtension, ::testing::ValuesIn(missingSupportCases()),
                         [](const auto& info) { return info.param.testName; });

// One shader file in the scratch folder removed, rewritten or replaced before the program
// starts.
struct ShaderFileChange {
    std::string testName;
    std::string file;
    // The new content, made from the shipped one.
    std::string (*rewrite)(const std::string& shipped) = nullptr;
    // Something else made in the file's place; with neither, the file is removed.
    void (*replace)(const std::string& path) = nullptr;
};

void applyChange(const ShaderFileChange& change, const std::string& folder) {
    const std::string path = folder + "/" + change.file;
    if (change.rewrite) {
        writeFile(path, change.rewrite(readFile(buildFolder() + "/" + change.file)));
        return;
    }
    std::remove(path.c_str());
    if (change.replace) change.replace(path);
}

void makeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

// Stands for the scratch folder in the expected lines.
const char* const kFolderMark = "<folder>";

struct ExpectedLine {
    std::vector<std::string> parts;  // the line is exactly the one part if exact, else holds each
    bool exact = false;
};

struct StartUpFailureCase {
    ShaderFileChange change;
    // The lines printed after the size lines.
    std::vector<ExpectedLine> lines;
};

void PrintTo(const StartUpFailureCase& failure, std::ostream* out) {
    *out << failure.change.testName;
}

// "BlurVertexShader" for "BlurVertexShader.glsl": test names allow no dot.
std::string baseName(const std::string& file) { return file.substr(0, file.find('.')); }

// The lines for a shader file that cannot be read: the file, then why and where, then where
// to start the program instead.
std::vector<ExpectedLine> cannotReadLines(const std::string& file, const std::string& reason) {
    return {{{"Sorry, can't open file: '" + file + "'."}, true},
            {{reason, std::string("'") + kFolderMark + "'"}},
            {{"folder that holds the shader files", "build/", "scripts/build-and-run"}}};
}

std::vector<StartUpFailureCase> startUpFailureCases() {
    std::vector<StartUpFailureCase> cases;
    for (const std::string file : kShaderFiles) {
        cases.push_back({{"Missing" + baseName(file), file},
                         cannotReadLines(file, "No such file or directory")});
    }
    // Nothing here may be waited on: a FIFO's open and read wait for a writer, a device may
    // never end.
    const std::string vertex = "VertexShader.glsl";
    const std::string blurFragment = "BlurFragmentShader.glsl";
    cases.push_back({{"FifoAsVertexShader", vertex, nullptr,
                      [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
                     cannotReadLines(vertex, "not a regular file")});
    cases.push_back({{"FifoAsBlurFragmentShader", blurFragment, nullptr,
                      [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
                     cannotReadLines(blurFragment, "not a regular file")});
    cases.push_back({{"FolderAsVertexShader", vertex, nullptr,
                      [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
                     cannotReadLines(vertex, "not a regular file")});
    cases.push_back({{"DeviceAsVertexShader", vertex, nullptr,
                      [](const std::string& path) { makeLink("/dev/null", path); }},
                     cannotReadLines(vertex, "not a regular file")});
    cases.push_back({{"SocketAsVertexShader", vertex, nullptr, makeSocket},
                     cannotReadLines(vertex, std::strerror(ENXIO))});
    // The tests run as root, whom no file mode keeps out: these files fail to read whoever
    // reads them. A link to itself cannot be opened; the process's own memory at address 0
    // opens as a regular file and fails with an I/O error at the first read.
    cases.push_back({{"LinkLoopAsVertexShader", vertex, nullptr,
                      [](const std::string& path) { makeLink(path, path); }},
                     cannotReadLines(vertex, std::strerror(ELOOP))});
    cases.push_back({{"ReadErrorInFragmentShader", "FragmentShader.glsl", nullptr,
                      [](const std::string& path) { makeLink("/proc/self/mem", path); }},
                     cannotReadLines("FragmentShader.glsl", std::strerror(EIO))});

    auto tooLarge = [](const std::string& shipped) { return paddedTo(shipped, 400000); };
    for (const std::string& file : {vertex, blurFragment}) {
        cases.push_back(
            {{"TooLarge" + baseName(file), file, tooLarge}, {{{"'" + file + "'", "400000"}}}});
    }
    return cases;
}

std::string withFolder(std::string text, const std::string& folder) {
    const size_t at = text.find(kFolderMark);
    if (at != std::string::npos) text.replace(at, std::strlen(kFolderMark), folder);
    return text;
}

class StartUpFailure : public VelmoraProgram,
                       public ::testing::WithParamInterface<StartUpFailureCase> {};

// Each ends at once with status 1, however the file is made: none hangs start-up.
TEST_P(StartUpFailure, PrintsWhyAndEndsWithStatusOne) {
    const StartUpFailureCase& failure = GetParam();
    applyChange(failure.change, folder);
    std::string output;
    const int status = runProgram(velmoraPath(), {}, folder, &output, kStartUpTimeout);
    EXPECT_EQ(status, 1) << output;
    ASSERT_EQ(output.rfind(kSizeLines, 0), 0u) << output;
    ASSERT_EQ(output.back(), '\n') << output;
    const std::vector<std::string> lines =
        splitLines(output.substr(std::string(kSizeLines).size()));
    ASSERT_EQ(lines.size(), failure.lines.size()) << output;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ExpectedLine& expected = failure.lines[i];
        if (expected.exact) {
            EXPECT_EQ(lines[i], withFolder(expected.parts.front(), folder));
            continue;
        }
        for (const std::string& part : expected.parts) {
            EXPECT_NE(lines[i].find(withFolder(part, folder)), std::string::npos)
                << "no " << withFolder(part, folder) << " in: " << lines[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShaderFiles, StartUpFailure, ::testing::ValuesIn(startUpFailureCases()),
                         [](const auto& info) { return info.param.change.testName; });

// A fatal error of GLUT's before the window opens, and what start-up must say about it.
struct GlutFailureCase {
    std::string testName;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    // freeglut's own message, after "freeglut (program): ".
    std::string glutMessage;
    // Whether a line of advice on getting an X display follows it.
    bool advised;
};

void PrintTo(const GlutFailureCase& failure, std::ostream* out) { *out << failure.testName; }

// A display number no X server here listens on: xvfb-run -a takes the first free one from 99.
const char* const kAbsentDisplay = ":4242";

std::vector<GlutFailureCase> glutFailureCases() {
    const std::string absent = kAbsentDisplay;
    return {
        {"NoDisplaySet", {}, {"DISPLAY="}, "failed to open display ''", true},
        {"AbsentDisplay",
         {},
         {"DISPLAY=" + absent},
         "failed to open display '" + absent + "'",
         true},
        {"AbsentDisplayArgument",
         {"-display", absent},
         {},
         "failed to open display '" + absent + "'",
         true},
        // Not a display that cannot be opened: freeglut's line alone.
        {"DisplayArgumentWithoutName",
         {"-display"},
         {},
         "-display parameter must be followed by display name",
         false},
    };
}

class GlutStartUpFailure : public VelmoraProgram,
                           public ::testing::WithParamInterface<GlutFailureCase> {};

// Each ends with status 1 before the size lines, with freeglut's own line on standard error.
TEST_P(GlutStartUpFailure, PrintsGlutsLineAndAdviceAndEndsWithStatusOne) {
    const GlutFailureCase& failure = GetParam();
    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(velmoraPath(), failure.args, folder, &output,
                                               &errors, kStartUpTimeout, failure.environment);
    EXPECT_EQ(status, 1) << errors;
    EXPECT_EQ(output, "");
    const std::vector<std::string> lines = splitLines(errors);
    ASSERT_EQ(lines.size(), failure.advised ? 2u : 1u) << errors;
    EXPECT_EQ(lines[0], "freeglut (" + velmoraPath() + "): " + failure.glutMessage);
    if (!failure.advised) return;
    for (const std::string words : {"No X display is reachable", "xvfb-run", "Xvfb", "DISPLAY="}) {
        EXPECT_NE(lines[1].find(words), std::string::npos) << "no " << words << " in: " << lines[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Display, GlutStartUpFailure, ::testing::ValuesIn(glutFailureCases()),
                         [](const auto& info) { return info.param.testName; });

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
