// velmora-explore [--time MS] [--view NAME]: the demo's frame in a window that a learner can
// drive: the views inside the shadow pipeline, the light paused and stepped, the two shadow
// bounds, and a camera that orbits the scene.

#include "command_line/exit_status.h"
#include "command_line/tool_options.h"
#include "explore/explorer.h"
#include "explore/panel.h"
#include "pipeline_views/pipeline_views.h"
#include "window/fixed_clock_window.h"

#include "app/frame.h"
#include "gpu/gpu.h"
#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

#include <GL/freeglut.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kTool = "velmora-explore";

const char* const kKeys =
    "Keys:\n"
    "  1 2 3 4 5     the frame, moments, blurred, variance, visibility\n"
    "  space         pause or resume the light\n"
    "  right, left   while paused: the light 1/48 of its circle on or back\n"
    "  b             the shadow's bound: bleed-free or plain\n"
    "  r             reset the camera and the light\n"
    "  left drag     orbit the scene's centre\n"
    "  wheel, + -    nearer, farther\n"
    "  F1            show or hide the panel\n"
    "  h             list these keys\n"
    "  Esc, q        quit\n";

void printUsage(FILE* stream) {
    std::fprintf(stream,
                 "Usage: velmora-explore [--time MS] [--view NAME] [--no-panel]\n"
                 "Draws the demo's frame in a window you can drive. Run it from the folder\n"
                 "that holds the shader files.\n"
                 "  --time MS    start with the light paused at MS milliseconds after start-up,\n"
                 "               0 to %d\n"
                 "  --view NAME  start with that view: %s\n"
                 "  --no-panel   start with the panel hidden\n"
                 "%s",
                 INT_MAX, pipelineViewNames().c_str(), kKeys);
}

struct ExploreOptions {
    bool paused = false;
    int elapsedMilliseconds = 0;
    PipelineView view = PipelineView::frame;
    bool panelShown = true;
};

// Fills options from the command line; false, with one line printed, if it is wrong.
// *helpOnly is set when the usage was asked for.
bool parseOptions(int argc, char** argv, ExploreOptions* options, bool* helpOnly) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            *helpOnly = true;
            return true;
        }
        if (argument == "--no-panel") {
            options->panelShown = false;
            continue;
        }
        ToolOption option;
        if (!readToolOption(kTool, argc, argv, &i, {"--time", "--view"}, &option)) return false;
        if (option.name == "--time") {
            if (!parseToolCount(kTool, option, 0, "milliseconds", &options->elapsedMilliseconds)) {
                return false;
            }
            options->paused = true;
        } else if (option.name == "--view") {
            if (!parsePipelineView(option.value, &options->view)) {
                std::fprintf(stderr, "%s: there is no view '%s'; the views are %s.\n", kTool,
                             option.value.c_str(), pipelineViewNames().c_str());
                return false;
            }
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'; --help lists the options.\n", kTool,
                         argument.c_str());
            return false;
        }
    }
    return true;
}

Explorer explorer;

// The program's clock in 64 bits, which GLUT's int would wrap after 24.8 days.
std::int64_t programTime() {
    return advanceFrameClock(&explorer.programClock, glutGet(GLUT_ELAPSED_TIME));
}

std::string explorerTitle(std::int64_t lightMilliseconds) {
    char title[160];
    std::snprintf(title, sizeof title, "Velmora explorer: %s, light at %.3f s, %s, %.1f fps, %s",
                  pipelineViewName(explorer.view), static_cast<double>(lightMilliseconds) / 1000.0,
                  explorer.light.paused ? "paused" : "running", explorer.frameRate.framesPerSecond,
                  shadowBoundName(explorer.bound));
    return title;
}

void drawExplorerFrame() {
    const std::int64_t now = programTime();
    const std::int64_t lightMilliseconds = lightTime(explorer.light, now);
    // The frame clock carries the reading on from its low 32 bits.
    setFixedClock(static_cast<int>(static_cast<std::uint32_t>(lightMilliseconds)));
    explorer.lightMilliseconds = lightMilliseconds;
    explorer.depths = drawPipelineView(
        explorer.view,
        orbitCameraView(explorer.orbit, explorer.windowWidth, explorer.windowHeight));
    drawPanel(&explorer);
    glutSwapBuffers();
    countFrame(&explorer.frameRate, now);
    // Set after the swap: once the title shows a state, the window shows a frame drawn in it.
    const std::string title = explorerTitle(lightMilliseconds);
    if (title != explorer.title) {
        explorer.title = title;
        glutSetWindowTitle(title.c_str());
    }
}

}  // namespace

void showView(Explorer* state, PipelineView view) {
    if (prepareLightingForView(view)) {
        state->view = view;
    } else {
        std::printf("The lighting shader has no switch for the %s view.\n", pipelineViewName(view));
    }
}

void useBound(Explorer* state, ShadowBound bound) {
    state->bound = bound;
    setShadowBound(bound);
}

void pauseOrResumeLight(Explorer* state) { pauseOrResume(&state->light, programTime()); }

namespace {

void onExplorerKey(unsigned char key, int, int) {
    if (panelTakesKey(explorer, key)) return;
    if (key >= '1' && key <= '5') {
        showView(&explorer, kPipelineViews[key - '1']);
        return;
    }
    switch (std::tolower(key)) {
        case ' ':
            pauseOrResumeLight(&explorer);
            break;
        case 'b':
            useBound(&explorer, explorer.bound == ShadowBound::bleedFree ? ShadowBound::plain
                                                                         : ShadowBound::bleedFree);
            break;
        case 'r':
            explorer.orbit = demoOrbit();
            explorer.light = explorer.startLight;
            explorer.light.anchorReading = programTime();
            break;
        case '+':
        case '=':
            explorer.orbit = zoomedOrbit(explorer.orbit, 1);
            break;
        case '-':
            explorer.orbit = zoomedOrbit(explorer.orbit, -1);
            break;
        case 'h':
            std::fputs(kKeys, stdout);
            break;
        case 27:
        case 'q':
            std::exit(0);
    }
}

void onKeyRelease(unsigned char key, int, int) { panelSeesKeyRelease(key); }

void onSpecialKey(int key, int, int) {
    if (key == GLUT_KEY_F1) explorer.panelShown = !explorer.panelShown;
    if (panelTakesSpecialKey(explorer, key)) return;
    if (key == GLUT_KEY_RIGHT) stepLight(&explorer.light, 1);
    if (key == GLUT_KEY_LEFT) stepLight(&explorer.light, -1);
}

// GLUT reports the wheel as buttons 3 and 4 when it does not call the wheel callback.
constexpr int kWheelUp = 3;
constexpr int kWheelDown = 4;

void onSpecialKeyRelease(int key, int, int) { panelSeesSpecialKeyRelease(key); }

void onMouse(int button, int state, int x, int y) {
    const bool wheel = button == kWheelUp || button == kWheelDown;
    if (wheel ? state == GLUT_DOWN && panelTakesWheel(explorer, button == kWheelUp ? 1 : -1, x, y)
              : panelTakesMouse(explorer, button, state, x, y)) {
        return;
    }
    if (button == GLUT_LEFT_BUTTON) {
        explorer.dragging = state == GLUT_DOWN;
        explorer.dragX = x;
        explorer.dragY = y;
    } else if (state == GLUT_DOWN && wheel) {
        explorer.orbit = zoomedOrbit(explorer.orbit, button == kWheelUp ? 1 : -1);
    }
}

void onMouseWheel(int, int direction, int x, int y) {
    if (panelTakesWheel(explorer, direction, x, y)) return;
    explorer.orbit = zoomedOrbit(explorer.orbit, direction > 0 ? 1 : -1);
}

void onDrag(int x, int y) {
    panelSeesPointer(explorer, x, y);
    if (!explorer.dragging) return;
    explorer.orbit = draggedOrbit(explorer.orbit, x - explorer.dragX, y - explorer.dragY);
    explorer.dragX = x;
    explorer.dragY = y;
}

void onPointer(int x, int y) { panelSeesPointer(explorer, x, y); }

void onReshape(int width, int height) {
    explorer.windowWidth = width;
    explorer.windowHeight = height;
}

}  // namespace

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    argv = utf8Arguments(argc, argv);
    ExploreOptions options;
    bool helpOnly = false;
    if (!parseOptions(argc, argv, &options, &helpOnly)) return kBadArguments;
    if (helpOnly) {
        printUsage(stdout);
        return 0;
    }
    if (!openFixedClockWindow(kTool, argv[0])) return kFailed;
    if (!prepareLightingForView(options.view)) {
        std::fprintf(stderr,
                     "%s: the lighting shader has no switch for the %s view: cannot show its "
                     "shadow term alone.\n",
                     kTool, pipelineViewName(options.view));
        return kFailed;
    }
    explorer.view = options.view;
    explorer.panelShown = options.panelShown;
    startPanel();
    explorer.startLight.paused = options.paused;
    explorer.startLight.anchorMilliseconds = options.elapsedMilliseconds;
    explorer.light = explorer.startLight;
    explorer.light.anchorReading = programTime();

    glutDisplayFunc(drawExplorerFrame);
    glutIdleFunc(drawExplorerFrame);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onExplorerKey);
    glutKeyboardUpFunc(onKeyRelease);
    glutSpecialFunc(onSpecialKey);
    glutSpecialUpFunc(onSpecialKeyRelease);
    glutMouseFunc(onMouse);
    glutMouseWheelFunc(onMouseWheel);
    glutMotionFunc(onDrag);
    glutPassiveMotionFunc(onPointer);
    glutMainLoop();
    return 0;
}
