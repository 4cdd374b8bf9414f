// velmora-screenshot WINDOW OUT.png: saves what a window shows as a PNG, to standard output
// for "-".

#include "command_line/exit_status.h"
#include "output/png_file.h"
#include "screenshot/window_grab.h"

#include "platform/program_arguments.h"
#include "platform/standard_descriptors.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    argv = utf8Arguments(argc, argv);
    // Help is given only when it is the sole argument; with a second one, --help is taken as the
    // window's name.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        printUsage(stdout);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "velmora-screenshot: expected a window id and an output file.\n");
        printUsage(stderr);
        return kBadArguments;
    }
    std::string form;
    // Only the form is checked here. A well-formed name that fits no window is found out by
    // grabWindow and ends in kFailed, not kBadArguments.
    if (!isWindowName(argv[1], &form)) {
        std::fprintf(stderr, "velmora-screenshot: '%s' is not a window id: %s.\n", argv[1],
                     form.c_str());
        return kBadArguments;
    }
    const std::string outPath = argv[2];
    std::string reason;
    // Checked before the window is read, so that an output path that cannot work is reported as a
    // bad argument and no grab is made for it.
    if (!canWritePngTo(outPath, &reason)) {
        std::fprintf(stderr, "velmora-screenshot: cannot write the output file: %s.\n",
                     reason.c_str());
        return kBadArguments;
    }
    // From here on descriptor 1 leads to standard error, so stray printing cannot mix with the
    // PNG's bytes; writePng uses the copy kept aside.
    if (outPath == "-" && !keepStandardOutputForPng(&reason)) {
        std::fprintf(stderr, "velmora-screenshot: %s.\n", reason.c_str());
        return kFailed;
    }

    RgbPicture picture;
    const Grab grab = grabWindow(argv[1], &picture, &reason);
    if (grab == Grab::noDisplay) {
        std::fprintf(stderr, "velmora-screenshot: %s.\n", reason.c_str());
        return kFailed;
    }
    if (grab == Grab::failed) {
        std::fprintf(stderr, "velmora-screenshot: cannot read window %s: %s.\n", argv[1],
                     reason.c_str());
        return kFailed;
    }
    if (!writePng(outPath, picture, &reason)) {
        std::fprintf(stderr, "velmora-screenshot: %s.\n", reason.c_str());
        return kFailed;
    }
    return 0;
}
