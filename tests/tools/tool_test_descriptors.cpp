// Every program started with one of its standard descriptors closed, as the shell's `>&-`
// leaves it: it must neither hang nor mix its messages into a picture.

#include "output/png_file.h"
#include "program_runner.h"
#include "test_case_names.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// After GoogleTest, whose names Xlib's macros (None, Status) would replace.
#include <X11/Xlib.h>

namespace {

// A run that hangs is killed after this; a run takes a second or two.
constexpr double kRunTimeout = 30.0;
constexpr double kWindowTimeout = 10.0;

const char* const kSizeLines = "Shadow Map: 512x384\nPing-Pong FBO: 256x192\n";
// The windows of the programs that run until Escape.
const char* const kDemo = "Velmora";
const char* const kExplorer = "Velmora explorer: .*";
// Stands for the root window's id in a case's arguments.
const char* const kRootWindow = "ROOT";

struct ClosedDescriptor {
    std::string what;
    const char* program;
    std::vector<std::string> args;
    int closed;  // 0, 1 or 2
    int status;
    // What standard output must hold (when it is open): exactly one PNG file, or this text.
    bool pngOnStandardOutput;
    const char* printed;
    const char* pictureFile;  // a file that must hold a PNG afterwards, or nullptr
    const char* window;       // a window's name (a pattern) to end it with Escape, or nullptr
};

std::ostream& operator<<(std::ostream& out, const ClosedDescriptor& closed) {
    return out << closed.what;
}

// A program as it runs with all its descriptors open.
struct DescriptorProgram {
    const char* what;
    const char* program;
    std::vector<std::string> args;  // a picture's path, "-" for standard output, comes last
    const char* printed;            // what standard output holds, or nullptr for one PNG file
    const char* window;             // as in ClosedDescriptor
};

// Each program with each descriptor closed in turn. With standard output closed, a picture
// goes to a file instead, which must then hold it; and a picture sent to the closed standard
// output is refused with status 2.
std::vector<ClosedDescriptor> closedDescriptors() {
    const DescriptorProgram programs[] = {
        {"demo", "velmora", {}, kSizeLines, kDemo},
        {"explorer", "velmora-explore", {"--time", "100"}, kSizeLines, kExplorer},
        {"snapshot", "velmora-snapshot", {"--out", "-"}, nullptr, nullptr},
        {"soak", "velmora-bench", {"--soak", "20"}, "Soak passed", nullptr},
        {"screenshot", "velmora-screenshot", {kRootWindow, "-"}, nullptr, nullptr},
    };
    const char* const descriptors[] = {"input", "output", "error"};
    std::vector<ClosedDescriptor> cases;
    for (const DescriptorProgram& program : programs) {
        const bool picture = program.printed == nullptr;
        for (int closed = 0; closed < 3; ++closed) {
            ClosedDescriptor run{
                std::string(program.what) + " without standard " + descriptors[closed],
                program.program,
                program.args,
                closed,
                0,
                picture && closed != 1,
                picture || closed == 1 ? "" : program.printed,
                nullptr,
                program.window};
            if (picture && closed == 1) {
                run.args.back() = "out.png";
                run.pictureFile = "out.png";
            }
            cases.push_back(run);
        }
    }
    cases.push_back({"snapshot to a closed standard output",
                     "velmora-snapshot",
                     {"--out", "-"},
                     1,
                     2,
                     false,
                     "",
                     nullptr,
                     nullptr});
    return cases;
}

std::string rootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return "";
    const Window root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return std::to_string(root);
}

// One PNG file and nothing around it: the signature first, the end chunk last.
bool isOnePngFile(const std::string& bytes, const std::string& folder) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const std::string end("IEND\xae\x42\x60\x82", 8);
    if (bytes.compare(0, signature.size(), signature) != 0) return false;
    if (bytes.size() < end.size() || bytes.compare(bytes.size() - end.size(), end.size(), end) != 0)
        return false;
    writeFile(folder + "/stdout.png", bytes);
    RgbPicture picture;
    std::string reason;
    return readPng(folder + "/stdout.png", &picture, &reason);
}

struct ClosedDescriptorTest : testing::TestWithParam<ClosedDescriptor> {
    std::string folder = makeScratchFolder();
    std::string copy = makeScratchFolder();
    ~ClosedDescriptorTest() override {
        removeScratchFolder(folder);
        removeScratchFolder(copy);
    }
};

TEST_P(ClosedDescriptorTest, EndsAsItShouldWithNothingMixedIn) {
    const ClosedDescriptor& closed = GetParam();
    const std::string program = buildFolder() + "/" + closed.program;
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not built";
    copyShaderFiles(folder);
    // The shell closes the descriptor, then becomes the program.
    std::vector<std::string> args = {
        "-c", "exec \"$0\" \"$@\" " + std::to_string(closed.closed) + ">&-", program};
    for (const std::string& arg : closed.args) {
        args.push_back(arg == kRootWindow ? rootWindowId() : arg);
    }

    std::string output;
    std::string errors;
    int status = -1;
    if (closed.window) {
        RunningProgram running = startProgram("/bin/sh", args, folder);
        const unsigned long window = findWindow(closed.window, kWindowTimeout);
        EXPECT_NE(window, 0u) << running.output;
        if (window != 0) pressKey(window, "Escape");
        status = waitForExit(running, kRunTimeout);
        killProgram(running);
        output = running.output;
    } else {
        status = runProgramReadingErrors("/bin/sh", args, folder, &output, &errors, kRunTimeout);
    }
    EXPECT_EQ(status, closed.status) << errors;
    if (closed.pngOnStandardOutput) {
        EXPECT_TRUE(isOnePngFile(output, copy)) << output.size() << " bytes\n" << errors;
    } else if (closed.closed == 1) {
        EXPECT_EQ(output, "");
    } else {
        EXPECT_NE(output.find(closed.printed), std::string::npos) << output << errors;
    }
    if (closed.status == 2) {
        EXPECT_NE(errors.find("standard output is closed"), std::string::npos) << errors;
    }
    if (closed.pictureFile) {
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + closed.pictureFile, &picture, &reason)) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ClosedDescriptorTest, testing::ValuesIn(closedDescriptors()),
                         caseName<ClosedDescriptor>);

}  // namespace
