/*
 * Starts programs as child processes with their standard output on a pipe, and drives their
 * windows through xdotool. startProgram hands out a RunningProgram whose pid and stdoutFd turn to
 * -1 once the child is reaped and the pipe closed, so later calls on it don't touch a number that
 * has been reused. The child's output is taken in by readSome, which appends it to the
 * RunningProgram; waitForOutput and waitForExit poll through it against a steady clock.
 * killProgram comes last, to release the pipe.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads what is available within waitMs; false once the pipe is closed.
bool readSome(RunningProgram& running, int waitMs) {
    // With the pipe gone there is nothing to poll, so it sleeps the same time instead; otherwise
    // waitForExit would spin until the child ends.
    if (running.stdoutFd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return false;
    }
    pollfd pollEntry{running.stdoutFd, POLLIN, 0};
    // Neither a timeout nor a failed poll counts as the end of the pipe, so callers keep trying
    // until their own deadline.
    if (poll(&pollEntry, 1, waitMs) <= 0) return true;
    char buffer[4096];
    const ssize_t count = read(running.stdoutFd, buffer, sizeof buffer);
    if (count <= 0) {
        close(running.stdoutFd);
        running.stdoutFd = -1;
        return false;
    }
    running.output.append(buffer, static_cast<size_t>(count));
    return true;
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

}  // namespace

std::string makeScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void removeScratchFolder(const std::string& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string buildFolder() { return VELMORA_BUILD_FOLDER; }

void copyShaderFiles(const std::string& folder) {
    for (const char* name :
         {"VertexShader", "FragmentShader", "StoreDepthVertexShader", "StoreDepthFragmentShader",
          "BlurVertexShader", "BlurFragmentShader", "MapRangeFragmentShader",
          "MapViewFragmentShader", "TechniqueStoreFragmentShader", "TechniqueBlurFragmentShader",
          "TechniqueFragmentShader", "HardLookup", "PcfLookup", "EsmLookup", "EvsmLookup",
          "MsmLookup", "TruthVertexShader", "TruthFragmentShader", "ErrorViewFragmentShader"}) {
        const std::string file = std::string(name) + ".glsl";
        fs::copy_file(fs::path(buildFolder()) / file, fs::path(folder) / file,
                      fs::copy_options::overwrite_existing);
    }
}

RunningProgram startProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& folder,
                            const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    RunningProgram running;
    running.pid = fork();
    if (running.pid == 0) {
        // A group of its own, so that killProgram also ends what the program started
        // (xvfb-run's display and the program under it), which would otherwise hold the
        // output pipe open and keep the test waiting.
        setpgid(0, 0);
        // Both original descriptors are closed after the copy: standard output is then the child's
        // one write end, and the pipe ends when its holders do.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // _exit skips the exit handlers and the buffered output copied from the parent by fork.
        // Status 126 means the folder could not be entered, 127 that the program could not be run.
        if (chdir(folder.c_str()) != 0) _exit(126);
        // putenv keeps the pointer rather than copying, which holds here because environment lives
        // until execv replaces the process.
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    setpgid(running.pid, running.pid);  // as the child does, whichever runs first
    // While the parent held a write end, read would never report the end of the output.
    close(pipeFds[1]);
    running.stdoutFd = pipeFds[0];
    return running;
}

bool waitForOutput(RunningProgram& running, const std::string& text, double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    while (running.output.find(text) == std::string::npos) {
        if (secondsSince(start) > timeoutSeconds) return false;
        if (!readSome(running, 50) && running.output.find(text) == std::string::npos) return false;
    }
    return true;
}

// A zero timeout makes this take only what is already there; readSome sets stdoutFd to -1 at the
// end of the pipe, which ends the loop.
void readPrintedOutput(RunningProgram& running) {
    pollfd pollEntry{running.stdoutFd, POLLIN, 0};
    while (running.stdoutFd >= 0 && poll(&pollEntry, 1, 0) > 0 && readSome(running, 0)) {
    }
}

int waitForExit(RunningProgram& running, double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        // The pipe is drained while waiting, because a child that fills it would block in write
        // and never exit.
        readSome(running, 20);
        int status = 0;
        if (running.pid > 0 && waitpid(running.pid, &status, WNOHANG) == running.pid) {
            // The child is reaped, so its number may be reused; -1 keeps killProgram from
            // signalling a stranger.
            running.pid = -1;
            while (readSome(running, 100)) {
            }
            if (WIFSIGNALED(status)) running.endSignal = WTERMSIG(status);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (secondsSince(start) > timeoutSeconds) return -1;
    }
}

void killProgram(RunningProgram& running) {
    if (running.pid > 0) {
        // A negative pid signals the whole process group; the child alone is the fallback if that
        // fails.
        if (kill(-running.pid, SIGKILL) != 0) kill(running.pid, SIGKILL);
        waitpid(running.pid, nullptr, 0);
        running.pid = -1;
    }
    if (running.stdoutFd >= 0) {
        close(running.stdoutFd);
        running.stdoutFd = -1;
    }
}

int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder, std::string* output, double timeoutSeconds,
               const std::vector<std::string>& environment) {
    RunningProgram running = startProgram(program, args, folder, environment);
    const int status = waitForExit(running, timeoutSeconds);
    // A program that has ended has pid -1 and is not signalled; one that timed out is killed here,
    // with status already -1.
    killProgram(running);
    if (output) *output = running.output;
    return status;
}

int runProgramReadingErrors(const std::string& program, const std::vector<std::string>& args,
                            const std::string& folder, std::string* output, std::string* errors,
                            double timeoutSeconds, const std::vector<std::string>& environment) {
    // The program's standard error goes to an unnamed temporary file, read back once it has
    // ended: this process's own standard error points there only while startProgram forks.
    std::string pattern = (fs::temp_directory_path() / "velmora-errors-XXXXXX").string();
    const int errorsFd = mkstemp(pattern.data());
    if (errorsFd < 0) std::abort();
    // The file loses its name at once but lives on through errorsFd, so nothing is left behind
    // even if the test dies.
    unlink(pattern.c_str());
    const int savedStderr = dup(STDERR_FILENO);
    dup2(errorsFd, STDERR_FILENO);
    RunningProgram running = startProgram(program, args, folder, environment);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);

    const int status = waitForExit(running, timeoutSeconds);
    killProgram(running);
    if (output) *output = running.output;
    if (errors) {
        errors->clear();
        // The child's descriptor shares this one's file offset, which now stands after the last
        // byte written, so reading needs a rewind.
        lseek(errorsFd, 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t count; (count = read(errorsFd, buffer, sizeof buffer)) > 0;) {
            errors->append(buffer, static_cast<size_t>(count));
        }
    }
    close(errorsFd);
    return status;
}

std::vector<std::string> preloadingEnvironment(const std::string& library) {
    // The sanitizer build wants its runtime first among the libraries; the preloaded one is
    // first instead.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    // The extra option goes last, so it wins over the same option given earlier in ASAN_OPTIONS.
    return {"LD_PRELOAD=" + library, std::string("ASAN_OPTIONS=") +
                                         (sanitizerOptions ? sanitizerOptions : "") +
                                         ":verify_asan_link_order=0"};
}

unsigned long findWindow(const std::string& name, double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    do {
        const std::string ids =
            commandOutput("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null");
        // xdotool prints one id per line; strtoul stops at the first newline, so the first match
        // is taken.
        if (!ids.empty()) return std::strtoul(ids.c_str(), nullptr, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (secondsSince(start) < timeoutSeconds);
    return 0;
}

int pressKey(unsigned long window, const std::string& key) {
    const std::string command =
        "xdotool windowfocus --sync " + std::to_string(window) + " key " + key + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
