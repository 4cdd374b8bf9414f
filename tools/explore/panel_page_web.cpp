// The page around the canvas: the legend's text in the element the page keeps for it, the
// panel over the scene's right-hand side or, on a narrow page, in the rows below it, and the
// page's own controls, which call in here (page.js).

#include "explore/panel_page.h"

#include "explore/explorer_state.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <imgui.h>

#include <algorithm>

namespace {

EM_JS(void, setPageLegend, (const char* text), {
    const element = document.getElementById('legend');
    if (element) element.textContent = UTF8ToString(text);
});

EM_JS(void, tellPagePanelShown, (int shown), {
    if (Module.panelShown) Module.panelShown(Boolean(shown));
});

EM_JS(void, handPageFrameCommand, (const char* command), {
    if (Module.copyLink) Module.copyLink(UTF8ToString(command));
});

struct PageControls {
    void (*togglePanel)() = nullptr;
    std::string (*frameCommand)() = nullptr;
};

PageControls controls;

// The scene's copy on its way from the window's bottom to its top: WebGL copies no region of
// the window onto one that overlaps it.
struct LiftTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    int width = 0;
    int height = 0;
};

LiftTarget lift;

void prepareLiftTarget(int width, int height) {
    if (lift.framebuffer == 0) {
        glGenFramebuffers(1, &lift.framebuffer);
        glGenRenderbuffers(1, &lift.colour);
    }
    if (lift.width == width && lift.height == height) return;
    lift.width = width;
    lift.height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, lift.colour);
    // The canvas's own format: 8 bits a channel with alpha (glut.cpp).
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, lift.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, lift.colour);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

void showLegendBesideWindow(const std::string& legend) { setPageLegend(legend.c_str()); }

int panelColumnWidth() { return 0; }

// Narrower than two of the panel's columns, the panel over the scene's right-hand side would
// hide more of the scene than it leaves. Below the scene it keeps a third of the canvas at
// least, room for its title bar and a few controls, through which the rest scrolls.
int panelRowHeight(int windowWidth, int windowHeight) {
    if (windowWidth >= 2 * kPanelColumnWidth) return 0;
    const int scene =
        std::max(1, std::min(windowWidth * kWindowHeight / kWindowWidth, windowHeight * 2 / 3));
    return std::max(0, windowHeight - scene);
}

// Nearest and of the same size, the blits copy each pixel as it is.
void liftSceneAbovePanelRows(int sceneWidth, int sceneHeight, int windowHeight) {
    const int rows = windowHeight - sceneHeight;
    if (rows <= 0) return;
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissorBox[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glDisable(GL_SCISSOR_TEST);
    prepareLiftTarget(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, lift.framebuffer);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lift.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, rows, sceneWidth, rows + sceneHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The rows below, where the scene was drawn, in the panel's background, which they show
    // wherever the panel is moved or collapsed off them.
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, sceneWidth, rows);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
}

bool windowTakesAskedSize() { return false; }

void offerPageControls(void (*togglePanel)(), std::string (*frameCommand)()) {
    controls = {togglePanel, frameCommand};
}

void showPanelStateBesideWindow(bool shown) { tellPagePanelShown(shown ? 1 : 0); }

// What the page's buttons call, between two animation frames, as an event would come.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTogglePanel() {
    if (controls.togglePanel) controls.togglePanel();
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraCopyLink() {
    if (controls.frameCommand) handPageFrameCommand(controls.frameCommand().c_str());
}
