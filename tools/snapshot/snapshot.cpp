// velmora-snapshot [--time MS] [--frames N] [--view NAME] [parameters] [--technique NAME]
// [technique settings] [--orbit AZ,EL,DIST]
// [--size WxH] [--split] [--inset NAME] [--show-light] [--probe X,Y] [--out FILE.png]: renders
// the demo's frames with the clock stopped at MS and saves the last one, or a view inside its
// shadow pipeline, as a PNG, to standard output for "-"; with the explorer's settings, the
// picture its window shows; with a probe, the line the explorer prints for it.

#include "command_line/exit_status.h"
#include "command_line/technique_options.h"
#include "command_line/tool_options.h"
#include "command_line/view_options.h"
#include "output/png_file.h"
#include "pipeline_views/pipeline_views.h"
#include "pipeline_views/shadow_probe.h"
#include "pipeline_views/view_layout.h"
#include "settings/orbit_camera.h"
#include "settings/shadow_parameters.h"
#include "settings/window_size.h"
#include "window/demo_window.h"
#include "window/live_uniforms.h"

#include "gpu/gpu.h"
#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

#include <GL/freeglut.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kTool = "velmora-snapshot";

struct SnapshotOptions {
    ViewOptions view;
    int frames = 3;
    // Whether the window is saved as it shows, rather than a map view's texels.
    bool window = false;
    std::string outPath = "velmora-snapshot.png";
};

void printUsage(FILE* stream) {
    std::fprintf(
        stream,
        "Usage: velmora-snapshot [--time MS] [--frames N] [--view NAME] [--out FILE.png]\n"
        "                        [--blur R] [--cut X] [--warp K] [--map WxH] [--bound NAME]\n"
        "                        [--crease-texels T] [--crease-units D] [--crease-bound S]\n"
        "                        [--orbit AZ,EL,DIST] [--size WxH] [--split] [--inset NAME]\n"
        "                        [--show-light] [--probe X,Y] [--seam X]\n"
        "                        [--reference NAME=VALUE,...] [--loupe X,Y,ZOOM]\n"
        "                        [--technique NAME] [--bias B] [--taps N] [--exponent C]\n"
        "                        [--exponents P,N] [--moment-bias A] [--truth NAME]\n"
        "                        [--light-radius R]\n"
        "Renders N frames (default 3) with the clock stopped at MS milliseconds after\n"
        "start-up (default 0) and saves the last one as FILE.png (default\n"
        "velmora-snapshot.png; - for standard output). MS is from 0 to %d, N from 1\n"
        "to %d. Run it from the folder that holds the shader files.\n"
        "NAME is what to save (default frame):\n"
        "  frame       the demo's frame, %d x %d\n"
        "  moments     the shadow map's first moment, the light's depth, before the blur:\n"
        "              near dark, far white, the spot ring black; %d x %d, or the map's size\n"
        "  blurred     the same after both blur passes\n"
        "  variance    the blurred map's variance, black where it is 0\n"
        "  visibility  the camera's view of the shadow term alone: lit white, shadow\n"
        "              black, and pale blue where it sees nothing; %d x %d\n"
        "  truth       the light each point gets, ray-traced against the scene (--truth)\n"
        "  error       the technique's shadow term less the truth: orange too light,\n"
        "              magenta too dark, grey within 0.05; the counts are printed\n"
        "  difference  the shadow term against --reference's (the demo's unless given):\n"
        "              grey where they agree, blue where it is lighter now, red darker\n"
        "The shadow's parameters, each at the demo's value unless given:\n"
        "%s"
        "  (plain is chebyshev's old name.)\n"
        "The shadow technique, which the frame, visibility, truth and error views draw:\n"
        "%s"
        "As velmora-explore shows the scene (a map view with --size, --split or --probe is\n"
        "saved as the scene shows it rather than as the map's texels):\n"
        "%s",
        INT_MAX, INT_MAX, kWindowWidth, kWindowHeight, kShadowMapWidth, kShadowMapHeight,
        kWindowWidth, kWindowHeight, parameterUsage().c_str(), techniqueUsage().c_str(),
        viewOptionsUsage().c_str());
}

// Fills options from the command line; false, with the message printed, if it is wrong.
// *helpOnly is set when the usage was asked for.
bool parseOptions(int argc, char** argv, SnapshotOptions* options, bool* helpOnly) {
    const std::vector<std::string> valueOptions = withViewOptions({"--frames", "--out"});
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            *helpOnly = true;
            return true;
        }
        ToolOption option;
        if (!readToolOption(kTool, argc, argv, &i, valueOptions, &option)) return false;
        bool known = false;
        if (!readViewOption(kTool, option, &options->view, &known)) return false;
        if (known) continue;
        if (option.name == "--frames") {
            if (!parseToolCount(kTool, option, 1, "frames", &options->frames)) return false;
        } else if (option.name == "--out") {
            if (option.value.empty()) {
                std::fprintf(stderr, "%s: --out needs a file name.\n", kTool);
                return false;
            }
            options->outPath = option.value;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'.\n", kTool, argument.c_str());
            printUsage(stderr);
            return false;
        }
    }
    const ViewLayout& layout = options->view.layout;
    options->window =
        !isMapView(layout.view) || options->view.sized || layout.split || layout.probe;
    if (!finishViewOptions(kTool, &options->view)) return false;
    if (layout.probe && options->outPath == "-") {
        std::fprintf(stderr,
                     "%s: --probe prints its line on standard output, which --out - keeps for "
                     "the picture.\n",
                     kTool);
        return false;
    }
    return true;
}

// The window as the explorer shows the layout, after frames frames, each swapped.
RgbPicture renderWindow(const SnapshotOptions& options) {
    const CameraView camera =
        orbitCameraView(options.view.orbit, options.view.sceneWidth, options.view.sceneHeight);
    for (int frame = 1; frame < options.frames; ++frame) {
        drawViewLayoutUnswapped(options.view.layout, options.view.elapsedMilliseconds, camera);
        glutSwapBuffers();
    }
    drawViewLayoutUnswapped(options.view.layout, options.view.elapsedMilliseconds, camera);
    const RgbPicture picture = readWindowPicture(camera.viewportWidth, camera.viewportHeight);
    glutSwapBuffers();
    return picture;
}

// The probe's line for the frame renderWindow drew; false if the shader has no probe.
bool printProbe(const SnapshotOptions& options) {
    const ViewLayout& layout = options.view.layout;
    ShadowProbe probe;
    if (!probeShadowTerms(
            probedParameters(layout, options.view.sceneWidth), options.view.elapsedMilliseconds,
            orbitCameraView(options.view.orbit, options.view.sceneWidth, options.view.sceneHeight),
            layout.probePixel, &probe)) {
        std::fprintf(stderr, "%s: the lighting shader has no probe: nothing is saved.\n", kTool);
        return false;
    }
    // The line is what was asked for: one that does not reach standard output is a failure.
    const std::string line = shadowProbeLine(layout.probePixel, probe);
    if (std::printf("%s\n", line.c_str()) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr,
                     "%s: cannot write the probe's line to standard output: %s; nothing is "
                     "saved.\n",
                     kTool, std::strerror(errno));
        return false;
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
        std::fprintf(stderr, "%s: cannot write the output file: %s.\n", kTool, reason.c_str());
        return kBadArguments;
    }
    if (options.view.layout.probe && standardDescriptorWasClosed(1)) {
        std::fprintf(stderr,
                     "%s: --probe prints its line on standard output, and standard output is "
                     "closed.\n",
                     kTool);
        return kBadArguments;
    }
    const bool toStandardOutput = options.outPath == "-";
    if (toStandardOutput && !keepStandardOutputForPng(&reason)) {
        std::fprintf(stderr, "%s: %s.\n", kTool, reason.c_str());
        return kFailed;
    }
    if (!openDemoWindow(kTool, argv[0]) || !preparePipelineViews(kTool)) return kFailed;
    if (!prepareLightingForView(options.view.layout.view)) {
        std::fprintf(stderr,
                     "%s: the lighting shader has no switch for the %s view: cannot show its "
                     "shadow term alone.\n",
                     kTool, pipelineViewName(options.view.layout.view));
        return kFailed;
    }
    if (!hasParameterUniforms(kTool, options.view.layout.parameters)) return kFailed;
    if (!sizeDemoWindow(options.view.sceneWidth, options.view.sceneHeight)) {
        std::fprintf(stderr, "%s: the window did not take the size %dx%d.\n", kTool,
                     options.view.sceneWidth, options.view.sceneHeight);
        return kFailed;
    }
    const RgbPicture picture =
        options.window ? renderWindow(options)
                       : renderMapTexels(options.view.layout.view, options.view.layout.parameters,
                                         options.view.elapsedMilliseconds, options.frames);
    if (options.view.layout.probe && !printProbe(options)) return kFailed;
    if (options.view.layout.view == PipelineView::error) {
        std::printf(
            "%s\n",
            errorCountsLine(lastErrorCounts(), options.view.layout.technique.truth).c_str());
    }
    // A frame that left a GL error may have drawn anything: no picture is better than a
    // wrong one.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "%s: the frames left GL error 0x%04x; nothing is saved.\n", kTool,
                     error);
        return kFailed;
    }
    if (!writePng(options.outPath, picture, &reason)) {
        std::fprintf(stderr, "%s: %s.\n", kTool, reason.c_str());
        return kFailed;
    }
    if (toStandardOutput) {
        std::printf("Saved the picture to standard output\n");
    } else {
        std::printf("Saved %s\n", options.outPath.c_str());
    }
    return 0;
}
