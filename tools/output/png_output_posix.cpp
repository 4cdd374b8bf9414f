#include "output/png_file.h"
#include "output/png_output.h"
#include "output/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Standard output's own file, once keepStandardOutputForPng has moved the printing aside.
int pngStandardOutput = STDOUT_FILENO;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool standardOutputIsOpen() {
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0;
}

bool writePngToStandardOutput(std::string_view bytes, std::string* reason) {
    if (writeAll(pngStandardOutput, bytes)) return true;
    *reason = systemError("cannot write the PNG to standard output");
    return false;
}

bool keepStandardOutputForPng(std::string* reason) {
    std::fflush(stdout);
    // Above the standard three, whichever of them are open: the copy must never be the
    // descriptor the messages go to.
    const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (fd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        *reason = systemError("cannot keep standard output for the PNG");
        return false;
    }
    pngStandardOutput = fd;
    return true;
}
