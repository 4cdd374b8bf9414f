// velmora-snapshot [--time MS] [--frames N] [--out FILE.png]: renders the demo's frames with
// the clock stopped at MS and saves the last one as a PNG, to standard output for "-".

#include "fixed_clock_window.h"
#include "png_file.h"
#include "whole_number.h"

#include "app/frame.h"
#include "gpu/gpu.h"

#include <GL/freeglut.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Exit statuses: 2 for a wrong command line or an output path that cannot be written, 1 for a
// failure from opening the window onwards.
constexpr int kBadArguments = 2;
constexpr int kFailed = 1;

struct SnapshotOptions {
    int elapsedMilliseconds = 0;
    int frames = 3;
    std::string outPath = "velmora-snapshot.png";
};

void printUsage(FILE* stream) {
    std::fprintf(stream,
                 "Usage: velmora-snapshot [--time MS] [--frames N] [--out FILE.png]\n"
                 "Renders N frames (default 3) with the clock stopped at MS milliseconds after\n"
                 "start-up (default 0) and saves the last one, %d x %d, as FILE.png (default\n"
                 "velmora-snapshot.png; - for standard output). Run it from the folder that\n"
                 "holds the shader files.\n",
                 kWindowWidth, kWindowHeight);
}

// The value of a numeric option, from minimum up; false, with the message printed, if it
// is not one.
bool parseCount(const std::string& option, const std::string& value, long minimum,
                const char* unit, int* count) {
    // INT_MAX as the upper limit keeps the result within the int that receives it.
    if (parseWholeNumber(value.c_str(), minimum, INT_MAX, count)) return true;
    std::fprintf(stderr,
                 "velmora-snapshot: %s takes a whole number of %s, %ld or more; '%s' is not "
                 "one.\n",
                 option.c_str(), unit, minimum, value.c_str());
    return false;
}

// Fills options from the command line; false, with the message printed, if it is wrong.
// *helpOnly is set when the usage was asked for.
bool parseOptions(int argc, char** argv, SnapshotOptions* options, bool* helpOnly) {
    // Options are applied as they are met, so a repeated one overrides the earlier. --help ends
    // the reading at once: what follows it is not checked, but a wrong argument before it has
    // already failed.
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            *helpOnly = true;
            return true;
        }
        std::string value;
        const size_t equals = option.find('=');
        // Splits at the first equals sign, so a value may hold others: "--out=a=b.png" gives the
        // name "a=b.png". The value has to be cut out before option is shortened.
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        } else if (option == "--time" || option == "--frames" || option == "--out") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "velmora-snapshot: %s needs a value.\n", option.c_str());
                return false;
            }
            // Steps over the value, so that the loop does not read it as the next option.
            value = argv[++i];
        }
        if (option == "--time") {
            if (!parseCount(option, value, 0, "milliseconds", &options->elapsedMilliseconds)) {
                return false;
            }
        } else if (option == "--frames") {
            if (!parseCount(option, value, 1, "frames", &options->frames)) return false;
        } else if (option == "--out") {
            if (value.empty()) {
                std::fprintf(stderr, "velmora-snapshot: --out needs a file name.\n");
                return false;
            }
            options->outPath = value;
        } else {
            std::fprintf(stderr, "velmora-snapshot: unknown argument '%s'.\n", argv[i]);
            printUsage(stderr);
            return false;
        }
    }
    return true;
}

// Has to be called between drawing and swapping, since a swap leaves the back buffer's contents
// undefined. OpenGL hands the rows over from the bottom up, so the picture's first row is the
// window's lowest.
RgbPicture readBackBuffer() {
    RgbPicture picture;
    picture.width = kWindowWidth;
    picture.height = kWindowHeight;
    picture.rgb.assign(3 * static_cast<size_t>(kWindowWidth) * kWindowHeight, 0);
    glReadBuffer(GL_BACK);
    // The default alignment of 4 pads each row to a multiple of four bytes: a row of 5 pixels, 15
    // bytes, would take 16. The buffer has no room for padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    SnapshotOptions options;
    bool helpOnly = false;
    if (!parseOptions(argc, argv, &options, &helpOnly)) return kBadArguments;
    if (helpOnly) {
        printUsage(stdout);
        return 0;
    }
    std::string reason;
    // Tried before the window opens, so that a bad path ends the run before anything is drawn.
    if (!canWritePngTo(options.outPath, &reason)) {
        std::fprintf(stderr, "velmora-snapshot: cannot write the output file: %s.\n",
                     reason.c_str());
        return kBadArguments;
    }
    const bool toStandardOutput = options.outPath == "-";
    if (toStandardOutput) keepStandardOutputForPng();
    if (!openFixedClockWindow("velmora-snapshot", argv[0])) return kFailed;
    // Set before the first drawFrame, so that all the frames are drawn at the same time.
    setFixedClock(options.elapsedMilliseconds);

    RgbPicture picture;
    // parseOptions lets no count below 1 through, so the last frame is always reached and picture
    // is filled. It is read before that frame's swap.
    for (int frame = 1; frame <= options.frames; ++frame) {
        drawFrame();
        if (frame == options.frames) picture = readBackBuffer();
        glutSwapBuffers();
    }
    // A frame that left a GL error may have drawn anything: no picture is better than a
    // wrong one.
    const GLenum error = glGetError();
    // Checked once after the loop: OpenGL keeps an error flag until it is read, so an error in any
    // of the frames still shows here.
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "velmora-snapshot: the frames left GL error 0x%04x; nothing is saved.\n",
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
