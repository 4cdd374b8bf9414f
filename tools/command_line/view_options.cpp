#include "command_line/view_options.h"

#include "command_line/technique_options.h"
#include "settings/whole_number.h"

#include <cstdio>
#include <sstream>

namespace {

bool readView(const char* toolName, const ToolOption& option, PipelineView* view) {
    if (parsePipelineView(option.value, view)) return true;
    std::fprintf(stderr, "%s: there is no view '%s'; the views are %s.\n", toolName,
                 option.value.c_str(), pipelineViewNames().c_str());
    return false;
}

bool readOrbit(const char* toolName, const ToolOption& option, Orbit* orbit) {
    if (parseOrbit(option.value, orbit)) return true;
    std::fprintf(stderr,
                 "%s: --orbit takes AZ,EL,DIST, EL from %.0f to %.0f degrees and DIST from %.0f "
                 "to %.0f; '%s' is not that.\n",
                 toolName, kOrbitLowestDegrees, kOrbitHighestDegrees, kOrbitNearest, kOrbitFarthest,
                 option.value.c_str());
    return false;
}

bool readSize(const char* toolName, const ToolOption& option, ViewOptions* options) {
    if (parseSizeText(option.value, kLargestWindowSide, &options->sceneWidth,
                      &options->sceneHeight)) {
        options->sized = true;
        return true;
    }
    std::fprintf(stderr,
                 "%s: --size takes WxH, each a whole number from 1 to %d; '%s' is not that.\n",
                 toolName, kLargestWindowSide, option.value.c_str());
    return false;
}

bool readInset(const char* toolName, const ToolOption& option, ViewLayout* layout) {
    if (!readView(toolName, option, &layout->insetView)) return false;
    if (!isMapView(layout->insetView)) {
        std::fprintf(stderr, "%s: --inset takes a map view: moments, blurred, variance.\n",
                     toolName);
        return false;
    }
    layout->inset = true;
    return true;
}

bool readSeam(const char* toolName, const ToolOption& option, ViewLayout* layout) {
    return parseToolCount(toolName, option, 0, "pixels", &layout->seam);
}

// The pairs of NAME=VALUE,...: a piece without its own = continues the value before it, as
// exponents=40,10 does.
std::vector<std::string> referencePairs(const std::string& text) {
    std::vector<std::string> pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (piece.find('=') == std::string::npos && !pairs.empty()) {
            pairs.back() += "," + piece;
        } else {
            pairs.push_back(piece);
        }
        start = end + 1;
    }
    return pairs;
}

// NAME=VALUE,... in the snapshot's option names of the parameters and the technique, each read
// as its option would be, and view=truth for the truth in place of the current view.
bool readReference(const char* toolName, const ToolOption& option, ViewLayout* layout) {
    HeldState reference;
    for (const std::string& pair : referencePairs(option.value)) {
        const size_t equals = pair.find('=');
        const ToolOption named{"--" + pair.substr(0, equals),
                               equals == std::string::npos ? "" : pair.substr(equals + 1)};
        if (equals != std::string::npos && named.name == "--view") {
            if (named.value == "truth") {
                reference.truthView = true;
                continue;
            }
            std::fprintf(stderr,
                         "%s: --reference takes view=truth alone, the held part showing the "
                         "current view otherwise; '%s' is not that.\n",
                         toolName, pair.c_str());
            return false;
        }
        if (equals != std::string::npos && isParameterOption(named)) {
            if (!parseParameterOption(toolName, named, &reference.parameters)) return false;
            continue;
        }
        if (equals != std::string::npos && isTechniqueOption(named)) {
            if (!parseTechniqueOption(toolName, named, &reference.technique)) return false;
            continue;
        }
        std::fprintf(stderr,
                     "%s: --reference takes NAME=VALUE,... with the options' names of the "
                     "parameters and the technique, and view=truth, as in "
                     "blur=2,bound=bleed-free or technique=pcf,taps=8; '%s' is not that.\n",
                     toolName, pair.c_str());
        return false;
    }
    layout->reference = reference;
    return true;
}

// X,Y,ZOOM: a pixel of the scene and a whole zoom.
bool readLoupe(const char* toolName, ViewOptions* options) {
    ViewLayout& layout = options->layout;
    if (!layout.loupe) return true;
    const std::string& text = options->loupeText;
    const size_t comma = text.rfind(',');
    if (comma != std::string::npos &&
        parseProbePixel(text.substr(0, comma), options->sceneWidth, options->sceneHeight,
                        &layout.loupePixel) &&
        parseWholeNumber(text.substr(comma + 1).c_str(), kLeastLoupeZoom, kGreatestLoupeZoom,
                         &layout.loupeZoom)) {
        return true;
    }
    std::fprintf(stderr,
                 "%s: --loupe takes X,Y,ZOOM, a pixel of the %dx%d scene counted from its "
                 "upper-left corner and a zoom from %d to %d; '%s' is not that.\n",
                 toolName, options->sceneWidth, options->sceneHeight, kLeastLoupeZoom,
                 kGreatestLoupeZoom, text.c_str());
    return false;
}

}  // namespace

std::string loupeText(const ViewLayout& layout) {
    return probePixelText(layout.loupePixel) + "," + std::to_string(layout.loupeZoom);
}

std::string referenceText(const HeldState& held) {
    std::string text;
    const ShadowParameters demo = demoShadowParameters();
    for (const LiveParameter& live : liveParameters()) {
        if (parameterValue(held.parameters, live.parameter) ==
            parameterValue(demo, live.parameter)) {
            continue;
        }
        if (!text.empty()) text += ",";
        text += std::string(live.option + 2) + "=" +
                parameterValueName(held.parameters, live.parameter);
    }
    // The technique's options, " --technique pcf --taps 8", as pairs.
    std::istringstream options(techniqueOptions(held.technique));
    for (std::string name, value; options >> name >> value;) {
        text += (text.empty() ? "" : ",") + name.substr(2) + "=" + value;
    }
    if (held.truthView) text += std::string(text.empty() ? "" : ",") + "view=truth";
    return text;
}

std::vector<std::string> withViewOptions(std::vector<std::string> toolOptions) {
    for (const char* name : {"--time", "--view", "--orbit", "--size", "--seam", "--reference",
                             "--inset", "--probe", "--loupe"}) {
        toolOptions.push_back(name);
    }
    return withTechniqueOptions(withParameterOptions(toolOptions));
}

bool readViewOption(const char* toolName, const ToolOption& option, ViewOptions* options,
                    bool* known) {
    *known = true;
    ViewLayout& layout = options->layout;
    const bool flag = option.value.empty();
    if (option.name == "--time") {
        options->timeGiven = true;
        return parseToolCount(toolName, option, 0, "milliseconds", &options->elapsedMilliseconds);
    }
    if (option.name == "--view") return readView(toolName, option, &layout.view);
    if (isParameterOption(option))
        return parseParameterOption(toolName, option, &layout.parameters);
    if (isTechniqueOption(option)) return parseTechniqueOption(toolName, option, &layout.technique);
    if (option.name == "--orbit") return readOrbit(toolName, option, &options->orbit);
    if (option.name == "--size") return readSize(toolName, option, options);
    if (option.name == "--inset") return readInset(toolName, option, &layout);
    if (option.name == "--seam") return readSeam(toolName, option, &layout);
    if (option.name == "--reference") return readReference(toolName, option, &layout);
    if (option.name == "--split" && flag) {
        layout.split = true;
    } else if (option.name == "--show-light" && flag) {
        layout.light = true;
    } else if (option.name == "--probe") {
        options->probeText = option.value;
        layout.probe = true;
    } else if (option.name == "--loupe") {
        options->loupeText = option.value;
        layout.loupe = true;
    } else {
        *known = false;
    }
    return true;
}

bool finishViewOptions(const char* toolName, ViewOptions* options) {
    if (options->layout.seam > options->sceneWidth) {
        std::fprintf(stderr, "%s: --seam takes a pixel of the scene's width, from 0 to %d.\n",
                     toolName, options->sceneWidth);
        return false;
    }
    if (!readLoupe(toolName, options)) return false;
    if (!options->layout.probe ||
        parseProbePixel(options->probeText, options->sceneWidth, options->sceneHeight,
                        &options->layout.probePixel)) {
        return true;
    }
    std::fprintf(stderr,
                 "%s: --probe takes X,Y, a pixel of the %dx%d scene counted from its upper-left "
                 "corner: X from 0 to %d, Y from 0 to %d; '%s' is not that.\n",
                 toolName, options->sceneWidth, options->sceneHeight, options->sceneWidth - 1,
                 options->sceneHeight - 1, options->probeText.c_str());
    return false;
}

bool parseViewWords(const char* toolName, const std::vector<std::string>& words,
                    ViewOptions* options) {
    // As argv holds them, after the tool's name.
    std::vector<std::string> arguments = {toolName};
    arguments.insert(arguments.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const int argc = static_cast<int>(argv.size());
    const std::vector<std::string> valueOptions = withViewOptions({});
    for (int i = 1; i < argc; ++i) {
        ToolOption option;
        if (!readToolOption(toolName, argc, argv.data(), &i, valueOptions, &option)) return false;
        bool known = false;
        if (!readViewOption(toolName, option, options, &known)) return false;
        if (!known) {
            std::fprintf(stderr, "%s: '%s' is not an option of the view.\n", toolName,
                         option.name.c_str());
            return false;
        }
    }
    return finishViewOptions(toolName, options);
}

std::string viewOptionsUsage() {
    char usage[3000];
    std::snprintf(
        usage, sizeof usage,
        "  --orbit AZ,EL,DIST  the camera at AZ degrees round the scene's centre, EL degrees\n"
        "                      above it (%.0f to %.0f) and DIST units from it (%.0f to %.0f)\n"
        "  --size WxH          the scene's size, each side from 1 to %d (default %dx%d); a\n"
        "                      map view is drawn fitted into it\n"
        "  --split             the scene split at its seam: the left part in the reference's\n"
        "                      state (the demo's unless given), the right in this one\n"
        "  --seam X            the split's seam X pixels from the scene's left edge\n"
        "                      (default the middle)\n"
        "  --reference NAME=VALUE,...  the split's left part in this state rather than the\n"
        "                      demo's: the parameters and the technique in their options'\n"
        "                      names, and view=truth for the truth: blur=2,bound=bleed-free,\n"
        "                      technique=pcf,taps=8 or view=truth,truth=area\n"
        "  --inset NAME        the map view NAME in a corner of the frame or visibility view\n"
        "  --show-light        the light drawn in the frame or visibility view: a marker\n"
        "                      where it stands and its spot's cone as lines\n"
        "  --probe X,Y         a probe pinned at the scene's pixel X,Y, counted from its\n"
        "                      upper-left corner, x to the right and y down: marked in the\n"
        "                      frame, and what the lighting shader computed there printed\n"
        "                      as one line on standard output\n"
        "  --loupe X,Y,ZOOM    a magnifier in the scene's lower-left corner: the pixels round\n"
        "                      X,Y, ZOOM (%d to %d) times as large, nearest-neighbour\n",
        kOrbitLowestDegrees, kOrbitHighestDegrees, kOrbitNearest, kOrbitFarthest,
        kLargestWindowSide, kWindowWidth, kWindowHeight, kLeastLoupeZoom, kGreatestLoupeZoom);
    return usage;
}
