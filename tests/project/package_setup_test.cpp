#include "program_runner.h"
#include "test_case_names.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// The package set-up of build-and-run and build-and-test, run from a scratch copy of the
// scripts with a PATH of its own: a folder with every command of the system except apt-get,
// dpkg-query, dpkg and sudo, less the commands a case takes away, plus the fakes a case puts
// in. A fake cmake stands for the build: it notes that the build was reached and ends the
// script with status 3.

namespace {

constexpr double kScriptTimeout = 60.0;
constexpr int kBuildReached = 3;

// apt-get that installs the missing commands it is asked for, that fails, or that ends well
// having installed nothing.
enum class AptGet { absent, installs, fails, installsNothing };
enum class User { root, withoutSudo, refusedBySudo, sudoer };

// The packages the scripts name for Debian/Ubuntu, Fedora and Arch.
struct PackageNames {
    std::string debian;
    std::string fedora;
    std::string arch;
};

// A machine and what the script must do on it. Each case starts from a machine with
// everything installed and no apt-get, where root runs the script and it reaches the build,
// and says what differs.
struct SetupCase {
    const char* what = "";
    const char* script = "";
    std::vector<std::string> missingCommands;
    std::vector<std::string> missingHeaders;
    AptGet aptGet = AptGet::absent;
    User user = User::root;
    const char* cmakeVersion = nullptr;  // what the fake cmake reports, if not the real one
    bool reachesBuild = true;
    // The packages apt-get is asked to install, empty when it must not be asked.
    std::string aptInstalls;
    // The packages the scripts name, empty for none.
    PackageNames named;
    // Why the message says they were not installed, where the script stops.
    const char* reason = nullptr;
};

std::ostream& operator<<(std::ostream& out, const SetupCase& setup) { return out << setup.what; }

SetupCase setupCase(const char* what, const char* script, void (*differs)(SetupCase*)) {
    SetupCase setup;
    setup.what = what;
    setup.script = script;
    differs(&setup);
    return setup;
}

const SetupCase kSetupCases[] = {
    setupCase("everything present, build and run", "build-and-run", [](SetupCase*) {}),
    setupCase("everything present, build and test", "build-and-test", [](SetupCase*) {}),
    setupCase("everything present, a user without sudo", "build-and-test",
              [](SetupCase* c) {
                  c->aptGet = AptGet::installs;
                  c->user = User::withoutSudo;
              }),
    setupCase("benchmark missing, build and run says how to get it", "build-and-run",
              [](SetupCase* c) {
                  c->missingHeaders = {"benchmark/benchmark.h"};
                  c->named = {"libbenchmark-dev", "google-benchmark-devel", "benchmark"};
              }),
    setupCase("xdotool missing, no apt-get", "build-and-test",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->reachesBuild = false;
                  c->named = {"xdotool", "xdotool", "xdotool"};
              }),
    setupCase("libpng, Xvfb and xdotool missing, no apt-get", "build-and-test",
              [](SetupCase* c) {
                  c->missingCommands = {"Xvfb", "xdotool"};
                  c->missingHeaders = {"png.h"};
                  c->reachesBuild = false;
                  c->named = {"libpng-dev xvfb xdotool",
                              "libpng-devel xorg-x11-server-Xvfb xdotool",
                              "libpng xorg-server-xvfb xdotool"};
              }),
    setupCase("freeglut and xdpyinfo missing, no apt-get", "build-and-run",
              [](SetupCase* c) {
                  c->missingCommands = {"xdpyinfo"};
                  c->missingHeaders = {"GL/freeglut.h"};
                  c->reachesBuild = false;
                  c->named = {"freeglut3-dev x11-utils", "freeglut-devel xdpyinfo",
                              "freeglut xorg-xdpyinfo"};
              }),
    setupCase("CMake too old, no apt-get", "build-and-run",
              [](SetupCase* c) {
                  c->cmakeVersion = "3.16.3";
                  c->reachesBuild = false;
                  c->named = {"cmake", "cmake", "cmake"};
              }),
    setupCase("xdotool missing, root with apt-get", "build-and-test",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->aptGet = AptGet::installs;
                  c->aptInstalls = "xdotool";
              }),
    setupCase("xdotool missing, a sudoer with apt-get", "build-and-run",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->aptGet = AptGet::installs;
                  c->user = User::sudoer;
                  c->aptInstalls = "xdotool";
              }),
    setupCase("xdotool missing, a user without sudo", "build-and-test",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->aptGet = AptGet::installs;
                  c->user = User::withoutSudo;
                  c->reachesBuild = false;
                  c->named = {"xdotool", "xdotool", "xdotool"};
              }),
    setupCase("xdotool missing, a user sudo refuses", "build-and-test",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->aptGet = AptGet::installs;
                  c->user = User::refusedBySudo;
                  c->reachesBuild = false;
                  c->named = {"xdotool", "xdotool", "xdotool"};
              }),
    setupCase("xdotool missing, apt-get fails", "build-and-test",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->aptGet = AptGet::fails;
                  c->reachesBuild = false;
                  c->aptInstalls = "xdotool";
                  c->named = {"xdotool", "xdotool", "xdotool"};
                  c->reason = "apt-get could not install them";
              }),
    // The pieces are looked for again after apt-get, which need not have installed them.
    setupCase("xdotool missing, apt-get installs nothing", "build-and-run",
              [](SetupCase* c) {
                  c->missingCommands = {"xdotool"};
                  c->aptGet = AptGet::installsNothing;
                  c->reachesBuild = false;
                  c->aptInstalls = "xdotool";
                  c->named = {"xdotool", "xdotool", "xdotool"};
                  c->reason = "apt-get installed their packages, yet they are not found";
              }),
};

void writeScript(const std::string& path, const std::string& body) {
    std::error_code ignored;
    fs::remove(path, ignored);
    writeFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

// A folder of commands: links to the system's own, without the package tools and without
// the commands taken away.
void linkSystemCommands(const std::string& bin, const std::set<std::string>& left) {
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (left.count(name) || fs::exists(fs::symlink_status(fs::path(bin) / name))) {
                continue;
            }
            fs::create_symlink(entry.path(), fs::path(bin) / name);
        }
    }
}

struct ScratchMachine {
    std::string folder = makeScratchFolder();
    std::string bin = folder + "/bin";
    std::string log = folder + "/commands.log";
    std::string source;

    // The scripts are copied into the folder named source, in the scratch folder.
    explicit ScratchMachine(const SetupCase& setup, const std::string& sourceName = "velmora")
        : source(folder + "/" + sourceName) {
        fs::create_directories(bin);
        fs::create_directories(source + "/scripts");
        fs::copy(fs::path(VELMORA_SOURCE_FOLDER) / "scripts", fs::path(source) / "scripts");
        std::set<std::string> left = {"apt-get", "apt", "dpkg-query", "dpkg", "sudo"};
        left.insert(setup.missingCommands.begin(), setup.missingCommands.end());
        linkSystemCommands(bin, left);

        const std::string version =
            setup.cmakeVersion ? std::string("echo 'cmake version ") + setup.cmakeVersion + "'"
                               : std::string("exec '") + VELMORA_CMAKE_COMMAND + "' --version";
        writeScript(bin + "/cmake", "if [ \"$1\" = --version ]; then " + version +
                                        "; exit 0; fi\necho \"cmake $*\" >>'" + log + "'\nexit " +
                                        std::to_string(kBuildReached) + "\n");
        if (!setup.missingHeaders.empty()) blockHeaders(setup.missingHeaders);
        if (setup.aptGet != AptGet::absent) fakeAptGet(setup);
        if (setup.user != User::root) {
            writeScript(bin + "/id",
                        "[ \"$1\" = -u ] && { echo 1000; exit 0; }\nexec /usr/bin/id \"$@\"\n");
        }
        if (setup.user == User::refusedBySudo) {
            writeScript(bin + "/sudo",
                        "echo \"sudo $*\" >>'" + log +
                            "'\necho 'user is not in the sudoers file.' >&2\nexit 1\n");
        }
        if (setup.user == User::sudoer) {
            writeScript(bin + "/sudo", "echo \"sudo $*\" >>'" + log +
                                           "'\n[ \"$1\" = -n ] && shift\nexec \"$@\"\n");
        }
    }
    ~ScratchMachine() { removeScratchFolder(folder); }

    // A header that stops the compiler, found before the system's own: the header is absent.
    void blockHeaders(const std::vector<std::string>& headers) {
        const std::string blocked = folder + "/blocked-headers";
        for (const std::string& header : headers) {
            const fs::path path = fs::path(blocked) / header;
            fs::create_directories(path.parent_path());
            writeFile(path.string(), "#error not installed\n");
        }
        for (const char* compiler : {"c++", "g++"}) {
            writeScript(bin + "/" + compiler, std::string("exec '") + VELMORA_CXX_COMPILER +
                                                  "' -I'" + blocked + "' \"$@\"\n");
        }
    }

    // apt-get that notes how it is called and does as the case says with what it is asked to
    // install.
    void fakeAptGet(const SetupCase& setup) {
        std::string install;
        for (const std::string& command : setup.missingCommands) {
            install += "    case \" $* \" in *\" " + command + " \"*) ln -s '" +
                       (fs::path("/usr/bin") / command).string() + "' '" + bin + "/" + command +
                       "';; esac\n";
        }
        const std::string outcome = setup.aptGet == AptGet::fails             ? "    exit 100\n"
                                    : setup.aptGet == AptGet::installsNothing ? "    :\n"
                                                                              : install;
        writeScript(bin + "/apt-get", "echo \"apt-get $*\" >>'" + log +
                                          "'\nif [ \"$1\" = install ]; then\n" + outcome +
                                          "fi\nexit 0\n");
    }
};

std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::string text = readFile(log);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

bool anyLineStartsWith(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

struct PackageSetupTest : testing::TestWithParam<SetupCase> {};

TEST_P(PackageSetupTest, InstallsOnlyWhatIsMissingOrNamesIt) {
    const SetupCase& setup = GetParam();
    ScratchMachine machine(setup);
    std::string output;
    std::string errors;
    const int status =
        runProgramReadingErrors(machine.source + "/scripts/" + setup.script, {}, machine.folder,
                                &output, &errors, kScriptTimeout, {"PATH=" + machine.bin, "CXX="});
    const std::vector<std::string> commands = logLines(machine.log);
    const std::string said = output + errors;
    SCOPED_TRACE("output:\n" + output + "\nerrors:\n" + errors);

    EXPECT_EQ(said.find("command not found"), std::string::npos);
    EXPECT_EQ(status, setup.reachesBuild ? kBuildReached : 1);
    EXPECT_EQ(anyLineStartsWith(commands, "cmake "), setup.reachesBuild);

    if (setup.aptInstalls.empty()) {
        EXPECT_FALSE(anyLineStartsWith(commands, "apt-get")) << readFile(machine.log);
        EXPECT_EQ(said.find("Installing"), std::string::npos);
    } else {
        EXPECT_TRUE(anyLineStartsWith(commands, "apt-get update")) << readFile(machine.log);
        EXPECT_TRUE(anyLineStartsWith(
            commands, "apt-get install -y -qq --no-install-recommends " + setup.aptInstalls))
            << readFile(machine.log);
        EXPECT_NE(said.find("Installing " + setup.aptInstalls), std::string::npos);
    }
    EXPECT_EQ(anyLineStartsWith(commands, "sudo env DEBIAN_FRONTEND=noninteractive apt-get"),
              setup.user == User::sudoer && !setup.aptInstalls.empty());

    if (setup.named.debian.empty()) {
        EXPECT_EQ(said.find("Debian/Ubuntu:"), std::string::npos);
    } else {
        // Where the build goes on, the note is on standard output; where it stops, the
        // message is on standard error.
        const std::string& hint = setup.reachesBuild ? output : errors;
        EXPECT_NE(hint.find("  Debian/Ubuntu: sudo apt-get install " + setup.named.debian + "\n"),
                  std::string::npos);
        EXPECT_NE(hint.find("  Fedora:        sudo dnf install " + setup.named.fedora + "\n"),
                  std::string::npos);
        EXPECT_NE(hint.find("  Arch:          sudo pacman -S --needed " + setup.named.arch + "\n"),
                  std::string::npos);
    }
    if (!setup.reachesBuild) {
        // One message for everything missing.
        const std::string intro = "Install them with your distribution's package manager:";
        EXPECT_NE(errors.find(intro), std::string::npos);
        EXPECT_EQ(errors.find(intro), errors.rfind(intro));
    }
    if (setup.reason) {
        EXPECT_NE(errors.find(std::string("these are missing (") + setup.reason + ")."),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, PackageSetupTest, testing::ValuesIn(kSetupCases),
                         caseName<SetupCase>);

// Everything present, but the temporary folder is of no use for trying the compiler: the
// scripts stop with one message that names it, rather than build a test program in the root
// folder or take what is installed for missing and run apt-get.
enum class Temporary {
    absent,      // TMPDIR names no folder
    full,        // TMPDIR is a file system with no room left
    nearlyFull,  // with room for a line but not for the compiler's files
};

struct ScratchCase {
    const char* what;
    SetupCase setup;
    Temporary temporary;
    std::vector<std::string> says;
};

std::ostream& operator<<(std::ostream& out, const ScratchCase& scratch) {
    return out << scratch.what;
}

ScratchCase scratchCase(const char* what, const char* script, User user, Temporary temporary,
                        std::vector<std::string> says) {
    SetupCase setup;
    setup.what = what;
    setup.script = script;
    setup.aptGet = AptGet::installs;
    setup.user = user;
    setup.reachesBuild = false;
    return {what, setup, temporary, std::move(says)};
}

const ScratchCase kScratchCases[] = {
    scratchCase(
        "no folder, build and run as root", "build-and-run", User::root, Temporary::absent,
        {"mktemp -d could not make the scratch folder", "Set TMPDIR to a folder you can write to"}),
    scratchCase(
        "no folder, build and test as a user without sudo", "build-and-test", User::withoutSudo,
        Temporary::absent,
        {"mktemp -d could not make the scratch folder", "Set TMPDIR to a folder you can write to"}),
    scratchCase("full, build and run as root", "build-and-run", User::root, Temporary::full,
                {"cannot be written:\n  No space left on device\n",
                 "set TMPDIR to a folder you can write to"}),
    scratchCase("full, build and test as a user without sudo", "build-and-test", User::withoutSudo,
                Temporary::full,
                {"cannot be written:\n  No space left on device\n",
                 "set TMPDIR to a folder you can write to"}),
    scratchCase("nearly full, build and run as root", "build-and-run", User::root,
                Temporary::nearlyFull,
                {"cannot build even an empty program in the scratch folder",
                 "No space left on device", "set TMPDIR to another folder"}),
};

// Runs script in a mount namespace of its own (a user namespace too, so that no root is
// needed) with TMPDIR a file system of four pages, filled but for the pages the case leaves.
const char* const kOnSmallFileSystem = R"(mount -t tmpfs -o "size=$2" velmora-small "$1" || exit 125
head -c "$3" /dev/zero >"$1/filling" 2>/dev/null
exec "$4")";

struct ScratchFolderTest : testing::TestWithParam<ScratchCase> {};

TEST_P(ScratchFolderTest, StopsWithOneMessageNamingIt) {
    const ScratchCase& scratch = GetParam();
    const SetupCase& setup = scratch.setup;
    ScratchMachine machine(setup);
    const std::string script = machine.source + "/scripts/" + setup.script;
    std::string program = script;
    std::vector<std::string> args;
    std::string temporary = machine.folder + "/no-such-folder";
    if (scratch.temporary != Temporary::absent) {
        temporary = machine.folder + "/small";
        fs::create_directory(temporary);
        const long page = sysconf(_SC_PAGESIZE);
        const long freePages = scratch.temporary == Temporary::full ? 0 : 1;
        program = machine.bin + "/unshare";
        args = {"--user",
                "--map-root-user",
                "--mount",
                "/bin/sh",
                "-c",
                kOnSmallFileSystem,
                "sh",
                temporary,
                std::to_string(4 * page),
                std::to_string((4 - freePages) * page)};
        std::string ignored;
        std::vector<std::string> trial = args;
        trial.push_back("true");
        if (runProgram(program, trial, machine.folder, &ignored, kScriptTimeout) != 0) {
            GTEST_SKIP() << "unshare cannot mount a small file system here";
        }
        args.push_back(script);
    }
    std::string output;
    std::string errors;
    const int status =
        runProgramReadingErrors(program, args, machine.folder, &output, &errors, kScriptTimeout,
                                {"PATH=" + machine.bin, "CXX=", "TMPDIR=" + temporary});
    SCOPED_TRACE("output:\n" + output + "\nerrors:\n" + errors);

    EXPECT_EQ(status, 1);
    EXPECT_FALSE(anyLineStartsWith(logLines(machine.log), "cmake ")) << readFile(machine.log);
    EXPECT_FALSE(anyLineStartsWith(logLines(machine.log), "apt-get")) << readFile(machine.log);
    const std::string intro = "Velmora cannot be built and run here yet";
    EXPECT_NE(errors.find(intro), std::string::npos);
    EXPECT_EQ(errors.find(intro), errors.rfind(intro));
    for (const std::string& says : scratch.says) {
        EXPECT_NE(errors.find(says), std::string::npos) << says;
    }
    EXPECT_NE(errors.find(temporary + "/tmp."), std::string::npos);
    EXPECT_EQ((output + errors).find("Install them"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScratchFolderTest, testing::ValuesIn(kScratchCases),
                         caseName<ScratchCase>);

// Every script, run from a copy whose path holds spaces, with what it needs before its first
// cmake command in place: it reaches that command (a stand-in that notes each argument on a
// line of its own) with the copy's path whole in an argument. The Windows scripts need wine,
// which is found by its files; on a machine without it they stop and name its packages.
struct SpacedPathCase {
    const char* what = "";           // the script
    std::vector<std::string> files;  // made, empty and executable, in the copy first
    bool needsWine = false;
    // How the script ends at the stand-in: emcmake ends with 1 where its cmake failed.
    int reached = kBuildReached;
};

std::ostream& operator<<(std::ostream& out, const SpacedPathCase& spaced) {
    return out << spaced.what;
}

const SpacedPathCase kSpacedPathCases[] = {
    {"build-and-run", {}},
    {"build-and-test", {}},
    {"make-pictures", {}},
    {"build-web",
     {"build-web-objects/sources/freeglut/src/fg_font_data.c",
      "build-web-objects/sources/imgui/backends/imgui_impl_opengl3.cpp"},
     false,
     1},
    {"test-web", {"build-web/index.html"}},
    {"build-windows",
     {"build-windows/libraries/lib/libz.a", "build-windows/libraries/lib/libpng.a",
      "build-windows/libraries/bin/libfreeglut.dll", "build-windows/libraries/lib/libimgui.a",
      "build-windows/libraries/lib/libbenchmark.a"},
     true},
    {"test-windows", {"build-windows/velmora-snapshot.exe"}, true},
};

bool wineInstalled() { return fs::exists("/usr/lib/wine/wine64") || fs::exists("/usr/bin/wine64"); }

struct SpacedPathTest : testing::TestWithParam<SpacedPathCase> {};

TEST_P(SpacedPathTest, ReachesTheBuildWithThePathWhole) {
    const SpacedPathCase& spaced = GetParam();
    ScratchMachine machine(kSetupCases[0], "a clone of velmora");
    writeScript(machine.bin + "/cmake",
                "if [ \"$1\" = --version ]; then exec '" + std::string(VELMORA_CMAKE_COMMAND) +
                    "' --version; fi\nprintf 'argument %s\\n' \"$@\" >>'" + machine.log +
                    "'\nexit " + std::to_string(kBuildReached) + "\n");
    // The Windows cross compilers are found by their commands alone.
    for (const char* compiler : {"x86_64-w64-mingw32-g++-posix", "x86_64-w64-mingw32-gcc-posix"}) {
        writeScript(machine.bin + "/" + compiler, "exit 0\n");
    }
    for (const std::string& file : spaced.files) {
        const fs::path path = fs::path(machine.source) / file;
        fs::create_directories(path.parent_path());
        writeScript(path.string(), "");
    }
    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(machine.source + "/scripts/" + spaced.what, {},
                                               machine.folder, &output, &errors, kScriptTimeout,
                                               {"PATH=" + machine.bin, "CXX=", "DISPLAY="});
    SCOPED_TRACE("output:\n" + output + "\nerrors:\n" + errors);

    // Some argument holds the copy's path, and none a part of it cut at a space.
    const std::vector<std::string> arguments = logLines(machine.log);
    const auto holds = [&](const std::string& path) {
        return [&](const std::string& line) { return line.find(path) != std::string::npos; };
    };
    const bool pathWhole =
        std::any_of(arguments.begin(), arguments.end(), holds(machine.source)) &&
        std::all_of(arguments.begin(), arguments.end(), [&](const std::string& line) {
            return !holds(machine.folder)(line) || holds(machine.source)(line);
        });
    EXPECT_EQ((output + errors).find("No such file"), std::string::npos);
    EXPECT_EQ((output + errors).find("command not found"), std::string::npos);
    if (spaced.needsWine && !wineInstalled()) {
        EXPECT_EQ(status, 1);
        EXPECT_NE(errors.find("  Debian/Ubuntu: sudo apt-get install wine wine64"),
                  std::string::npos);
        EXPECT_TRUE(arguments.empty()) << readFile(machine.log);
        return;
    }
    EXPECT_EQ(status, spaced.reached);
    EXPECT_TRUE(pathWhole) << readFile(machine.log);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SpacedPathTest, testing::ValuesIn(kSpacedPathCases),
                         caseName<SpacedPathCase>);

// A program started here that is ended, with all it started, when the test leaves.
struct Started {
    RunningProgram program;
    ~Started() { killProgram(program); }
};

// The stand-in cmake of the build-lock test, in the scratch machine's bin: configuring does
// nothing; a build notes its start and end in the log and is held until the release file is
// there; a build started while another is under way fails, as make does when two build one
// folder at once.
const char* const kHeldBuild = R"(folder=$(dirname "$0")/..
case "$1" in
--version) echo 'cmake version 3.25.1'; exit 0 ;;
--build) ;;
*) exit 0 ;;
esac
if ! mkdir "$folder/building" 2>/dev/null; then
    echo "make: *** No rule to make target 'tools/libvelmora_pipeline_views.a'.  Stop." >&2
    exit 2
fi
echo 'build begins' >>"$folder/commands.log"
echo 'stand-in build under way'
i=0
while [ ! -e "$folder/release" ] && [ "$i" -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
echo 'build ends' >>"$folder/commands.log"
rmdir "$folder/building"
)";

// Two copies of build-and-run started in one checkout, the first held in its build until the
// second says it is waiting: the second builds only once the first has finished, and both go
// on to run the demo.
TEST(BuildAndRun, TwoCopiesInOneCheckoutTakeTurnsAtTheBuild) {
    ScratchMachine machine(kSetupCases[0]);
    const std::string build = machine.source + "/build";
    writeScript(machine.bin + "/cmake", kHeldBuild);
    // A display that answers, and a demo that says it ran.
    writeScript(machine.bin + "/xdpyinfo", "exit 0\n");
    fs::create_directories(build);
    writeScript(build + "/velmora", "echo 'the demo ran'\n");
    const std::string script = machine.source + "/scripts/build-and-run";
    const std::vector<std::string> environment = {"PATH=" + machine.bin, "CXX=", "DISPLAY=:0"};

    Started first{startProgram(script, {}, machine.folder, environment)};
    ASSERT_TRUE(waitForOutput(first.program, "stand-in build under way", kScriptTimeout))
        << first.program.output;
    Started second{startProgram(script, {}, machine.folder, environment)};
    const bool waited = waitForOutput(
        second.program, "Waiting for another build in " + build + " to finish.", kScriptTimeout);
    writeFile(machine.folder + "/release", "");
    ASSERT_TRUE(waited) << second.program.output;

    EXPECT_EQ(waitForExit(first.program, kScriptTimeout), 0) << first.program.output;
    EXPECT_EQ(waitForExit(second.program, kScriptTimeout), 0) << second.program.output;
    EXPECT_NE(first.program.output.find("the demo ran"), std::string::npos);
    EXPECT_NE(second.program.output.find("the demo ran"), std::string::npos);
    std::vector<std::string> builds;
    for (const std::string& line : logLines(machine.log)) {
        if (line.rfind("build ", 0) == 0) builds.push_back(line);
    }
    EXPECT_EQ(builds, (std::vector<std::string>{"build begins", "build ends", "build begins",
                                                "build ends"}));
}

}  // namespace
