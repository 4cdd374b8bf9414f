/*
 * Fills each closed descriptor from 0 to 2 with the null device and records which ones were
 * closed, so that later queries answer for the start of the program even after the gap is filled.
 */
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void ensureStandardDescriptors() {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        // Only EBADF means closed; any other failure leaves the descriptor alone.
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        closedAtStart[descriptor] = true;
        // The lowest free number is this one, as every number below it is open.
        const int opened = open("/dev/null", O_RDWR);
        // If filling 0 failed, the open for 1 can return 0: it is then copied to 1 and the spare
        // closed.
        if (opened != descriptor && opened >= 0) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

bool standardDescriptorWasClosed(int descriptor) {
    return descriptor >= 0 && descriptor < 3 && closedAtStart[descriptor];
}

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void bufferStandardOutputByLine() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }
