// velmora-snapshot [--time MS] [--frames N] [--view NAME] [--bound NAME] [--out FILE.png]:
// renders the demo's frames with the clock stopped at MS and saves the last one, or a view inside
// its shadow pipeline, as a PNG, to standard output for "-".

#include "command_line/exit_status.h"
#include "command_line/tool_options.h"
#include "output/png_file.h"
#include "pipeline_views/pipeline_views.h"
#include "window/demo_window.h"
#include "window/live_uniforms.h"

#include "gpu/gpu.h"
#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct SnapshotOptions {
    int elapsedMilliseconds = 0;
    int frames = 3;
    PipelineView view = PipelineView::frame;
    ShadowBound bound = ShadowBound::bleedFree;
    std::string outPath = "velmora-snapshot.png";
};

void printUsage(FILE* stream) {
    std::fprintf(
        stream,
        "Usage: velmora-snapshot [--time MS] [--frames N] [--view NAME] [--bound NAME]\n"
        "                        [--out FILE.png]\n"
        "Renders N frames (default 3) with the clock stopped at MS milliseconds after\n"
        "start-up (default 0) and saves the last one as FILE.png (default\n"
        "velmora-snapshot.png; - for standard output). MS is from 0 to %d, N from 1\n"
        "to %d. Run it from the folder that holds the shader files.\n"
        "NAME is what to save (default frame):\n"
        "  frame       the demo's frame, %d x %d\n"
        "  moments     the shadow map's first moment, the light's depth, before the blur:\n"
        "              near dark, far white, the spot ring black; %d x %d\n"
        "  blurred     the same after both blur passes\n"
        "  variance    the blurred map's variance, black where it is 0\n"
        "  visibility  the camera's view of the shadow term alone: lit white, shadow\n"
        "              black, and pale blue where it sees nothing; %d x %d\n"
        "NAME after --bound is the shadow's bound on the light (default bleed-free):\n"
        "  bleed-free  the demo's, dark where two shadows overlap\n"
        "  plain       Chebyshev's alone, which lets light bleed into such overlaps\n",
        INT_MAX, INT_MAX, kWindowWidth, kWindowHeight, kShadowMapWidth, kShadowMapHeight,
        kWindowWidth, kWindowHeight);
}

// Fills options from the command line; false, with the message printed, if it is wrong.
// *helpOnly is set when the usage was asked for.
bool parseOptions(int argc, char** argv, SnapshotOptions* options, bool* helpOnly) {
    const char* const tool = "velmora-snapshot";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            *helpOnly = true;
            return true;
        }
        ToolOption option;
        if (!readToolOption(tool, argc, argv, &i,
                            {"--time", "--frames", "--view", "--bound", "--out"}, &option)) {
            return false;
        }
        const std::string& value = option.value;
        if (option.name == "--time") {
            if (!parseToolCount(tool, option, 0, "milliseconds", &options->elapsedMilliseconds)) {
                return false;
            }
        } else if (option.name == "--frames") {
            if (!parseToolCount(tool, option, 1, "frames", &options->frames)) return false;
        } else if (option.name == "--view") {
            if (!parsePipelineView(value, &options->view)) {
                std::fprintf(stderr, "velmora-snapshot: there is no view '%s'; the views are %s.\n",
                             value.c_str(), pipelineViewNames().c_str());
                return false;
            }
        } else if (option.name == "--bound") {
            if (!parseShadowBound(value, &options->bound)) {
                std::fprintf(stderr,
                             "velmora-snapshot: there is no bound '%s'; the bounds are %s.\n",
                             value.c_str(), shadowBoundNames().c_str());
                return false;
            }
        } else if (option.name == "--out") {
            if (value.empty()) {
                std::fprintf(stderr, "velmora-snapshot: --out needs a file name.\n");
                return false;
            }
            options->outPath = value;
        } else {
            std::fprintf(stderr, "velmora-snapshot: unknown argument '%s'.\n", argument.c_str());
            printUsage(stderr);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    argv = utf8Arguments(argc, argv);
    SnapshotOptions options;
    bool helpOnly = false;
    if (!parseOptions(argc, argv, &options, &helpOnly)) return kBadArguments;
    if (helpOnly) {
        printUsage(stdout);
        return 0;
    }
    std::string reason;
    if (!canWritePngTo(options.outPath, &reason)) {
        std::fprintf(stderr, "velmora-snapshot: cannot write the output file: %s.\n",
                     reason.c_str());
        return kBadArguments;
    }
    const bool toStandardOutput = options.outPath == "-";
    if (toStandardOutput && !keepStandardOutputForPng(&reason)) {
        std::fprintf(stderr, "velmora-snapshot: %s.\n", reason.c_str());
        return kFailed;
    }
    if (!openDemoWindow("velmora-snapshot", argv[0]) || !preparePipelineViews("velmora-snapshot")) {
        return kFailed;
    }
    setShadowBound(options.bound);

    if (!prepareLightingForView(options.view)) {
        std::fprintf(stderr,
                     "velmora-snapshot: the lighting shader has no switch for the %s view: "
                     "cannot show its shadow term alone.\n",
                     pipelineViewName(options.view));
        return kFailed;
    }
    const RgbPicture picture =
        renderPipelineView(options.view, options.elapsedMilliseconds, options.frames);
    // A frame that left a GL error may have drawn anything: no picture is better than a
    // wrong one.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr,
                     "velmora-snapshot: the frames left GL error 0x%04x; nothing is saved.\n",
                     error);
        return kFailed;
    }
    if (!writePng(options.outPath, picture, &reason)) {
        std::fprintf(stderr, "velmora-snapshot: %s.\n", reason.c_str());
        return kFailed;
    }
    if (toStandardOutput) {
        std::printf("Saved the picture to standard output\n");
    } else {
        std::printf("Saved %s\n", options.outPath.c_str());
    }
    return 0;
}
