#include "explore/panel.h"

#include "explore/snapshot_command.h"

#include "gpu/gpu.h"
#include "scene/viewpoints.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The panel's place: the scene's top-left corner, where the sky and the near ground are.
constexpr float kPanelLeft = 10.0f;
constexpr float kPanelTop = 10.0f;
constexpr float kPanelWidth = 340.0f;

constexpr int kEscape = 27;
// Dear ImGui's left, right and middle buttons.
constexpr int kPanelButtons = 3;

// A button pressed and released between two frames would never be seen down: its release
// waits for the frame after the press.
struct PanelButtons {
    bool pressedSinceFrame[kPanelButtons] = {};
    bool releaseAfterFrame[kPanelButtons] = {};
};

PanelButtons buttons;

// The rectangle last printed, in whole pixels; none while hidden.
struct PanelRectangle {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
};

PanelRectangle printedRectangle;

int panelButton(int glutButton) {
    if (glutButton == GLUT_LEFT_BUTTON) return 0;
    if (glutButton == GLUT_RIGHT_BUTTON) return 1;
    if (glutButton == GLUT_MIDDLE_BUTTON) return 2;
    return -1;
}

void heading(const char* text) {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::TextDisabled("%s", text);
}

// Each section draws its part of the panel and says whether one of its controls changed the
// explorer's state, which the next frame then shows throughout.

bool viewSection(Explorer* explorer) {
    bool changed = false;
    ImGui::TextDisabled("View");
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##view", pipelineViewName(explorer->view))) {
        for (PipelineView view : kPipelineViews) {
            if (ImGui::Selectable(pipelineViewName(view), view == explorer->view)) {
                showView(explorer, view);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::TextWrapped("%s", pipelineViewLegend(explorer->view, explorer->depths).c_str());
    return changed;
}

// The shadow's settings; the sliders of the live parameters belong here, after the bound.
bool shadowSection(Explorer* explorer) {
    bool changed = false;
    heading("Shadow");
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##bound", shadowBoundName(explorer->bound))) {
        for (ShadowBound bound : kShadowBounds) {
            if (ImGui::Selectable(shadowBoundName(bound), bound == explorer->bound)) {
                useBound(explorer, bound);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

bool lightSection(Explorer* explorer) {
    bool changed = false;
    heading("Light");
    const double turns = static_cast<double>(explorer->lightMilliseconds) / kLightTurnMilliseconds;
    const double degrees = 360.0 * (turns - std::floor(turns));
    ImGui::Text("at %.1f\xc2\xb0 round its circle, %.3f s", degrees,
                static_cast<double>(explorer->lightMilliseconds) / 1000.0);
    ImGui::Text("%s, at %s times the demo's speed", explorer->light.paused ? "paused" : "running",
                lightSpeedText(explorer->light));
    if (ImGui::Button(explorer->light.paused ? "Run" : "Pause", ImVec2(-1.0f, 0.0f))) {
        pauseOrResumeLight(explorer);
        changed = true;
    }
    if (ImGui::Button("Slower")) {
        doubleLightSpeed(explorer, -1);
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Faster")) {
        doubleLightSpeed(explorer, 1);
        changed = true;
    }
    return changed;
}

void frameSection(const Explorer& explorer) {
    heading("Frame");
    const double perSecond = explorer.frameRate.framesPerSecond;
    if (explorer.light.paused) {
        ImGui::Text("paused: a frame only when something changes");
    } else if (perSecond > 0.0) {
        ImGui::Text("%.1f ms a frame, %.1f fps", 1000.0 / perSecond, perSecond);
    } else {
        ImGui::Text("timing the first half second");
    }
}

void commandSection(const Explorer& explorer) {
    heading("This frame from the command line");
    const std::string command = snapshotCommand(explorer);
    ImGui::TextWrapped("%s", command.c_str());
    if (ImGui::Button("Copy", ImVec2(-1.0f, 0.0f))) {
        ImGui::SetClipboardText(command.c_str());
        std::printf("%s\n", command.c_str());
    }
}

// Prints where the panel lies when that changes, with its edges rounded outwards; true if it
// changed.
bool printRectangle(ImVec2 position, ImVec2 size) {
    PanelRectangle shown;
    shown.left = static_cast<int>(std::floor(position.x));
    shown.top = static_cast<int>(std::floor(position.y));
    shown.width = static_cast<int>(std::ceil(position.x + size.x)) - shown.left;
    shown.height = static_cast<int>(std::ceil(position.y + size.y)) - shown.top;
    if (shown.left == printedRectangle.left && shown.top == printedRectangle.top &&
        shown.width == printedRectangle.width && shown.height == printedRectangle.height) {
        return false;
    }
    printedRectangle = shown;
    std::printf("Panel at %d,%d, %d x %d pixels\n", shown.left, shown.top, shown.width,
                shown.height);
    return true;
}

// Dear ImGui's OpenGL 2 renderer draws with the fixed pipeline on texture unit 0, and puts
// back only some of what it changes: the frame's program, the unit, the current colour and
// the vertex arrays are kept here.
void renderPanel() {
    const GLhandleARB program = glEntryPoints.glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glEntryPoints.glUseProgramObjectARB(0);
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glPopClientAttrib();
    glPopAttrib();
    glEntryPoints.glUseProgramObjectARB(program);
}

}  // namespace

void startPanel() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing written into the working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Opaque and borderless, so that the panel covers its rectangle and nothing beyond.
    ImGui::GetStyle().WindowBorderSize = 0.0f;
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1.0f;
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
}

void drawPanel(Explorer* explorer) {
    if (!explorer->panelShown) {
        printedRectangle = PanelRectangle{};
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(explorer->windowWidth),
                            static_cast<float>(explorer->windowHeight));
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    for (bool& pressed : buttons.pressedSinceFrame) pressed = false;

    ImGui::SetNextWindowPos(ImVec2(kPanelLeft, kPanelTop));
    ImGui::SetNextWindowSizeConstraints(ImVec2(kPanelWidth, 0.0f), ImVec2(kPanelWidth, 1.0e6f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin("Velmora explorer", nullptr, flags);
    // A paused explorer draws only when asked: the panel asks again while its controls are in
    // use, when they changed something, and when its size changed, which Dear ImGui settles a
    // frame later.
    bool drawAgain = viewSection(explorer);
    drawAgain = shadowSection(explorer) || drawAgain;
    drawAgain = lightSection(explorer) || drawAgain;
    frameSection(*explorer);
    commandSection(*explorer);
    drawAgain = printRectangle(ImGui::GetWindowPos(), ImGui::GetWindowSize()) || drawAgain;
    drawAgain = drawAgain || ImGui::IsAnyItemActive();
    ImGui::End();
    ImGui::Render();
    renderPanel();

    for (int button = 0; button < kPanelButtons; ++button) {
        if (!buttons.releaseAfterFrame[button]) continue;
        buttons.releaseAfterFrame[button] = false;
        io.MouseDown[button] = false;
        drawAgain = true;
    }
    if (drawAgain) glutPostRedisplay();
}

bool panelTakesKey(const Explorer& explorer, unsigned char key) {
    if (!explorer.panelShown || key == kEscape) return false;
    ImGui_ImplGLUT_KeyboardFunc(key, 0, 0);
    glutPostRedisplay();
    return ImGui::GetIO().WantCaptureKeyboard;
}

void panelSeesKeyRelease(unsigned char key) { ImGui_ImplGLUT_KeyboardUpFunc(key, 0, 0); }

bool panelTakesSpecialKey(const Explorer& explorer, int key) {
    if (!explorer.panelShown || key == GLUT_KEY_F1) return false;
    ImGui_ImplGLUT_SpecialFunc(key, 0, 0);
    glutPostRedisplay();
    return ImGui::GetIO().WantCaptureKeyboard;
}

void panelSeesSpecialKeyRelease(int key) { ImGui_ImplGLUT_SpecialUpFunc(key, 0, 0); }

bool panelTakesMouse(const Explorer& explorer, int button, int state, int x, int y) {
    if (!explorer.panelShown) return false;
    const int panel = panelButton(button);
    if (panel < 0) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    glutPostRedisplay();
    if (state == GLUT_DOWN) {
        io.MouseDown[panel] = true;
        buttons.pressedSinceFrame[panel] = true;
        return io.WantCaptureMouse;
    }
    if (buttons.pressedSinceFrame[panel]) {
        buttons.releaseAfterFrame[panel] = true;
    } else {
        io.MouseDown[panel] = false;
    }
    return false;
}

bool panelTakesWheel(const Explorer& explorer, int direction, int x, int y) {
    if (!explorer.panelShown) return false;
    ImGui_ImplGLUT_MouseWheelFunc(0, direction, x, y);
    glutPostRedisplay();
    return ImGui::GetIO().WantCaptureMouse;
}

void panelSeesPointer(const Explorer& explorer, int x, int y) {
    if (!explorer.panelShown) return;
    ImGui_ImplGLUT_MotionFunc(x, y);
    glutPostRedisplay();
}
