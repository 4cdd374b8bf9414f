/*
 * Draws frames at an advancing light time and compares the memory in use after a warm-up with the
 * memory in use at the end. GL errors are drained after each of the main frames and around the
 * warm-up, into one total that keeps the first error's code. An error, too much growth or an
 * unreadable memory figure makes the result kFailed.
 */
#include "bench/soak.h"

#include "bench/gl_errors.h"
#include "bench/memory_in_use.h"
#include "command_line/exit_status.h"

#include "app/frame.h"

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kSoakWarmUpFrames = 5;
constexpr long kSoakMemoryGrowthLimitKiB = 8 * 1024;

void drawFrameAndSwapAt(std::int64_t lightMilliseconds) {
    drawFrameUnswapped(lightMilliseconds, demoCameraView());
    glutSwapBuffers();
    // Handles the window's pending events and returns, since this loop runs in place of
    // glutMainLoop.
    glutMainLoopEvent();
}

// The memory in use once the driver has done every frame asked of it; the errors they left
// are added to *errors.
MemoryInUse memoryAfterFrames(int* errors, GLenum* firstError) {
    glFinish();
    *errors += drainGlErrors(firstError);
    return readMemoryInUse();
}

}  // namespace

int runSoak(int frames) {
    GLenum firstError = GL_NO_ERROR;
    int errors = drainGlErrors(&firstError);
    // What the first frames allocate once is then part of the starting figure and does not count
    // as growth.
    for (int i = 0; i < kSoakWarmUpFrames; ++i) drawFrameAndSwapAt(0);
    const MemoryInUse start = memoryAfterFrames(&errors, &firstError);

    for (int frame = 0; frame < frames; ++frame) {
        drawFrameAndSwapAt(std::int64_t{frame} * kSoakStepMilliseconds);
        errors += drainGlErrors(&firstError);
    }
    const MemoryInUse end = memoryAfterFrames(&errors, &firstError);

    std::printf("Soak: %d frames, the clock at 0 to %d ms in steps of %d ms\n", frames,
                (frames - 1) * kSoakStepMilliseconds, kSoakStepMilliseconds);
    if (errors == 0) {
        std::printf("GL errors: 0\n");
    } else {
        std::printf("GL errors: %d, the first 0x%04x\n", errors, firstError);
    }
    std::printf("%s: %ld KiB after warm-up, %ld KiB at the end (%+ld KiB; limit +%ld KiB)\n",
                start.what, start.kib, end.kib, end.kib - start.kib, kSoakMemoryGrowthLimitKiB);
    // Checked before the growth, as a reading of -1 would make the difference meaningless.
    if (start.kib < 0 || end.kib < 0) {
        std::printf("Soak failed: cannot read the memory in use\n");
        return kFailed;
    }
    // Growth of exactly 8192 KiB still passes.
    const bool grew = end.kib - start.kib > kSoakMemoryGrowthLimitKiB;
    if (errors > 0 || grew) {
        std::printf("Soak failed:%s%s\n", errors > 0 ? " GL errors occurred" : "",
                    grew ? " memory in use grew beyond the limit" : "");
        return kFailed;
    }
    std::printf("Soak passed\n");
    return 0;
}
