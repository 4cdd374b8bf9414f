#pragma once

// Runs the real programs the way a user does: from a scratch folder, reading standard
// output and the exit status, pressing keys in their window with xdotool.

#include <string>
#include <vector>

// A fresh empty folder under the system's temporary folder; removed by removeScratchFolder.
std::string makeScratchFolder();
void removeScratchFolder(const std::string& folder);

// A file's whole content, and a file written whole.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// The names of the entries in folder, sorted.
std::vector<std::string> folderNames(const std::string& folder);

// Copies the shipped shader files from the build folder into folder.
void copyShaderFiles(const std::string& folder);

// The build folder, where the programs and the shader files are.
std::string buildFolder();

struct RunningProgram {
    int pid = -1;
    int stdoutFd = -1;   // read end of the program's standard output
    std::string output;  // what has been read from it so far
    int endSignal = 0;   // the signal that ended it, once waitForExit has seen it end so
};

// Starts program (a path) with args in folder, with extra environment entries
// ("NAME=value"); standard output goes to a pipe, standard error to the test's own.
RunningProgram startProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& folder,
                            const std::vector<std::string>& environment = {});

// Reads standard output until it holds text or timeoutSeconds pass; true if it does.
bool waitForOutput(RunningProgram& running, const std::string& text, double timeoutSeconds);

// Reads what the program has printed so far, without waiting for more.
void readPrintedOutput(RunningProgram& running);

// Waits up to timeoutSeconds for the program to end, reading the rest of its output.
// Returns its exit status, or -1 if it is still running (or ended by a signal).
int waitForExit(RunningProgram& running, double timeoutSeconds);

// Ends a program that is still running, with all it started (SIGKILL), and reaps it.
void killProgram(RunningProgram& running);

// Runs program to its end (killed after timeoutSeconds) and returns its exit status, with
// its standard output in *output.
int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder, std::string* output, double timeoutSeconds,
               const std::vector<std::string>& environment = {});

// runProgram with the program's standard error read as well, into *errors.
int runProgramReadingErrors(const std::string& program, const std::vector<std::string>& args,
                            const std::string& folder, std::string* output, std::string* errors,
                            double timeoutSeconds,
                            const std::vector<std::string>& environment = {});

// The environment entries that load library (a path) into a program before its own libraries,
// with LD_PRELOAD.
std::vector<std::string> preloadingEnvironment(const std::string& library);

// The X window id of the window named exactly name, waiting up to timeoutSeconds; 0 if none.
unsigned long findWindow(const std::string& name, double timeoutSeconds);

// Focuses the window and sends one key (an xdotool key name: "Escape", "a", "A").
// Returns xdotool's exit status.
int pressKey(unsigned long window, const std::string& key);
