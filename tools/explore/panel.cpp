#include "explore/panel.h"

#include "explore/clipboard.h"
#include "explore/explorer_experiments.h"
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
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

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
    int sceneHeight = -1;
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

// What each of the panel's controls means, in its units, shown while the pointer rests on it;
// the live parameters' come from their own table, with these units beside them.
enum class Control {
    experiments,
    view,
    technique,
    demoValues,
    split,
    inset,
    hold,
    flip,
    run,
    time,
    slower,
    faster,
    drawn,
    copy,
};

const char* const kControlTips[] = {
    "The experiments of the explorer's guide: each sets the time, the view, the parameters, the "
    "split, the reference and the magnifier its claim needs, and shows what to look at.",
    "What the scene shows: the frame, the light's map before and after the blur, its variance, "
    "the shadow term alone, the ray-traced truth, the technique's error against it, or the "
    "shadow term against the held parameters'. Keys 1 to 5 show the first five.",
    "The shadow technique the frame and the visibility view draw with (k back, K on).",
    "Every parameter back to the demo's value (0).",
    "The scene split at its seam: the left part at the held parameters, the right at these "
    "(v). Drag the seam to move it.",
    "The map view last shown inset in the frame's lower-right corner (i).",
    "Holds these parameters for the split's left part and the difference view (j; J holds the "
    "demo's again).",
    "The held parameters on the whole frame in place of these, to see the two in turn (f).",
    "Lets the light run round its circle of 4 pi seconds, 12.566 s, or pauses it (space).",
    "The light's time on the demo's clock, in milliseconds: typed, it pauses the light there; "
    "- and + step it a millisecond (right and left step it 1/48 of its turn).",
    "Halves the light's speed, down to 1/8 of the demo's (<).",
    "Doubles the light's speed, up to 4 times the demo's (>).",
    "Draws the light in the frame and the visibility view: a marker where it stands and its "
    "spot's cone as lines (l).",
    "Prints the velmora-snapshot command of this frame and puts it on the clipboard.",
};

// The live parameters' units, in the order of their table.
const char* const kParameterUnits[kShadowParameterCount] = {
    "times the demo's reach, whose side taps lie 3 map texels from the centre",
    "a share of the light, from 0 to 1",
    "powers of two over the depths 16 to 144 units from the light",
    "texels, width by height",
    "one of four names",
    "texels of the receiver's own light depth",
    "world units",
    "a share of the light, from 0 to 1",
};

// The last item's tooltip, greyed or not, under the item or else over it, as wide as the panel
// and within it: never over the scene, which stays the snapshot's frame wherever the pointer
// rests on the panel.
void tooltip(const std::string& text) {
    // An open list stands where the tooltip would, under its control.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 panel = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const float width = size.x - 2.0f * style.WindowPadding.x;
    const float textWidth = width - 2.0f * style.WindowPadding.x;
    const float height = ImGui::CalcTextSize(text.c_str(), nullptr, false, textWidth).y +
                         2.0f * style.WindowPadding.y;
    const float bottom = std::min(panel.y + size.y, ImGui::GetIO().DisplaySize.y);
    const float below = ImGui::GetItemRectMax().y + style.ItemSpacing.y;
    const float above = ImGui::GetItemRectMin().y - style.ItemSpacing.y - height;
    const float top = below + height <= bottom ? below : std::max(above, panel.y);
    ImGui::SetNextWindowPos(ImVec2(panel.x + style.WindowPadding.x, top));
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(style.WindowPadding.x + textWidth);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void tooltip(Control control) { tooltip(kControlTips[static_cast<size_t>(control)]); }

// A live parameter's tooltip: what it is, its units, its option and keys.
std::string parameterTip(const LiveParameter& live) {
    std::string text = live.means;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + ".\nUnits: " + kParameterUnits[static_cast<size_t>(live.parameter)] +
           ".\nThe demo's: " + live.steps[live.demoStep].name + ". Option " + live.option + " " +
           live.valueName + "; keys " + static_cast<char>(live.downKey) + " back, " +
           static_cast<char>(live.upKey) + " on.";
}

// The experiments of the guide as a list: the one chosen sets its state, and its paragraph
// shows under the list, as long as no other is chosen.
bool experimentsSection(Explorer* explorer) {
    bool changed = false;
    const std::vector<Experiment>& experiments = explorerExperiments();
    const bool chosen = explorer->experiment >= 0;
    const Experiment* shown =
        chosen ? &experiments[static_cast<size_t>(explorer->experiment)] : nullptr;
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##experiment", shown ? shown->name : "Experiments: choose one to try")) {
        for (size_t place = 0; place < experiments.size(); ++place) {
            if (ImGui::Selectable(experiments[place].name,
                                  static_cast<int>(place) == explorer->experiment)) {
                changed = chooseExperiment(explorer, place) || changed;
            }
        }
        ImGui::EndCombo();
    }
    tooltip(Control::experiments);
    if (shown) {
        std::string text = shown->text;
        text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
        ImGui::TextWrapped("%s", text.c_str());
    }
    return changed;
}

// Each section draws its part of the panel and says whether one of its controls changed the
// explorer's state, which the next frame then shows throughout.

bool viewSection(Explorer* explorer) {
    bool changed = false;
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
    tooltip(Control::view);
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

// Dear ImGui's slider keeps its grab this far inside its frame (a constant of its own).
constexpr float kGrabPadding = 2.0f;

// A slider's value, and the demo's where it fits, drawn on the part of the slider's frame its
// grab leaves free, the larger side of it, so that the grab covers none of it: "1  (demo)",
// "2  (demo 1)", or "2048x1536" alone (the tooltip gives the demo's). The grab of a slider
// over whole steps is the frame's width over the number of steps.
void sliderValue(ImVec2 min, float frameWidth, const std::string& full, const std::string& value,
                 int step, int steps) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 max(min.x + frameWidth, min.y + ImGui::GetFrameHeight());
    const float length = frameWidth - 2.0f * kGrabPadding;
    const float grab =
        std::min(std::max(length / static_cast<float>(steps), style.GrabMinSize), length);
    const float along = steps > 1 ? static_cast<float>(step) / static_cast<float>(steps - 1) : 0.0f;
    const float grabLeft = min.x + kGrabPadding + along * (length - grab);
    const float leftRoom = grabLeft - min.x;
    const float rightRoom = max.x - (grabLeft + grab);
    const bool onRight = rightRoom >= leftRoom;
    const float room = (onRight ? rightRoom : leftRoom) - 2.0f * style.FramePadding.x;
    const std::string& text = ImGui::CalcTextSize(full.c_str()).x <= room ? full : value;
    const float width = ImGui::CalcTextSize(text.c_str()).x;
    const float left =
        onRight ? grabLeft + grab + (rightRoom - width) * 0.5f : min.x + (leftRoom - width) * 0.5f;
    ImGui::GetWindowDrawList()->AddText(ImVec2(left, min.y + style.FramePadding.y),
                                        ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
}

// One live parameter: the bound a list of its names, the demo's marked in the list, every
// other a slider over its steps with its value and the demo's beside the grab; greyed where it
// changes nothing shown.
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
        const int steps = static_cast<int>(live.steps.size());
        // The frame's, the label beside it aside.
        const ImVec2 frame = ImGui::GetCursorScreenPos();
        const float frameWidth = ImGui::CalcItemWidth();
        if (ImGui::SliderInt(live.label, &step, 0, steps - 1, "", ImGuiSliderFlags_NoInput)) {
            explorer->parameters.steps[at] = static_cast<size_t>(step);
            changed = true;
        }
        const size_t shownStep = explorer->parameters.steps[at];
        sliderValue(frame, frameWidth, shownValue(*explorer, live), live.steps[shownStep].name,
                    static_cast<int>(shownStep), steps);
    }
    tooltip(parameterTip(live));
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
    tooltip(Control::technique);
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
    tooltip(Control::demoValues);
    ImGui::SameLine();
    if (ImGui::Button("Hold (j)")) {
        holdCurrentState(explorer);
        changed = true;
    }
    tooltip(Control::hold);
    changed = ImGui::Checkbox("split (v)", &explorer->split) || changed;
    tooltip(Control::split);
    ImGui::SameLine();
    changed = cameraViewCheckbox(*explorer, "inset (i)", &explorer->inset) || changed;
    tooltip(Control::inset);
    ImGui::SameLine();
    changed = ImGui::Checkbox("flip (f)", &explorer->flipped) || changed;
    tooltip(Control::flip);
    if (explorer->split) {
        const std::string held = splitLabel(explorer->reference);
        ImGui::TextWrapped("left of the seam: %s", held.c_str());
    }
    return changed;
}

// What a frame costs while the light runs, after its speed: paused, a frame is drawn only when
// something changes.
std::string frameText(const Explorer& explorer) {
    const double perSecond = explorer.frameRate.framesPerSecond;
    char text[80];
    if (explorer.light.paused) {
        std::snprintf(text, sizeof text, "; a frame only on a change");
    } else if (perSecond > 0.0) {
        std::snprintf(text, sizeof text, ": %.1f ms a frame, %.1f fps", 1000.0 / perSecond,
                      perSecond);
    } else {
        std::snprintf(text, sizeof text, ": timing the first half second");
    }
    return text;
}

bool lightSection(Explorer* explorer) {
    bool changed = false;
    heading("Light");
    const double turns = static_cast<double>(explorer->lightMilliseconds) / kLightTurnMilliseconds;
    const double degrees = 360.0 * (turns - std::floor(turns));
    ImGui::Text("at %.1f\xc2\xb0 round its circle, %.3f s", degrees,
                static_cast<double>(explorer->lightMilliseconds) / 1000.0);
    ImGui::Text("%s, speed %s%s", explorer->light.paused ? "paused" : "running",
                lightSpeedText(explorer->light), frameText(*explorer).c_str());
    if (ImGui::Button(explorer->light.paused ? "Run" : "Pause", ImVec2(-1.0f, 0.0f))) {
        pauseOrResumeLight(explorer);
        changed = true;
    }
    tooltip(Control::run);
    // Typed over, all of it selected at the click, or a millisecond on and back with the
    // buttons: the light stands paused at each figure as it is typed. (Dear ImGui 1.86 never
    // sees a key that is pressed and let go between two frames as down, Enter among them.)
    int typed = static_cast<int>(explorer->lightMilliseconds);
    ImGui::SetNextItemWidth(-100.0f);
    if (ImGui::InputInt("time, ms", &typed, 1, 100, ImGuiInputTextFlags_AutoSelectAll)) {
        turnLight(&explorer->light, std::max(typed, 0), 0.0);
        changed = true;
    }
    tooltip(Control::time);
    if (ImGui::Button("Slower <")) {
        doubleLightSpeed(explorer, -1);
        changed = true;
    }
    tooltip(Control::slower);
    ImGui::SameLine();
    if (ImGui::Button("Faster >")) {
        doubleLightSpeed(explorer, 1);
        changed = true;
    }
    tooltip(Control::faster);
    ImGui::SameLine();
    changed = cameraViewCheckbox(*explorer, "drawn (l)", &explorer->lightDrawn) || changed;
    tooltip(Control::drawn);
    if (isMapView(explorer->view)) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("Greyed, inset and drawn: a map view shows neither.");
        ImGui::PopStyleColor();
    }
    return changed;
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
    ImGui::TextWrapped("ticks: deviations of %.3g units from the mean", sigma * kLightFarPlane);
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
    switch (spotPlace(p)) {
        case SpotPlace::unseen:
            ImGui::TextWrapped("outside the light's view: the ambient alone");
            break;
        case SpotPlace::outside:
            ImGui::TextWrapped("outside the spot: the map holds the spot's ring there");
            break;
        case SpotPlace::rim:
            ImGui::TextWrapped("at the spot's rim: the filter takes in the spot's ring");
            break;
        case SpotPlace::inside:
            break;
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

// Which parts of the technique are the literature's and which Velmora's own, collapsed until
// opened.
void standardSection() {
    ImGui::Spacing();
    if (!ImGui::CollapsingHeader("Standard and Velmora's own")) return;
    ImGui::TextWrapped(
        "Standard: the blurred moments and Chebyshev's bound on them, variance shadow maps "
        "(Donnelly and Lauritzen 2006); the blur of the moments, separable, shared by every "
        "pixel; the cut, light-bleeding reduction (Lauritzen, GPU Gems 3, 2007); the exponential "
        "warp and Markov's bound on it, exponential shadow maps (Annen, Mertens, Seidel, "
        "Flerackers and Kautz 2008) and their warp of the moments (Lauritzen and McCool 2008, "
        "exponential variance shadow maps); percentage-closer filtering (Reeves, Salesin and "
        "Cook 1987) and moment shadow maps (Peters and Klein 2015) among the techniques.");
    ImGui::Spacing();
    ImGui::TextWrapped(
        "Velmora's own choices: one map holding both channels, and the smaller of Chebyshev's "
        "bound and Markov's bound on the exponential channel taken at every pixel; the far-edge "
        "mend, which reads the far plane's share of the filter from the exponential "
        "channel and moves it behind the scene; and the crease test, which reads a point as "
        "lit where the occluder the moments imply lies within a few of its own texels of light "
        "depth.");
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
    tooltip(Control::copy);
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
    // Lists and tooltips opaque, as they open over the panel's own text.
    ImGui::GetStyle().Colors[ImGuiCol_PopupBg].w = 1.0f;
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
        placedFor.sceneHeight != explorer->sceneHeight ||
        placedFor.windowWidth != explorer->windowWidth ||
        placedFor.windowHeight != explorer->windowHeight) {
        placedFor = {explorer->sceneWidth, explorer->sceneHeight, explorer->windowWidth,
                     explorer->windowHeight};
        // In its column, or where a page's canvas keeps none, over the scene's right-hand side;
        // where a narrow page's canvas keeps rows below the scene, across them.
        const bool below = panelRowHeight(explorer->windowWidth, explorer->windowHeight) > 0;
        const int left = below ? 0
                               : std::max(0, std::min(explorer->sceneWidth,
                                                      explorer->windowWidth - kPanelColumnWidth));
        const int top = below ? explorer->sceneHeight : 0;
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(left), static_cast<float>(top)));
        ImGui::SetNextWindowSize(
            ImVec2(static_cast<float>(below ? explorer->windowWidth : kPanelColumnWidth),
                   static_cast<float>(explorer->windowHeight - top)));
        ImGui::SetNextWindowCollapsed(false);
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBackground;
    ImGui::Begin("Velmora explorer (F1 hides)", nullptr, flags);
    // A paused explorer draws only when asked: the panel asks again after input, while its
    // controls are in use, when they changed something, and when its size changed.
    bool drawAgain = experimentsSection(explorer) || afterInput;
    drawAgain = viewSection(explorer) || drawAgain;
    drawAgain = shadowSection(explorer) || drawAgain;
    drawAgain = lightSection(explorer) || drawAgain;
    probeSection(*explorer);
    standardSection();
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
