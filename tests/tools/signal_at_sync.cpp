// Loaded into a tool with LD_PRELOAD: when the tool syncs the temporary file it writes beside
// "out.png" or "results.txt", the signal that VELMORA_SIGNAL_AT_SYNC names arrives, as a
// user's kill or Ctrl+C would in the middle of the write; or the sync fails with the error
// number that VELMORA_FAIL_SYNC names, as a full disk (ENOSPC) or a failing one (EIO) fails it.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

const char* const kTemporaryNames[] = {"/.out.png.", "/.results.txt."};

bool isTheTemporaryFile(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length < 0) return false;
    const std::string path(target, static_cast<size_t>(length));
    for (const char* name : kTemporaryNames) {
        if (path.find(name) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync realFsync = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (!isTheTemporaryFile(fd)) return realFsync(fd);
    const char* signal = std::getenv("VELMORA_SIGNAL_AT_SYNC");
    // To this thread, so that it comes before the write goes on.
    if (signal) raise(std::atoi(signal));
    const char* failure = std::getenv("VELMORA_FAIL_SYNC");
    if (failure) {
        errno = std::atoi(failure);
        return -1;
    }
    return realFsync(fd);
}
