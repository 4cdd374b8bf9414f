#include "explore/panel.h"

#include "explore/clipboard.h"
#include "explore/panel_page.h"
#include "explore/snapshot_command.h"
#include "settings/shadow_parameters.h"
#include "techniques/bound_curves.h"

#include "gpu/gpu.h"
#include "gpu/pass_record.h"
#include "scene/viewpoints.h"
#include "shadow/light_pass.h"
#include "shadow/spot_mask.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The depth the spot's ring stands at in the light's map, as a fraction of its far plane.
constexpr float kSpotRingDepth = kSpotMaskDepth / kLightFarPlane;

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
PanelRectangle drawnRectangle;

// The scene's width and the window's size the panel was last placed for: it starts at the top
// of its column, as tall as the window, and goes back there when any changes, as when F1 has
// just shown it and the window has yet to widen. In between it stays where the learner moved
// it.
struct PanelPlacement {
    int sceneWidth = -1;
    int windowWidth = -1;
    int windowHeight = -1;
};

PanelPlacement placedFor;

// While the light runs, the panel's figures change with every frame. Drawn anew twice a second
// they read as well, and in between the panel's last picture is put back, one quad: drawn
// anew every frame, with the read-back of the depth range for the legend, the panel cost
// llvmpipe 4 to 7 % of the frame view's time and some 18 % of a map view's (velmora-bench
// --views times it).
constexpr int kRedrawMilliseconds = 500;

struct PanelPicture {
    GLuint texture = 0;
    PanelRectangle covers;  // where it was taken, and the texture's size
    int windowWidth = 0;
    int windowHeight = 0;
    int takenAt = 0;  // GLUT's clock
    // Input came, or the panel was hidden, since it was taken: what it shows may be old.
    bool stale = true;
    // Input came since the panel was last drawn. Dear ImGui sizes the panel by what it held
    // the frame before, and shows where the pointer is a frame after it moved: the frame
    // drawn for input is followed by one more.
    bool afterInput = false;
};

PanelPicture picture;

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
        for (PipelineView view : {PipelineView::truth, PipelineView::error}) {
            if (ImGui::Selectable(pipelineViewName(view), view == explorer->view)) {
                showView(explorer, view);
                changed = true;
            }
        }
        // Against the held parameters (j, Hold), the demo's until some are held.
        if (ImGui::Selectable(pipelineViewName(PipelineView::difference),
                              explorer->view == PipelineView::difference)) {
            showView(explorer, PipelineView::difference);
            changed = true;
        }
        ImGui::EndCombo();
    }
    const std::string legend = pipelineViewLegend(explorer->view);
    ImGui::TextWrapped("%s", legend.c_str());
    showLegendBesideWindow(legend);
    if (explorer->view == PipelineView::error) {
        ImGui::TextWrapped("%s",
                           errorCountsLine(lastErrorCounts(), explorer->technique.truth).c_str());
    }
    return changed;
}

// Why a parameter changes nothing in what the explorer shows, or nothing: the map views show
// the light's map, which the lighting's bound, cut and crease test never see, and the crease
// test's thresholds count only in the bound that has it.
const char* idleReason(const Explorer& explorer, ShadowParameter parameter) {
    const bool lighting =
        parameter == ShadowParameter::bound || parameter == ShadowParameter::cut ||
        parameter == ShadowParameter::creaseTexels || parameter == ShadowParameter::creaseUnits ||
        parameter == ShadowParameter::creaseBound;
    if (lighting && isMapView(explorer.view)) return "the map views show none of it";
    const bool crease = parameter == ShadowParameter::creaseTexels ||
                        parameter == ShadowParameter::creaseUnits ||
                        parameter == ShadowParameter::creaseBound;
    if (crease && shadowBound(explorer.parameters) != ShadowBound::creaseFree) {
        return "only the crease-free bound has it";
    }
    return nullptr;
}

// A parameter's value and the demo's beside it: "1  (demo)", "2  (demo 1)".
std::string shownValue(const Explorer& explorer, const LiveParameter& live) {
    const size_t at = static_cast<size_t>(live.parameter);
    const size_t step = explorer.parameters.steps[at];
    return std::string(live.steps[step].name) +
           (step == live.demoStep ? "  (demo)"
                                  : std::string("  (demo ") + live.steps[live.demoStep].name + ")");
}

// One live parameter: the bound a list of its names, the demo's marked in the list, every
// other a slider over its steps with the demo's value beside its own; greyed where it changes
// nothing shown.
bool parameterControl(Explorer* explorer, const LiveParameter& live, bool idle) {
    const size_t at = static_cast<size_t>(live.parameter);
    bool changed = false;
    if (idle) ImGui::BeginDisabled();
    // Room beside the control for the longest label, "crease-texels".
    ImGui::SetNextItemWidth(-100.0f);
    if (live.parameter == ShadowParameter::bound) {
        const size_t current = explorer->parameters.steps[at];
        const std::string shown =
            std::string(live.steps[current].name) + (current == live.demoStep ? "  (demo)" : "");
        if (ImGui::BeginCombo(live.label, shown.c_str())) {
            for (size_t step = 0; step < live.steps.size(); ++step) {
                const std::string name =
                    std::string(live.steps[step].name) + (step == live.demoStep ? "  (demo)" : "");
                if (ImGui::Selectable(name.c_str(), step == explorer->parameters.steps[at])) {
                    explorer->parameters.steps[at] = step;
                    changed = true;
                }
            }
            ImGui::EndCombo();
        }
    } else {
        int step = static_cast<int>(explorer->parameters.steps[at]);
        const std::string shown = shownValue(*explorer, live);
        if (ImGui::SliderInt(live.label, &step, 0, static_cast<int>(live.steps.size()) - 1,
                             shown.c_str(), ImGuiSliderFlags_NoInput)) {
            explorer->parameters.steps[at] = static_cast<size_t>(step);
            changed = true;
        }
    }
    if (idle) ImGui::EndDisabled();
    return changed;
}

// Under the parameters, for each reason some are greyed, which they are and why: "cut, bound:
// the map views show none of it".
void idleNotes(const Explorer& explorer) {
    std::vector<std::pair<std::string, std::string>> notes;
    for (const LiveParameter& live : liveParameters()) {
        const char* reason = idleReason(explorer, live.parameter);
        if (!reason) continue;
        if (notes.empty() || notes.back().second != reason) {
            notes.push_back({live.label, reason});
        } else {
            notes.back().first += std::string(", ") + live.label;
        }
    }
    for (const auto& [labels, reason] : notes) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("Greyed, %s: %s.", labels.c_str(), reason.c_str());
        ImGui::PopStyleColor();
    }
}

// A checkbox that a map view greys, with what it draws in its label.
bool cameraViewCheckbox(const Explorer& explorer, const char* label, bool* value) {
    const bool idle = isMapView(explorer.view);
    if (idle) ImGui::BeginDisabled();
    const bool changed = ImGui::Checkbox(label, value);
    if (idle) ImGui::EndDisabled();
    return changed;
}

// The shadow's live parameters with the demo's values all at once, and the split and the inset
// that set them beside the demo's.
bool shadowSection(Explorer* explorer) {
    bool changed = false;
    heading("Shadow");
    // The technique the camera views draw with (k, K).
    ImGui::SetNextItemWidth(-100.0f);
    if (ImGui::BeginCombo("technique", shadowTechniqueName(explorer->technique.technique))) {
        for (ShadowTechnique technique : kShadowTechniques) {
            if (ImGui::Selectable(shadowTechniqueName(technique),
                                  technique == explorer->technique.technique)) {
                explorer->technique.technique = technique;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    for (const LiveParameter& live : liveParameters()) {
        const bool idle = idleReason(*explorer, live.parameter) != nullptr;
        changed = parameterControl(explorer, live, idle) || changed;
    }
    idleNotes(*explorer);
    // The note is the warp's: at the full warp the mend is on wherever the bound has it.
    if (warpPowers(explorer->parameters) < kWarpPowers) {
        ImGui::TextWrapped("%s", kFarEdgeMendNote);
    }
    if (ImGui::Button("Demo's values (0)")) {
        explorer->parameters = demoShadowParameters();
        changed = true;
    }
    changed = ImGui::Checkbox("split (v)", &explorer->split) || changed;
    ImGui::SameLine();
    changed = cameraViewCheckbox(*explorer, "inset (i)", &explorer->inset) || changed;
    ImGui::SameLine();
    if (ImGui::Button("Hold (j)")) {
        holdCurrentState(explorer);
        changed = true;
    }
    ImGui::SameLine();
    changed = ImGui::Checkbox("flip (f)", &explorer->flipped) || changed;
    if (explorer->split) {
        const std::string held = splitLabel(explorer->reference);
        ImGui::TextWrapped("left of the seam: %s", held.c_str());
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
    ImGui::Text("%s, speed %s", explorer->light.paused ? "paused" : "running",
                lightSpeedText(explorer->light));
    if (ImGui::Button(explorer->light.paused ? "Run" : "Pause", ImVec2(-1.0f, 0.0f))) {
        pauseOrResumeLight(explorer);
        changed = true;
    }
    // Typed over, all of it selected at the click, or a millisecond on and back with the
    // buttons: the light stands paused at each figure as it is typed. (Dear ImGui 1.86 never
    // sees a key that is pressed and let go between two frames as down, Enter among them.)
    int typed = static_cast<int>(explorer->lightMilliseconds);
    ImGui::SetNextItemWidth(-100.0f);
    if (ImGui::InputInt("time, ms", &typed, 1, 100, ImGuiInputTextFlags_AutoSelectAll)) {
        turnLight(&explorer->light, std::max(typed, 0), 0.0);
        changed = true;
    }
    if (ImGui::Button("Slower <")) {
        doubleLightSpeed(explorer, -1);
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Faster >")) {
        doubleLightSpeed(explorer, 1);
        changed = true;
    }
    ImGui::SameLine();
    changed = cameraViewCheckbox(*explorer, "drawn (l)", &explorer->lightDrawn) || changed;
    if (isMapView(explorer->view)) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("Greyed, inset and drawn: a map view shows neither.");
        ImGui::PopStyleColor();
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

// The plot's colours: the curves', the receiver's depth and the truth's, none of them the
// panel's greys or its text's white but the marker's.
constexpr ImU32 kPlotBackground = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kPlotTicks = IM_COL32(110, 110, 110, 255);
constexpr ImU32 kChebyshevColour = IM_COL32(255, 140, 0, 255);
constexpr ImU32 kMarkovColour = IM_COL32(0, 200, 255, 255);
constexpr ImU32 kMsmColour = IM_COL32(255, 80, 255, 255);
constexpr ImU32 kDepthColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kTruthColour = IM_COL32(60, 255, 60, 255);
constexpr float kPlotHeight = 110.0f;

// Whole standard deviations between the axis's ticks: 1, 2 or 5 times a power of ten, so that
// they stand at least 36 pixels apart.
double sigmaTickStep(double sigmasAcross, float width) {
    for (double power = 1.0;; power *= 10.0) {
        for (double step : {1.0, 2.0, 5.0}) {
            if (width * step * power / sigmasAcross >= 36.0f || power > 1.0e6) return step * power;
        }
    }
}

// The bounds as curves over the receiver's depth t round the moments' mean (chebyshevCurve and
// the rest), one point a pixel column, the lit share up the side from 0 to 1: the pixel's own t
// a white line, the truth there a green dot; ticks at whole standard deviations from the
// mean, and the ends in world units from the light.
void boundPlot(const Explorer& explorer) {
    const ShadowProbe& p = explorer.probeTerms;
    const TechniqueProbe& q = explorer.probeTechnique;
    const BoundAxis axis = boundPlotAxis(p.depth, p.mean, p.variance);
    const double sigma = std::sqrt(std::max(p.variance, 0.0f));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = std::floor(at.x);
    const float top = std::floor(at.y) + 4.0f;
    const int columns = std::max(2, static_cast<int>(ImGui::GetContentRegionAvail().x));
    const float right = left + static_cast<float>(columns);
    const float bottom = top + kPlotHeight;
    ImGui::Dummy(ImVec2(static_cast<float>(columns), kPlotHeight + 20.0f));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom), kPlotBackground);
    const double span = axis.greatest - axis.least;
    auto columnOf = [&](double t) {
        return left + static_cast<float>((t - axis.least) / span * (columns - 1));
    };
    auto rowOf = [&](double share) {
        return top + static_cast<float>((1.0 - share) * (kPlotHeight - 1.0f)) + 0.5f;
    };
    const double step = sigmaTickStep(span / sigma, static_cast<float>(columns));
    // The ends, four deviations out, count as whole despite the rounding.
    constexpr double kWhole = 1.0e-6;
    for (double k = std::ceil((axis.least - p.mean) / sigma / step - kWhole) * step;
         sigma > 0.0 && k <= (axis.greatest - p.mean) / sigma + kWhole; k += step) {
        const float x = std::floor(columnOf(p.mean + k * sigma));
        draw->AddRectFilled(ImVec2(x, bottom - 6.0f), ImVec2(x + 1.0f, bottom), kPlotTicks);
        char label[24];
        std::snprintf(label, sizeof label, "%+g", k);
        if (k == 0.0) std::snprintf(label, sizeof label, "0");
        const float half = ImGui::CalcTextSize(label).x / 2.0f;
        draw->AddText(ImVec2(std::clamp(x - half, left, right - 2.0f * half), bottom + 2.0f),
                      kPlotTicks, label);
    }
    const bool msm = q.moments;
    const std::array<double, 4> moments = msmBiasedMoments(q.mapMoments, q.momentBias);
    const double warp = warpPowers(explorer.parameters);
    std::vector<ImVec2> chebyshev, markov, msmCurvePoints;
    for (int c = 0; c < columns; ++c) {
        const double t = axis.least + span * c / (columns - 1);
        const float x = left + static_cast<float>(c) + 0.5f;
        chebyshev.push_back(ImVec2(x, rowOf(chebyshevCurve(p.mean, p.variance, t))));
        markov.push_back(ImVec2(x, rowOf(markovCurve(p.farShare, warp, t))));
        if (msm) {
            const double z = msmReceiver(t, q.depthSlope);
            msmCurvePoints.push_back(ImVec2(x, rowOf(msmCurve(moments, z))));
        }
    }
    draw->PushClipRect(ImVec2(left, top), ImVec2(right, bottom), true);
    // The truth under the curves, and hollow where it leaves the pixel out of its counts (by the
    // sphere's silhouette); the depth's line over them.
    const float depthX = std::floor(columnOf(p.depth));
    if (q.counted) {
        draw->AddCircleFilled(ImVec2(depthX + 0.5f, rowOf(q.truth)), 3.5f, kTruthColour);
    } else {
        draw->AddCircle(ImVec2(depthX + 0.5f, rowOf(q.truth)), 3.5f, kTruthColour);
    }
    draw->AddPolyline(markov.data(), columns, kMarkovColour, ImDrawFlags_None, 1.5f);
    if (msm) draw->AddPolyline(msmCurvePoints.data(), columns, kMsmColour, ImDrawFlags_None, 1.5f);
    draw->AddPolyline(chebyshev.data(), columns, kChebyshevColour, ImDrawFlags_None, 1.5f);
    draw->AddRectFilled(ImVec2(depthX, top), ImVec2(depthX + 1.0f, bottom), kDepthColour);
    draw->PopClipRect();
    ImGui::Text("t %.2f to %.2f units from the light", axis.least * kLightFarPlane,
                axis.greatest * kLightFarPlane);
    ImGui::Text("ticks: deviations of %.3g units from the mean", sigma * kLightFarPlane);
    ImGui::TextColored(ImColor(kChebyshevColour), "Chebyshev");
    ImGui::SameLine();
    ImGui::TextColored(ImColor(kMarkovColour), "Markov");
    if (msm) {
        ImGui::SameLine();
        ImGui::TextColored(ImColor(kMsmColour), "MSM");
    }
    ImGui::SameLine();
    ImGui::TextColored(ImColor(kDepthColour), "t");
    ImGui::SameLine();
    ImGui::TextColored(ImColor(kTruthColour), "truth %.3f%s", q.truth,
                       q.counted ? "" : ", uncounted");
}

// The probe's parts as the lighting shader computed them in the frame last drawn.
void probeSection(const Explorer& explorer) {
    heading("Probe");
    if (!explorer.probe) {
        ImGui::TextWrapped(
            "Right click on the scene to pin a probe: what the lighting shader "
            "computed at that pixel.");
        return;
    }
    const ShadowProbe& p = explorer.probeTerms;
    ImGui::Text("at %s%s", probePixelText(explorer.probePixel).c_str(),
                isMapView(explorer.view) ? ", in the frame" : "");
    if (!p.surface) {
        ImGui::Text("nothing drawn there");
        return;
    }
    if (p.depth == 0.0f) {
        ImGui::TextWrapped("outside the light's view: the ambient alone");
    } else if (p.mean <= kSpotRingDepth * 1.001f) {
        ImGui::TextWrapped("outside the spot: the map holds the spot's ring there");
    } else if (p.mean < 2.0f * kSpotRingDepth) {
        ImGui::TextWrapped("at the spot's rim: the filter takes in the spot's ring");
    }
    // The far-plane fractions the bounds read, and the same in world units from the light.
    ImGui::Text("d %.5f (%.2f units)", p.depth, p.depth * kLightFarPlane);
    ImGui::Text("mean %.5f (%.2f units)", p.mean, p.mean * kLightFarPlane);
    ImGui::Text("variance %.3g (deviation %.3g units)", p.variance,
                std::sqrt(std::max(p.variance, 0.0f)) * kLightFarPlane);
    ImGui::Text("far share %.3g", p.farShare);
    ImGui::Text("Chebyshev %.4f  Markov %.4f", p.chebyshev, p.markov);
    ImGui::Text("crease lift %.4f  bound %.4f", p.lift, p.bound);
    ImGui::Text("cut %.2f  visibility %.4f", p.cut, p.visibility);
    ImGui::Text("diffuse %.4f  light %.4f", p.diffuse, p.light);
    if (p.depth > 0.0f) boundPlot(explorer);
}

void commandSection(const Explorer& explorer) {
    heading("This frame from the command line");
    const std::string command = snapshotCommand(explorer);
    ImGui::TextWrapped("%s", command.c_str());
    if (ImGui::Button("Copy", ImVec2(-1.0f, 0.0f))) {
        std::printf("%s\n", command.c_str());
        std::string reason;
        if (!copyToClipboard(command, &reason)) {
            std::printf("The command is not on the clipboard: %s.\n", reason.c_str());
        }
    }
}

// Keeps where the panel lies, with its edges rounded outwards; true if that changed.
bool keepRectangle(ImVec2 position, ImVec2 size) {
    PanelRectangle shown;
    shown.left = static_cast<int>(std::floor(position.x));
    shown.top = static_cast<int>(std::floor(position.y));
    shown.width = static_cast<int>(std::ceil(position.x + size.x)) - shown.left;
    shown.height = static_cast<int>(std::ceil(position.y + size.y)) - shown.top;
    if (shown.left == drawnRectangle.left && shown.top == drawnRectangle.top &&
        shown.width == drawnRectangle.width && shown.height == drawnRectangle.height) {
        return false;
    }
    drawnRectangle = shown;
    return true;
}

// The panel's column beside the scene, cleared to the panel's background: the scene's passes
// clear the whole window, and the panel may have been moved off the column or collapsed.
void clearColumn(const Explorer& explorer) {
    const int width = explorer.windowWidth - explorer.sceneWidth;
    if (width <= 0) return;
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(explorer.sceneWidth, 0, width, explorer.windowHeight);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

// The panel over the frame in the back buffer. Its background is a clear of its rectangle,
// which costs the software renderer a fraction of a blended quad. Dear ImGui's OpenGL 2
// renderer draws with the fixed pipeline on texture unit 0 and puts back only some of what
// it changes: the frame's program, the unit, the current colour, the clear colour and the
// vertex arrays are kept here.
void renderPanel(const PanelRectangle& panel, int windowHeight) {
    const GLhandleARB program = glEntryPoints.glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_SCISSOR_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    applyPass(programRecord(0));
    glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glEnable(GL_SCISSOR_TEST);
    glScissor(panel.left, windowHeight - panel.top - panel.height, panel.width, panel.height);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glPopClientAttrib();
    glPopAttrib();
    applyPass(programRecord(program));
}

// Keeps the panel just drawn into the back buffer as the panel's picture.
void takePicture(const PanelRectangle& panel, int windowWidth, int windowHeight) {
    glPushAttrib(GL_TEXTURE_BIT);
    if (picture.texture == 0) glGenTextures(1, &picture.texture);
    applyPass(textureRecord({0, picture.texture}));
    if (panel.width != picture.covers.width || panel.height != picture.covers.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, panel.width, panel.height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, panel.left, windowHeight - panel.top - panel.height,
                        panel.width, panel.height);
    glPopAttrib();
    picture.covers = panel;
    picture.windowWidth = windowWidth;
    picture.windowHeight = windowHeight;
    picture.takenAt = glutGet(GLUT_ELAPSED_TIME);
    picture.stale = false;
}

// The panel's picture over the frame, texel for pixel where it was taken.
void putBackPicture() {
    const PanelRectangle& panel = picture.covers;
    const GLhandleARB program = glEntryPoints.glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    PassRecord pass;
    pass.steps = {PassStep::program, PassStep::textures, PassStep::capabilities,
                  PassStep::viewport};
    pass.program = 0;
    pass.textures = {{0, picture.texture}};
    pass.enable = {GL_TEXTURE_2D};
    pass.disable = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND};
    pass.viewport = {0, 0, picture.windowWidth, picture.windowHeight};
    applyPass(pass);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, picture.windowWidth, picture.windowHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float left = static_cast<float>(panel.left);
    const float top = static_cast<float>(panel.top);
    const float right = static_cast<float>(panel.left + panel.width);
    const float bottom = static_cast<float>(panel.top + panel.height);
    // The texture's rows run from the bottom, as the copy took them.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, top);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    applyPass(programRecord(program));
}

// The next frame draws the panel anew.
void drawPanelAgain() {
    picture.stale = true;
    glutPostRedisplay();
}

void seeInput() {
    picture.afterInput = true;
    drawPanelAgain();
}

// Whether a press of a button or the wheel at the pixel is the panel's. Dear ImGui learns
// where the pointer is at its next frame, which a paused explorer draws after the press, so
// it goes by where the panel was drawn; a list the panel opened, or a control in use, takes
// a press anywhere.
bool panelOwnsPress(int x, int y) {
    const PanelRectangle& panel = drawnRectangle;
    const bool onPanel = x >= panel.left && x < panel.left + panel.width && y >= panel.top &&
                         y < panel.top + panel.height;
    return onPanel || ImGui::IsAnyItemActive() ||
           ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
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
    // Borderless, so that the panel covers its rectangle and nothing beyond, which the
    // window's background colour fills, opaque.
    ImGui::GetStyle().WindowBorderSize = 0.0f;
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
}

PanelRectangle drawnPanel() { return drawnRectangle; }

bool panelPictureHolds(const Explorer& explorer) {
    return explorer.panelShown && !picture.stale && !explorer.light.paused &&
           picture.windowWidth == explorer.windowWidth &&
           picture.windowHeight == explorer.windowHeight &&
           glutGet(GLUT_ELAPSED_TIME) - picture.takenAt < kRedrawMilliseconds;
}

bool drawPanel(Explorer* explorer) {
    if (!explorer->panelShown) {
        drawnRectangle = PanelRectangle{};
        picture.stale = true;
        return false;
    }
    clearColumn(*explorer);
    if (panelPictureHolds(*explorer)) {
        putBackPicture();
        return false;
    }
    const bool afterInput = picture.afterInput;
    picture.afterInput = false;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(explorer->windowWidth),
                            static_cast<float>(explorer->windowHeight));
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    for (bool& pressed : buttons.pressedSinceFrame) pressed = false;

    // The column's width and the window's height: what the panel holds beyond them scrolls,
    // and its lower controls stay within reach. Its title bar moves it and collapses it.
    if (placedFor.sceneWidth != explorer->sceneWidth ||
        placedFor.windowWidth != explorer->windowWidth ||
        placedFor.windowHeight != explorer->windowHeight) {
        placedFor = {explorer->sceneWidth, explorer->windowWidth, explorer->windowHeight};
        // In its column, or where a page's canvas keeps none, over the scene's right-hand side.
        const int left =
            std::max(0, std::min(explorer->sceneWidth, explorer->windowWidth - kPanelColumnWidth));
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(left), 0.0f));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kPanelColumnWidth),
                                        static_cast<float>(explorer->windowHeight)));
        ImGui::SetNextWindowCollapsed(false);
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBackground;
    ImGui::Begin("Velmora explorer (F1 hides)", nullptr, flags);
    // A paused explorer draws only when asked: the panel asks again after input, while its
    // controls are in use, when they changed something, and when its size changed.
    bool drawAgain = viewSection(explorer) || afterInput;
    drawAgain = shadowSection(explorer) || drawAgain;
    drawAgain = lightSection(explorer) || drawAgain;
    frameSection(*explorer);
    probeSection(*explorer);
    commandSection(*explorer);
    // Dragging the title bar or collapsing the panel uses no item, nor do its scrollbars.
    drawAgain = drawAgain || (ImGui::IsWindowFocused() && ImGui::GetIO().MouseDown[0]);
    const bool moved = keepRectangle(ImGui::GetWindowPos(), ImGui::GetWindowSize());
    drawAgain = moved || drawAgain;
    drawAgain = drawAgain || ImGui::IsAnyItemActive();
    ImGui::End();
    ImGui::Render();
    renderPanel(drawnRectangle, explorer->windowHeight);
    takePicture(drawnRectangle, explorer->windowWidth, explorer->windowHeight);

    for (int button = 0; button < kPanelButtons; ++button) {
        if (!buttons.releaseAfterFrame[button]) continue;
        buttons.releaseAfterFrame[button] = false;
        io.MouseDown[button] = false;
        drawAgain = true;
    }
    if (drawAgain) drawPanelAgain();
    return moved;
}

bool panelTakesKey(const Explorer& explorer, unsigned char key) {
    if (!explorer.panelShown || key == kEscape) return false;
    ImGui_ImplGLUT_KeyboardFunc(key, 0, 0);
    seeInput();
    return ImGui::GetIO().WantTextInput;
}

void panelSeesKeyRelease(unsigned char key) { ImGui_ImplGLUT_KeyboardUpFunc(key, 0, 0); }

bool panelTakesSpecialKey(const Explorer& explorer, int key) {
    if (!explorer.panelShown || key == GLUT_KEY_F1) return false;
    ImGui_ImplGLUT_SpecialFunc(key, 0, 0);
    seeInput();
    return ImGui::GetIO().WantTextInput;
}

void panelSeesSpecialKeyRelease(int key) { ImGui_ImplGLUT_SpecialUpFunc(key, 0, 0); }

bool panelTakesMouse(const Explorer& explorer, int button, int state, int x, int y) {
    if (!explorer.panelShown) return false;
    const int panel = panelButton(button);
    if (panel < 0) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    seeInput();
    if (state == GLUT_DOWN) {
        io.MouseDown[panel] = true;
        buttons.pressedSinceFrame[panel] = true;
        return panelOwnsPress(x, y);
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
    seeInput();
    return panelOwnsPress(x, y);
}

void panelSeesPointer(const Explorer& explorer, int x, int y) {
    if (!explorer.panelShown) return;
    ImGui_ImplGLUT_MotionFunc(x, y);
    seeInput();
}
