// Loaded into a tool with LD_PRELOAD: when the tool syncs the temporary file it writes beside
// "out.png", the signal that VELMORA_SIGNAL_AT_SYNC names arrives, as a user's kill or
// Ctrl+C would in the middle of the write.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool isTheTemporaryFile(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length < 0) return false;
    return std::string(target, static_cast<size_t>(length)).find("/.out.png.") != std::string::npos;
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync realFsync = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    const char* signal = std::getenv("VELMORA_SIGNAL_AT_SYNC");
    // To this thread, so that it comes before the write goes on.
    if (signal && isTheTemporaryFile(fd)) raise(std::atoi(signal));
    return realFsync(fd);
}
