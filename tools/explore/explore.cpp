// velmora-explore [--time MS] [--view NAME] [parameters] [--no-panel]: the demo's frame in a
// window that a learner can drive: the views inside the shadow pipeline, the light paused,
// stepped and sped up, the shadow's parameters changed live and set beside the demo's, a
// camera that orbits the scene, and a panel that shows and changes all of it.

#include "command_line/exit_status.h"
#include "command_line/technique_options.h"
#include "command_line/tool_options.h"
#include "command_line/view_options.h"
#include "explore/explorer_keys.h"
#include "explore/explorer_state.h"
#include "explore/panel.h"
#include "explore/panel_page.h"
#include "explore/saved_file.h"
#include "explore/snapshot_command.h"
#include "output/png_file.h"
#include "pipeline_views/pipeline_views.h"
#include "settings/shadow_parameters.h"
#include "settings/window_size.h"
#include "window/demo_window.h"
#include "window/live_uniforms.h"

#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kTool = "velmora-explore";

void printUsage(FILE* stream) {
    std::fprintf(
        stream,
        "Usage: velmora-explore [--time MS] [--view NAME] [--blur R] [--cut X]\n"
        "                       [--warp K] [--map WxH] [--bound NAME] [--crease-texels T]\n"
        "                       [--crease-units D] [--crease-bound S] [--orbit AZ,EL,DIST]\n"
        "                       [--size WxH] [--split] [--inset NAME] [--show-light]\n"
        "                       [--probe X,Y] [--seam X] [--reference NAME=VALUE,...]\n"
        "                       [--loupe X,Y,ZOOM] [--no-panel]\n"
        "                       [--technique NAME] [technique settings]\n"
        "Draws the demo's frame in a window you can drive, the panel in a column right of\n"
        "the scene. Run it from the folder that holds the shader files.\n"
        "  --time MS     start with the light paused at MS milliseconds after start-up,\n"
        "                0 to %d, on the demo's clock as velmora-snapshot takes it\n"
        "  --view NAME   start with that view: %s\n"
        "  --no-panel    start with the panel hidden, the window the scene's size\n"
        "The shadow's parameters to start with, each at the demo's value unless given,\n"
        "as velmora-snapshot takes them:\n"
        "%s"
        "The shadow technique and its settings to start with, as velmora-snapshot takes them:\n"
        "%s"
        "And what else the scene shows, as velmora-snapshot takes it:\n"
        "%s"
        "%s",
        INT_MAX, pipelineViewNames().c_str(), parameterUsage().c_str(), techniqueUsage().c_str(),
        viewOptionsUsage().c_str(), explorerKeysText().c_str());
}

struct ExploreOptions {
    ViewOptions view;
    bool panelShown = true;
};

// Fills options from the command line; false, with one line printed, if it is wrong.
// *helpOnly is set when the usage was asked for.
bool parseOptions(int argc, char** argv, ExploreOptions* options, bool* helpOnly) {
    const std::vector<std::string> valueOptions = withViewOptions({});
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
        if (!readToolOption(kTool, argc, argv, &i, valueOptions, &option)) return false;
        bool known = false;
        if (!readViewOption(kTool, option, &options->view, &known)) return false;
        if (!known) {
            std::fprintf(stderr, "%s: unknown argument '%s'; --help lists the options.\n", kTool,
                         argument.c_str());
            return false;
        }
    }
    return finishViewOptions(kTool, &options->view);
}

// GLUT's callbacks take no argument, so the record is the program's one variable.
Explorer explorer;

// What the title says of the shadow: the bound's name, then each parameter away from the
// demo's value, the split and the inset.
std::string shadowTitle() {
    std::string text = shadowBoundName(shadowBound(explorer.parameters));
    const ShadowParameters demo = demoShadowParameters();
    for (const LiveParameter& live : liveParameters()) {
        if (live.parameter == ShadowParameter::bound ||
            parameterValue(explorer.parameters, live.parameter) ==
                parameterValue(demo, live.parameter)) {
            continue;
        }
        text += std::string(", ") + live.label + " " +
                parameterValueName(explorer.parameters, live.parameter);
    }
    if (explorer.split) text += ", split";
    if (explorer.split && explorer.seam >= 0) text += " at " + std::to_string(explorer.seam);
    if (explorer.split && explorer.reference != HeldState{}) {
        text += " from held " + heldStateText(explorer.reference);
    }
    if (showsInset(explorerLayout(explorer))) {
        text += std::string(", inset ") + pipelineViewName(explorer.insetView);
    }
    if (explorer.flipped) {
        const std::string held = heldStateText(explorer.reference);
        text += ", flipped to held " + (held.empty() ? std::string("demo's") : held);
    }
    if (explorer.lightDrawn) text += ", light drawn";
    if (!(explorer.technique == TechniqueSettings{})) {
        text += ", " + techniqueSummary(explorer.technique);
    }
    if (explorer.loupe) {
        text += ", loupe " + std::to_string(explorer.loupeZoom) + "x at " +
                probePixelText(explorer.loupePixel);
    }
    return text;
}

// Paused, the title gives no frame rate: nothing is drawn until something changes. Nor does
// it before the first half second of running is timed, rather than a rate of 0.
std::string explorerTitle(std::int64_t lightMilliseconds) {
    char rate[40] = "";
    if (!explorer.light.paused && explorer.frameRate.framesPerSecond > 0.0) {
        std::snprintf(rate, sizeof rate, ", %.1f fps", explorer.frameRate.framesPerSecond);
    }
    char title[300];
    std::snprintf(title, sizeof title, "Velmora explorer: %s, light at %.3f s, %s, speed %s%s, %s",
                  pipelineViewName(explorer.view), static_cast<double>(lightMilliseconds) / 1000.0,
                  explorer.light.paused ? "paused" : "running", lightSpeedText(explorer.light),
                  rate, shadowTitle().c_str());
    return title;
}

// Where the panel lies, for whoever drives the explorer, from the window's top-left corner.
void printPanelRectangle() {
    const PanelRectangle panel = drawnPanel();
    std::printf("Panel at %d,%d, %d x %d pixels\n", panel.left, panel.top, panel.width,
                panel.height);
}

CameraView explorerCamera() {
    return orbitCameraView(explorer.orbit, explorer.sceneWidth, explorer.sceneHeight);
}

// The scene as the window shows it at the press, panel aside, saved in the working folder
// under a name that says which view and which moment it is and that no file holds yet. Drawn
// into the back buffer at once, so that each press saves the view it was made in, however
// many come before the next frame, which draws over it.
void saveScene() {
    explorer.lightMilliseconds = lightTime(explorer.light, explorerClock(&explorer));
    drawViewLayoutUnswapped(explorerLayout(explorer), explorer.lightMilliseconds, explorerCamera());
    const std::string stem = std::string("velmora-explore-") + pipelineViewName(explorer.view) +
                             "-" + std::to_string(explorer.lightMilliseconds);
    std::string name = stem + ".png";
    std::string reason;
    if (!createSaveFile(stem, &name, &reason)) {
        std::fprintf(stderr, "%s: cannot save %s: %s.\n", kTool, name.c_str(), reason.c_str());
        return;
    }
    if (!writePng(name, readWindowPicture(explorer.sceneWidth, explorer.sceneHeight), &reason)) {
        std::remove(name.c_str());
        std::fprintf(stderr, "%s: cannot save %s: %s.\n", kTool, name.c_str(), reason.c_str());
        return;
    }
    std::printf("Saved %s\nTo draw it again: %s --out %s\n", name.c_str(),
                snapshotCommand(explorer).c_str(), name.c_str());
}

// The probe's parts in the frame about to be drawn, and its line the first time.
void probeFrame(const ViewLayout& layout, std::int64_t lightMilliseconds,
                const CameraView& camera) {
    if (!probeShadowTerms(probedParameters(layout, explorer.sceneWidth), lightMilliseconds, camera,
                          explorer.probePixel, &explorer.probeTerms)) {
        std::printf("The lighting shader has no probe.\n");
        explorer.probe = false;
        return;
    }
    explorer.probeTechnique =
        probeTechniqueAt(probedTechnique(layout, explorer.sceneWidth),
                         probedParameters(layout, explorer.sceneWidth), lightMilliseconds, camera,
                         explorer.probePixel.x, camera.viewportHeight - 1 - explorer.probePixel.y);
    if (explorer.probeToPrint) {
        explorer.probeToPrint = false;
        std::printf("%s\n", shadowProbeLine(explorer.probePixel, explorer.probeTerms).c_str());
    }
}

// A right click pins the probe at the pixel, or on the pinned marker takes it away; the probe
// reads the camera's view, which the map views do not show.
void pinProbe(int x, int y) {
    if (isMapView(explorer.view)) {
        std::printf(
            "The probe reads the camera's view: pin it in the frame or the visibility "
            "view.\n");
        return;
    }
    if (x < 0 || y < 0 || x >= explorer.sceneWidth || y >= explorer.sceneHeight) return;
    const bool onMarker = explorer.probe &&
                          std::abs(x - explorer.probePixel.x) <= kProbeMarkerReach &&
                          std::abs(y - explorer.probePixel.y) <= kProbeMarkerReach;
    if (onMarker) {
        explorer.probe = false;
        std::printf("Probe taken away\n");
        return;
    }
    explorer.probe = true;
    explorer.probePixel = {x, y};
    explorer.probeToPrint = true;
}

// Draws one frame at the time the title then shows. A running light asks for the next frame
// at once; a paused one waits for input.
void drawExplorerFrame() {
    const std::int64_t now = explorerClock(&explorer);
    const std::int64_t lightMilliseconds = lightTime(explorer.light, now);
    explorer.lightMilliseconds = lightMilliseconds;
    const ViewLayout layout = explorerLayout(explorer);
    const CameraView camera = explorerCamera();
    // The probe's parts show in the panel alone, once a pin's line is printed: they are read
    // back for the frames in which the panel is drawn anew, which a readback stalls.
    const bool probeShown = explorer.panelShown && !panelPictureHolds(explorer);
    if (explorer.probe && (explorer.probeToPrint || probeShown)) {
        probeFrame(layout, lightMilliseconds, camera);
    }
    drawViewLayoutUnswapped(layout, lightMilliseconds, camera);
    liftSceneAbovePanelRows(explorer.sceneWidth, explorer.sceneHeight, explorer.windowHeight);
    if (drawPanel(&explorer)) printPanelRectangle();
    glutSwapBuffers();
    if (explorer.light.paused) {
        // The figure stays for the title of the next run; its period starts again then.
        explorer.frameRate.periodStart = -1;
        explorer.frameRate.frames = 0;
    } else {
        countFrame(&explorer.frameRate, now);
        glutPostRedisplay();
    }
    // Set after the swap: once the title shows a state, the window shows a frame drawn in it.
    const std::string title = explorerTitle(lightMilliseconds);
    if (title != explorer.title) {
        explorer.title = title;
        glutSetWindowTitle(title.c_str());
    }
}

void onReshape(int width, int height);

// The scene keeps its size: the window takes the panel's column on or off beside it. A page's
// canvas keeps the page's size, and the scene takes what the panel leaves of it.
void showOrHidePanel() {
    explorer.panelShown = !explorer.panelShown;
    showPanelStateBesideWindow(explorer.panelShown);
    if (windowTakesAskedSize()) {
        glutReshapeWindow(explorerWindowWidth(explorer), explorer.sceneHeight);
    } else {
        onReshape(explorer.windowWidth, explorer.windowHeight);
    }
}

// What a key of the table does; place is the key's among its row's keys.
void doKey(const ExplorerKey& row, size_t place, unsigned char typed) {
    switch (row.action) {
        case KeyAction::showView:
            showView(&explorer, kPipelineViews[place]);
            break;
        case KeyAction::pauseOrRun:
            pauseOrResumeLight(&explorer);
            break;
        case KeyAction::stepLight:
            stepLight(&explorer.light, place == 0 ? 1 : -1, explorerClock(&explorer));
            break;
        case KeyAction::changeSpeed:
            doubleLightSpeed(&explorer, place == 0 ? -1 : 1);
            break;
        case KeyAction::stepParameter:
            stepParameterByKey(&explorer.parameters, typed);
            break;
        case KeyAction::demoParameters:
            explorer.parameters = demoShadowParameters();
            break;
        case KeyAction::stepTechnique:
            explorer.technique.technique =
                steppedTechnique(explorer.technique.technique, place == 0 ? -1 : 1);
            break;
        case KeyAction::split:
            explorer.split = !explorer.split;
            break;
        case KeyAction::holdReference:
            if (place == 0) {
                holdCurrentState(&explorer);
            } else {
                explorer.reference = HeldState{};
            }
            break;
        case KeyAction::flip:
            explorer.flipped = !explorer.flipped;
            break;
        case KeyAction::loupe:
            explorer.loupe = !explorer.loupe;
            explorer.loupePixel = explorer.pointer;
            break;
        case KeyAction::inset:
            explorer.inset = !explorer.inset;
            break;
        case KeyAction::drawLight:
            explorer.lightDrawn = !explorer.lightDrawn;
            break;
        case KeyAction::save:
            saveScene();
            break;
        case KeyAction::reset:
            explorer.orbit = explorer.startOrbit;
            explorer.light = explorer.startLight;
            explorer.light.anchorReading = explorerClock(&explorer);
            break;
        case KeyAction::zoom:
            explorer.orbit = zoomedOrbit(explorer.orbit, place + 1 == row.typed.size() ? -1 : 1);
            break;
        case KeyAction::help:
            std::fputs(explorerKeysText().c_str(), stdout);
            break;
        case KeyAction::quit:
            std::exit(0);
        case KeyAction::togglePanel:
            showOrHidePanel();
            break;
        case KeyAction::pointer:
            break;
    }
}

void onExplorerKey(unsigned char key, int, int) {
    glutPostRedisplay();
    if (panelTakesKey(explorer, key)) return;
    size_t place = 0;
    const ExplorerKey* row = explorerKeyTyped(key, &place);
    if (row) doKey(*row, place, key);
}

void onKeyRelease(unsigned char key, int, int) { panelSeesKeyRelease(key); }

// GLUT's special keys by the table's names.
bool tableKey(int key, SpecialKey* special) {
    switch (key) {
        case GLUT_KEY_RIGHT:
            *special = SpecialKey::right;
            return true;
        case GLUT_KEY_LEFT:
            *special = SpecialKey::left;
            return true;
        case GLUT_KEY_F1:
            *special = SpecialKey::f1;
            return true;
    }
    return false;
}

// The panel's own key, F1, is the explorer's alone; the others go to the panel first.
void onSpecialKey(int key, int, int) {
    glutPostRedisplay();
    SpecialKey special = SpecialKey::f1;
    size_t place = 0;
    const ExplorerKey* row =
        tableKey(key, &special) ? explorerKeySpecial(special, &place) : nullptr;
    if (row && row->action == KeyAction::togglePanel) {
        doKey(*row, place, 0);
        return;
    }
    if (panelTakesSpecialKey(explorer, key)) return;
    if (row) doKey(*row, place, 0);
}

// How far from the seam a press takes hold of it, in pixels.
constexpr int kSeamReach = 4;

// GLUT reports the wheel as buttons 3 and 4 when it does not call the wheel callback.
constexpr int kWheelUp = 3;
constexpr int kWheelDown = 4;

void onSpecialKeyRelease(int key, int, int) { panelSeesSpecialKeyRelease(key); }

void onMouse(int button, int state, int x, int y) {
    glutPostRedisplay();
    const bool wheel = button == kWheelUp || button == kWheelDown;
    if (wheel ? state == GLUT_DOWN && panelTakesWheel(explorer, button == kWheelUp ? 1 : -1, x, y)
              : panelTakesMouse(explorer, button, state, x, y)) {
        return;
    }
    if (button == GLUT_RIGHT_BUTTON) {
        if (state == GLUT_DOWN) pinProbe(x, y);
    } else if (button == GLUT_LEFT_BUTTON) {
        // A press on the split's seam, or a few pixels either side of it, drags the seam.
        const int seam = splitSeam(explorerLayout(explorer), explorer.sceneWidth);
        explorer.draggingSeam = state == GLUT_DOWN && explorer.split &&
                                std::abs(x - seam) <= kSeamReach && y < explorer.sceneHeight;
        if (explorer.draggingSeam) return;
        explorer.dragging = state == GLUT_DOWN;
        explorer.draggingLight = explorer.dragging && (glutGetModifiers() & GLUT_ACTIVE_SHIFT);
        explorer.dragX = x;
        explorer.dragY = y;
        if (explorer.draggingLight) {
            explorer.dragLightMilliseconds = lightTime(explorer.light, explorerClock(&explorer));
            explorer.dragPointerRadians = groundAngleThrough(explorerCamera(), x, y);
            turnLight(&explorer.light, explorer.dragLightMilliseconds, 0.0);
        }
    } else if (state == GLUT_DOWN && wheel) {
        explorer.orbit = zoomedOrbit(explorer.orbit, button == kWheelUp ? 1 : -1);
    }
}

void onMouseWheel(int, int direction, int x, int y) {
    glutPostRedisplay();
    if (panelTakesWheel(explorer, direction, x, y)) return;
    explorer.orbit = zoomedOrbit(explorer.orbit, direction > 0 ? 1 : -1);
}

void onDrag(int x, int y) {
    glutPostRedisplay();
    panelSeesPointer(explorer, x, y);
    if (explorer.draggingSeam) {
        explorer.seam = std::clamp(x, 0, explorer.sceneWidth);
        return;
    }
    if (!explorer.dragging) return;
    if (explorer.draggingLight) {
        turnLight(&explorer.light, explorer.dragLightMilliseconds,
                  groundAngleThrough(explorerCamera(), x, y) - explorer.dragPointerRadians);
        return;
    }
    explorer.orbit = draggedOrbit(explorer.orbit, x - explorer.dragX, y - explorer.dragY);
    explorer.dragX = x;
    explorer.dragY = y;
}

// The pointer over the scene, which the magnifier follows.
void onPointer(int x, int y) {
    panelSeesPointer(explorer, x, y);
    if (x < 0 || y < 0 || x >= explorer.sceneWidth || y >= explorer.sceneHeight) return;
    explorer.pointer = {x, y};
    if (explorer.loupe) {
        explorer.loupePixel = explorer.pointer;
        glutPostRedisplay();
    }
}

// The scene fills what the window has beside the panel's column, or above its rows, at least a
// pixel each way. The scene is kept within the snapshot's largest side, so that the command
// printed for it runs: a window made larger is drawn at that size and made that size again.
void onReshape(int width, int height) {
    glutPostRedisplay();
    const int column = explorer.panelShown ? panelColumnWidth() : 0;
    explorer.windowWidth = std::min(width, kLargestWindowSide + column);
    explorer.windowHeight = std::min(height, kLargestWindowSide);
    if (explorer.windowWidth != width || explorer.windowHeight != height) {
        glutReshapeWindow(explorer.windowWidth, explorer.windowHeight);
    }
    const int rows =
        explorer.panelShown ? panelRowHeight(explorer.windowWidth, explorer.windowHeight) : 0;
    explorer.sceneWidth = std::max(1, explorer.windowWidth - column);
    explorer.sceneHeight = std::max(1, explorer.windowHeight - rows);
    // A pixel the scene no longer has holds no probe.
    if (explorer.probePixel.x >= explorer.sceneWidth ||
        explorer.probePixel.y >= explorer.sceneHeight) {
        explorer.probe = false;
    }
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
    if (!openDemoWindow(kTool, argv[0]) || !preparePipelineViews(kTool)) return kFailed;
    if (!prepareLightingForView(options.view.layout.view)) {
        std::fprintf(stderr,
                     "%s: the lighting shader has no switch for the %s view: cannot show its "
                     "shadow term alone.\n",
                     kTool, pipelineViewName(options.view.layout.view));
        return kFailed;
    }
    const ViewOptions& shown = options.view;
    if (!hasParameterUniforms(kTool, shown.layout.parameters)) return kFailed;
    explorer.sceneWidth = shown.sceneWidth;
    explorer.sceneHeight = shown.sceneHeight;
    explorer.panelShown = options.panelShown;
    // A page's canvas keeps the page's size, which the first reshape gives the scene.
    if (windowTakesAskedSize() &&
        !sizeDemoWindow(explorerWindowWidth(explorer), explorer.sceneHeight)) {
        std::fprintf(stderr, "%s: the window did not take the size %dx%d.\n", kTool,
                     explorerWindowWidth(explorer), explorer.sceneHeight);
        return kFailed;
    }
    explorer.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    explorer.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    showViewOptions(&explorer, shown);
    explorer.startOrbit = shown.orbit;
    startPanel();
    offerPageControls(
        [] {
            showOrHidePanel();
            glutPostRedisplay();
        },
        [] { return snapshotCommand(explorer); });
    showPanelStateBesideWindow(explorer.panelShown);
    explorer.startLight.paused = shown.timeGiven;
    explorer.startLight.anchorMilliseconds = shown.elapsedMilliseconds;
    explorer.light = explorer.startLight;
    explorer.light.anchorReading = explorerClock(&explorer);

    // No idle function: a frame is drawn when something asks for one, so a paused explorer
    // waits for input and uses no processor time.
    glutDisplayFunc(drawExplorerFrame);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onExplorerKey);
    glutKeyboardUpFunc(onKeyRelease);
    glutSpecialFunc(onSpecialKey);
    glutSpecialUpFunc(onSpecialKeyRelease);
    glutMouseFunc(onMouse);
    glutMouseWheelFunc(onMouseWheel);
    glutMotionFunc(onDrag);
    glutPassiveMotionFunc(onPointer);
    glutPostRedisplay();
    glutMainLoop();
    return 0;
}
