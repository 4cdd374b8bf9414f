#include "program_runner.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous for a loaded two-core machine: two frames take a fraction of a second.
constexpr double kTraceTimeout = 30.0;

// The moment the demo's clock is held at while it is traced, which the committed trace was
// taken at.
const char* const kTracedMilliseconds = "4500";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> split;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) split.push_back(line);
    return split;
}

bool fileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

struct DemoTraceTest : testing::Test {
    std::string folder = makeScratchFolder();
    RunningProgram demo;
    ~DemoTraceTest() override {
        killProgram(demo);
        removeScratchFolder(folder);
    }
};

// Where the passes' calls are written may change; which calls the driver receives, in which
// order and with which arguments, may not: the first two frames of the demo, its clock held,
// against the trace committed with the code. A pass that loses a call, gains one (a binding
// made again, a uniform set twice) or makes them in another order fails here. A change that
// is meant to change the calls (a new uniform moves the others' locations) remakes the
// committed trace as the test takes it, with the demo run from the build folder with
// VELMORA_CLOCK_MILLISECONDS=4500, VELMORA_GL_TRACE=$PWD/trace.txt and
// LD_PRELOAD=tests/libvelmora_demo_clock_and_trace.so, and the change's commit shows the calls
// it changes.
TEST_F(DemoTraceTest, FirstTwoFramesMakeTheCommittedCalls) {
    copyShaderFiles(folder);
    const std::string tracePath = folder + "/trace.txt";
    std::vector<std::string> environment = preloadingEnvironment(VELMORA_DEMO_CLOCK_AND_TRACE);
    environment.push_back(std::string("VELMORA_CLOCK_MILLISECONDS=") + kTracedMilliseconds);
    environment.push_back("VELMORA_GL_TRACE=" + tracePath);
    demo = startProgram(buildFolder() + "/velmora", {}, folder, environment);
    const auto start = std::chrono::steady_clock::now();
    while (!fileExists(tracePath) && std::chrono::steady_clock::now() - start <
                                         std::chrono::duration<double>(kTraceTimeout)) {
        ASSERT_EQ(waitForExit(demo, 0.05), -1) << "the demo ended before its second frame";
    }
    ASSERT_TRUE(fileExists(tracePath)) << demo.output;

    const std::vector<std::string> traced = lines(readFile(tracePath));
    const std::vector<std::string> committed = lines(readFile(VELMORA_COMMITTED_TRACE));
    ASSERT_GT(committed.size(), 100u);
    for (size_t i = 0; i < traced.size() && i < committed.size(); ++i) {
        ASSERT_EQ(traced[i], committed[i]) << "call " << i + 1 << " of " << committed.size();
    }
    EXPECT_EQ(traced.size(), committed.size());
}

}  // namespace
