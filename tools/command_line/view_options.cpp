#include "command_line/view_options.h"

#include <cstdio>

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
    if (parseSizeText(option.value, kLargestSceneSide, &options->sceneWidth,
                      &options->sceneHeight)) {
        options->sized = true;
        return true;
    }
    std::fprintf(stderr,
                 "%s: --size takes WxH, each a whole number from 1 to %d; '%s' is not that.\n",
                 toolName, kLargestSceneSide, option.value.c_str());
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

}  // namespace

std::vector<std::string> withViewOptions(std::vector<std::string> toolOptions) {
    for (const char* name : {"--time", "--view", "--orbit", "--size", "--inset", "--probe"}) {
        toolOptions.push_back(name);
    }
    return withParameterOptions(toolOptions);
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
    if (option.name == "--orbit") return readOrbit(toolName, option, &options->orbit);
    if (option.name == "--size") return readSize(toolName, option, options);
    if (option.name == "--inset") return readInset(toolName, option, &layout);
    if (option.name == "--split" && flag) {
        layout.split = true;
    } else if (option.name == "--show-light" && flag) {
        layout.light = true;
    } else if (option.name == "--probe") {
        options->probeText = option.value;
        layout.probe = true;
    } else {
        *known = false;
    }
    return true;
}

bool finishViewOptions(const char* toolName, ViewOptions* options) {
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

std::string viewOptionsUsage() {
    char usage[1600];
    std::snprintf(
        usage, sizeof usage,
        "  --orbit AZ,EL,DIST  the camera at AZ degrees round the scene's centre, EL degrees\n"
        "                      above it (%.0f to %.0f) and DIST units from it (%.0f to %.0f)\n"
        "  --size WxH          the scene's size, each side from 1 to %d (default %dx%d); a\n"
        "                      map view is drawn fitted into it\n"
        "  --split             the left half at the demo's parameters, the right at these\n"
        "  --inset NAME        the map view NAME in a corner of the frame or visibility view\n"
        "  --show-light        the light drawn in the frame or visibility view: a marker\n"
        "                      where it stands and its spot's cone as lines\n"
        "  --probe X,Y         a probe pinned at the scene's pixel X,Y, counted from its\n"
        "                      upper-left corner, x to the right and y down: marked in the\n"
        "                      frame, and what the lighting shader computed there printed\n"
        "                      as one line on standard output\n",
        kOrbitLowestDegrees, kOrbitHighestDegrees, kOrbitNearest, kOrbitFarthest, kLargestSceneSide,
        kWindowWidth, kWindowHeight);
    return usage;
}
