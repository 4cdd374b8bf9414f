#pragma once

// What the explorer's test files share: the fixture that starts velmora-explore in a scratch
// folder and grabs its window, the panel's fixture on it, and the helpers more than one uses.

#include "output/png_file.h"
#include "program_runner.h"

#include "gpu/gpu.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

inline constexpr double kRunTimeout = 60.0;
// Start-up compiles the shaders on the CPU, slower still in the sanitizer build.
inline constexpr double kWindowTimeout = 30.0;
// How long a key or a resize may take to show in the window.
inline constexpr double kShowTimeout = 15.0;

// The panel's column beside the scene, in pixels.
inline constexpr int kPanelColumn = 340;

// A paused light at a time when the cubes' and the sphere's shadows fall across the view.
inline constexpr int kPausedTime = 3100;

inline std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

inline int xdotool(const std::string& arguments) {
    const int status = std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the title says of the light at a time: seconds to the millisecond.
inline std::string lightAtText(int milliseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "light at %.3f s", milliseconds / 1000.0);
    return text;
}

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pixels that differ between two pictures of one size; all of them if the sizes differ.
inline size_t differingPixels(const RgbPicture& a, const RgbPicture& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
            ++differing;
        }
    }
    return differing;
}

// A map's texels scaled up by a whole factor, nearest-neighbour.
inline RgbPicture scaledUp(const RgbPicture& map, int factor) {
    RgbPicture scaled;
    scaled.width = map.width * factor;
    scaled.height = map.height * factor;
    scaled.rgb.resize(3 * static_cast<size_t>(scaled.width) * scaled.height);
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                scaled.rgb[3 * (static_cast<size_t>(y) * scaled.width + x) + c] =
                    map.rgb[3 * (static_cast<size_t>(y / factor) * map.width + x / factor) + c];
            }
        }
    }
    return scaled;
}

// The views, the keys that show them, and whether they show the shadow map, whose texels the
// window shows as 2 x 2 pixels each.
struct ViewKey {
    const char* key;
    const char* view;
    bool map;
};
inline constexpr ViewKey kViewKeys[] = {{"1", "frame", false},
                                        {"5", "visibility", false},
                                        {"2", "moments", true},
                                        {"3", "blurred", true},
                                        {"4", "variance", true}};

// What the window shows of a view, from the snapshot of it.
inline RgbPicture shownAs(const ViewKey& view, const RgbPicture& snapshotted) {
    return view.map ? scaledUp(snapshotted, 2) : snapshotted;
}

// The light's time in seconds that the title gives; -1 if it gives none.
inline double lightInTitle(const std::string& title) {
    const size_t at = title.find("light at ");
    if (at == std::string::npos) return -1;
    return std::strtod(title.c_str() + at + 9, nullptr);
}

// The scene at the window's lower-left corner, width pixels wide: the window's height is the
// scene's, so its rows are the window's.
inline RgbPicture sceneOf(const RgbPicture& window, int width) {
    RgbPicture scene;
    scene.width = std::min(width, window.width);
    scene.height = window.height;
    for (int y = 0; y < window.height; ++y) {
        const auto row = window.rgb.begin() + 3 * static_cast<std::ptrdiff_t>(y) * window.width;
        scene.rgb.insert(scene.rgb.end(), row, row + 3 * scene.width);
    }
    return scene;
}

struct ExploreTest : testing::Test {
    std::string folder = makeScratchFolder();
    RunningProgram explorer;
    unsigned long window = 0;
    int grabs = 0;

    ExploreTest() { copyShaderFiles(folder); }
    ~ExploreTest() override {
        killProgram(explorer);
        removeScratchFolder(folder);
    }

    // In the test's folder or another; with standard error in explorer.output as well.
    void start(const std::vector<std::string>& args, const std::string& in = "",
               bool errorsToo = false) {
        const std::string program = buildFolder() + "/velmora-explore";
        std::vector<std::string> all = args;
        if (errorsToo) all.insert(all.begin(), {"-c", "exec \"$0\" \"$@\" 2>&1", program});
        explorer = startProgram(errorsToo ? "/bin/sh" : program, all, in.empty() ? folder : in);
        // By its process: the window of the test before may still be closing.
        const auto started = std::chrono::steady_clock::now();
        do {
            const std::string ids =
                commandOutput("xdotool search --onlyvisible --pid " + std::to_string(explorer.pid) +
                              " --name '^Velmora explorer: ' 2>/dev/null");
            window = std::strtoul(ids.c_str(), nullptr, 10);
            if (window != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (secondsSince(started) < kWindowTimeout);
        ASSERT_NE(window, 0u) << explorer.output;
    }

    std::string title() {
        std::string name = commandOutput("xdotool getwindowname " + std::to_string(window));
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    // The title once it holds text; the title is set after the frame it describes is shown.
    std::string waitForTitle(const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        std::string shown;
        do {
            shown = title();
            if (shown.find(text) != std::string::npos) return shown;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (secondsSince(start) < kShowTimeout);
        ADD_FAILURE() << "the title never showed '" << text << "'; it shows '" << shown << "'";
        return shown;
    }

    RgbPicture grab() {
        const std::string name = "grab" + std::to_string(grabs++) + ".png";
        std::string output;
        EXPECT_EQ(runProgram(buildFolder() + "/velmora-screenshot", {std::to_string(window), name},
                             folder, &output, kRunTimeout),
                  0)
            << output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + name, &picture, &reason)) << reason;
        return picture;
    }

    // Grabs the window until done says the picture is there, for up to kShowTimeout; the
    // last grab either way.
    RgbPicture grabUntil(const std::function<bool(const RgbPicture&)>& done) {
        const auto start = std::chrono::steady_clock::now();
        RgbPicture picture;
        do {
            picture = grab();
            if (done(picture)) return picture;
        } while (secondsSince(start) < kShowTimeout);
        return picture;
    }

    void expectShown(const RgbPicture& expected, const std::string& what) {
        const RgbPicture shown =
            grabUntil([&](const RgbPicture& p) { return differingPixels(p, expected) == 0; });
        EXPECT_EQ(differingPixels(shown, expected), 0u)
            << what << ": the window shows " << shown.width << " x " << shown.height;
    }

    void press(const std::string& key) { ASSERT_EQ(pressKey(window, key), 0) << key << ending(); }

    // How the explorer ended, for a failure that finds its window gone.
    std::string ending() {
        const int status = waitForExit(explorer, 1.0);
        if (explorer.pid > 0) return ", the explorer still running";
        if (explorer.endSignal != 0) {
            return ", the explorer ended by signal " + std::to_string(explorer.endSignal);
        }
        return ", the explorer ended with status " + std::to_string(status);
    }

    // The key pressed times times in a row.
    void pressTimes(const std::string& key, int times) {
        ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(window) + " key --repeat " +
                          std::to_string(times) + " --delay 10 " + key),
                  0)
            << key;
    }

    RgbPicture snapshot(const std::vector<std::string>& args) {
        const std::string name = "snapshot" + std::to_string(grabs++) + ".png";
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--out", name});
        std::string output;
        EXPECT_EQ(
            runProgram(buildFolder() + "/velmora-snapshot", all, folder, &output, kRunTimeout), 0)
            << output;
        RgbPicture picture;
        std::string reason;
        EXPECT_TRUE(readPng(folder + "/" + name, &picture, &reason)) << reason;
        return picture;
    }
};

// The words of a command line, which the explorer writes with single spaces and no quotes.
inline std::vector<std::string> commandWords(const std::string& command) {
    std::istringstream words(command);
    std::vector<std::string> split;
    for (std::string word; words >> word;) split.push_back(word);
    return split;
}

// p prints the velmora-snapshot command that draws what it saved; this runs it in the test's
// folder, under another output name, and returns its picture, with the command in *command.
inline RgbPicture runPrintedCommand(ExploreTest& test, const std::string& savedName,
                                    std::string* command) {
    const std::string said = "To draw it again: ";
    EXPECT_TRUE(waitForOutput(test.explorer, "--out " + savedName + "\n", kShowTimeout))
        << test.explorer.output;
    const size_t at = test.explorer.output.rfind(said);
    if (at == std::string::npos) return {};
    const size_t end = test.explorer.output.find('\n', at);
    *command = test.explorer.output.substr(at + said.size(), end - at - said.size());
    std::vector<std::string> words = commandWords(*command);
    EXPECT_FALSE(words.empty() || words[0] != "./velmora-snapshot") << *command;
    if (words.size() < 3) return {};
    words.erase(words.begin());
    words.resize(words.size() - 2);  // its own --out
    const std::string again = "again-" + savedName;
    words.insert(words.end(), {"--out", again});
    std::string output;
    EXPECT_EQ(
        runProgram(buildFolder() + "/velmora-snapshot", words, test.folder, &output, kRunTimeout),
        0)
        << *command << "\n"
        << output;
    RgbPicture picture;
    std::string reason;
    EXPECT_TRUE(readPng(test.folder + "/" + again, &picture, &reason)) << reason;
    return picture;
}

// Presses p and checks the saved picture and the printed command's against what the window
// shows.
inline void expectSavedAndRedrawn(ExploreTest& test, const std::string& view, int milliseconds,
                                  const RgbPicture& shown, std::string* command) {
    test.press("p");
    const std::string name =
        "velmora-explore-" + view + "-" + std::to_string(milliseconds) + ".png";
    const RgbPicture redrawn = runPrintedCommand(test, name, command);
    RgbPicture saved;
    std::string reason;
    EXPECT_TRUE(readPng(test.folder + "/" + name, &saved, &reason)) << reason;
    EXPECT_EQ(differingPixels(saved, shown), 0u) << "the saved " << name;
    EXPECT_EQ(differingPixels(redrawn, shown), 0u) << *command;
}

// The picture saved under name in the test's folder, once the explorer said it saved it.
inline RgbPicture savedPicture(ExploreTest& test, const std::string& name) {
    EXPECT_TRUE(waitForOutput(test.explorer, "Saved " + name + "\n", kShowTimeout))
        << test.explorer.output;
    RgbPicture picture;
    std::string reason;
    EXPECT_TRUE(readPng(test.folder + "/" + name, &picture, &reason)) << reason;
    return picture;
}

// Where the explorer said last that its panel lies, in pixels from the window's top left;
// empty before it said so.
struct PanelRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline PanelRectangle printedPanel(const std::string& output) {
    PanelRectangle panel;
    const size_t at = output.rfind("Panel at ");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "Panel at %d,%d, %d x %d pixels", &panel.left, &panel.top,
                    &panel.width, &panel.height) != 4) {
        return PanelRectangle{};
    }
    return panel;
}

inline bool inside(const PanelRectangle& panel, int x, int y) {
    return x >= panel.left && x < panel.left + panel.width && y >= panel.top &&
           y < panel.top + panel.height;
}

// The pixel y rows from the picture's top, as the window's coordinates count them.
inline const unsigned char* pixelFromTop(const RgbPicture& picture, int x, int y) {
    return &picture.rgb[3 * (static_cast<size_t>(picture.height - 1 - y) * picture.width + x)];
}

// Pixels that differ between two pictures of one size, inside the panel's rectangle or
// outside it; all of them if the sizes differ.
inline size_t differingPixels(const RgbPicture& a, const RgbPicture& b, const PanelRectangle& panel,
                              bool inPanel) {
    if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
    size_t differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (inside(panel, x, y) != inPanel) continue;
            const unsigned char* pixel = pixelFromTop(a, x, y);
            differing += !std::equal(pixel, pixel + 3, pixelFromTop(b, x, y));
        }
    }
    return differing;
}

// The buttons of Dear ImGui's dark style, which the panel keeps with its background made
// opaque: at rest 40 % of the button's blue over the background's grey, under the pointer
// the blue itself.
inline constexpr double kPanelBackground = 0.06;
inline constexpr double kButtonBlue[3] = {0.26, 0.59, 0.98};
inline constexpr double kButtonRestAlpha = 0.40;

inline bool isButtonColour(const unsigned char* rgb, bool hovered) {
    for (int c = 0; c < 3; ++c) {
        const double alpha = hovered ? 1.0 : kButtonRestAlpha;
        const double level = 255.0 * (alpha * kButtonBlue[c] + (1.0 - alpha) * kPanelBackground);
        if (std::abs(rgb[c] - level) > 2.0) return false;
    }
    return true;
}

// The centres of the panel's buttons as wide as the panel, from the top: rows of at least
// four fifths of the panel's width in the button's colour, which no narrower control has.
struct Point {
    int x;
    int y;
};

inline std::vector<Point> wideButtons(const RgbPicture& picture, const PanelRectangle& panel,
                                      bool hovered) {
    std::vector<Point> centres;
    int bandTop = -1;
    int left = picture.width;
    int right = -1;
    for (int y = panel.top; y <= panel.top + panel.height && y < picture.height; ++y) {
        int count = 0;
        for (int x = panel.left; x < panel.left + panel.width && x < picture.width; ++x) {
            if (!isButtonColour(pixelFromTop(picture, x, y), hovered)) {
                continue;
            }
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const bool wide = y < panel.top + panel.height && count * 5 >= panel.width * 4;
        if (wide && bandTop < 0) bandTop = y;
        if (!wide && bandTop >= 0) {
            centres.push_back({(left + right) / 2, (bandTop + y - 1) / 2});
            bandTop = -1;
        }
        if (!wide) {
            left = picture.width;
            right = -1;
        }
    }
    return centres;
}

struct PanelTest : ExploreTest {
    PanelRectangle panel() {
        readPrintedOutput(explorer);
        return printedPanel(explorer.output);
    }

    void pointerAt(Point point) {
        ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window) + " " +
                          std::to_string(point.x) + " " + std::to_string(point.y)),
                  0);
    }

    // Moves the pointer onto a button and clicks it once the panel shows it under the
    // pointer: Dear ImGui then knows the pointer is over the panel.
    void click(Point button) {
        pointerAt(button);
        if (HasFatalFailure()) return;
        const RgbPicture shown = grabUntil([&](const RgbPicture& p) {
            return isButtonColour(pixelFromTop(p, button.x, button.y), true);
        });
        ASSERT_TRUE(isButtonColour(pixelFromTop(shown, button.x, button.y), true))
            << "the button at " << button.x << ", " << button.y << " never showed the pointer";
        ASSERT_EQ(xdotool("click 1"), 0);
    }

    // The panel's wide buttons with the pointer off the panel, from the top, and the picture
    // they were found in.
    std::vector<Point> restingButtons(RgbPicture* shown = nullptr) {
        pointerAt({kWindowWidth - 10, kWindowHeight - 10});
        std::vector<Point> buttons;
        const RgbPicture found = grabUntil([&](const RgbPicture& p) {
            buttons = wideButtons(p, panel(), false);
            return buttons.size() == 2;
        });
        if (shown) *shown = found;
        return buttons;
    }
};
