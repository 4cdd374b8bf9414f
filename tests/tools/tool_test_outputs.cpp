// What the tools do with the output path they are given, and what they leave behind when
// the frame cannot be drawn as it should.

#include "output/output_file.h"
#include "output/png_file.h"
#include "program_runner.h"
#include "socket_file.h"
#include "test_case_names.h"

#include "gpu/gpu.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// After GoogleTest, whose names Xlib's macros (None, Status) would replace.
#include <X11/Xlib.h>

namespace {

constexpr double kRunTimeout = 60.0;

std::string snapshotPath() { return buildFolder() + "/velmora-snapshot"; }
std::string screenshotPath() { return buildFolder() + "/velmora-screenshot"; }
std::string benchPath() { return buildFolder() + "/velmora-bench"; }

// The tools that write a file: each takes it through the same checks.
enum class Tool { kSnapshot, kScreenshot, kBench };

// Runs the tool writing to outPath (with the shortest run of the bench), in folder.
int runWritingTo(Tool tool, const std::string& outPath, const std::string& folder,
                 std::string* output, std::string* errors) {
    if (tool == Tool::kScreenshot) {
        return runProgramReadingErrors(screenshotPath(), {"12345", outPath}, folder, output, errors,
                                       kRunTimeout);
    }
    if (tool == Tool::kBench) {
        return runProgramReadingErrors(
            benchPath(),
            {"--rounds", "1", "--benchmark_repetitions=1", "--benchmark_filter=light_ms:5000",
             "--benchmark_out=" + outPath},
            folder, output, errors, kRunTimeout);
    }
    return runProgramReadingErrors(snapshotPath(), {"--out", outPath}, folder, output, errors,
                                   kRunTimeout);
}

bool isRoot() { return geteuid() == 0; }

struct stat statusOf(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

// The same of what a link leads to.
struct stat targetStatusOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status;
}

// Everything about a directory entry that writing through it would change.
bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_rdev == b.st_rdev &&
           a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A device node of the scratch folder's own, so that nothing shared is at stake: the null
// device where a node can be made (as root), else a FIFO, which is refused the same way.
void makeDeviceNode(const std::string& path) {
    if (isRoot()) {
        ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << path;
    } else {
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
    }
}

const char* deviceKind() { return isRoot() ? "character device" : "FIFO"; }

// The tool's message names what stands at the path.
struct RefusedOutput {
    const char* what;
    Tool tool;
    void (*make)(const std::string& folder);
    const char* (*named)();
};

std::ostream& operator<<(std::ostream& out, const RefusedOutput& refused) {
    return out << refused.what;
}

const RefusedOutput kRefusedOutputs[] = {
    {"device node", Tool::kSnapshot,
     [](const std::string& folder) { makeDeviceNode(folder + "/out.png"); }, deviceKind},
    {"device node for the screenshot", Tool::kScreenshot,
     [](const std::string& folder) { makeDeviceNode(folder + "/out.png"); }, deviceKind},
    {"FIFO", Tool::kSnapshot,
     [](const std::string& folder) { ASSERT_EQ(mkfifo((folder + "/out.png").c_str(), 0644), 0); },
     [] { return "FIFO"; }},
    {"FIFO for the screenshot", Tool::kScreenshot,
     [](const std::string& folder) { ASSERT_EQ(mkfifo((folder + "/out.png").c_str(), 0644), 0); },
     [] { return "FIFO"; }},
    {"socket", Tool::kSnapshot, [](const std::string& folder) { makeSocket(folder + "/out.png"); },
     [] { return "socket"; }},
    {"folder", Tool::kSnapshot,
     [](const std::string& folder) { ASSERT_EQ(mkdir((folder + "/out.png").c_str(), 0755), 0); },
     [] { return "folder"; }},
    // As /dev/stdout is a link to the process's standard output.
    {"link to a device node", Tool::kSnapshot,
     [](const std::string& folder) {
         makeDeviceNode(folder + "/device");
         ASSERT_EQ(symlink("device", (folder + "/out.png").c_str()), 0);
     },
     deviceKind},
    // The bench writes a device in place, as its library would; a FIFO with no reader would
    // hold its run for ever.
    {"FIFO for the bench", Tool::kBench,
     [](const std::string& folder) { ASSERT_EQ(mkfifo((folder + "/out.png").c_str(), 0644), 0); },
     [] { return "FIFO"; }},
    {"link to a FIFO for the bench", Tool::kBench,
     [](const std::string& folder) {
         ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
         ASSERT_EQ(symlink("fifo", (folder + "/out.png").c_str()), 0);
     },
     [] { return "FIFO"; }},
    {"socket for the bench", Tool::kBench,
     [](const std::string& folder) { makeSocket(folder + "/out.png"); }, [] { return "socket"; }},
};

struct RefusedOutputTest : testing::TestWithParam<RefusedOutput> {
    std::string folder = makeScratchFolder();
    ~RefusedOutputTest() override { removeScratchFolder(folder); }
};

// Refused before any window opens: status 2, the kind named, and the entry and the folder
// exactly as they were.
TEST_P(RefusedOutputTest, NamesWhatIsThereAndLeavesItAlone) {
    const RefusedOutput& refused = GetParam();
    copyShaderFiles(folder);
    refused.make(folder);
    const std::string outPath = folder + "/out.png";
    const struct stat before = statusOf(outPath);
    const struct stat targetBefore = targetStatusOf(outPath);
    const std::vector<std::string> namesBefore = folderNames(folder);

    std::string output;
    std::string errors;
    const int status = runWritingTo(refused.tool, "out.png", folder, &output, &errors);
    EXPECT_EQ(status, 2) << errors;
    EXPECT_NE(errors.find(refused.named()), std::string::npos) << errors;
    EXPECT_NE(errors.find("'out.png'"), std::string::npos) << errors;
    EXPECT_EQ(output, "");
    EXPECT_TRUE(sameEntry(statusOf(outPath), before));
    EXPECT_TRUE(sameEntry(targetStatusOf(outPath), targetBefore));
    EXPECT_EQ(folderNames(folder), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Tools, RefusedOutputTest, testing::ValuesIn(kRefusedOutputs),
                         caseName<RefusedOutput>);

bool holdsThePicture(const std::string& path) {
    RgbPicture picture;
    std::string reason;
    if (!readPng(path, &picture, &reason)) return false;
    return picture.width == kWindowWidth && picture.height == kWindowHeight;
}

struct WrittenOutput {
    const char* what;
    void (*make)(const std::string& folder);
    std::string written;             // the file that must hold the picture
    mode_t mode;                     // the mode it must have
    std::vector<std::string> names;  // the folder's entries afterwards, less the shader files
    bool rootOnly;
    std::string outPath = "out.png";
};

// As long as a file's name may be, 255 bytes, which leaves the temporary file beside it no
// room for its own name in full.
const std::string kLongestName = std::string(251, 'n') + ".png";
// Two bytes a letter: a name cut short must end at a whole one.
const std::string kLongestAccentedName = [] {
    std::string name;
    for (int i = 0; i < 125; ++i) name += "\u00e9";
    return name + ".png";
}();

std::ostream& operator<<(std::ostream& out, const WrittenOutput& written) {
    return out << written.what;
}

void writeOldFile(const std::string& path, mode_t mode) {
    writeFile(path, "the old content");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

const WrittenOutput kWrittenOutputs[] = {
    {"new file", [](const std::string&) {}, "out.png", 0644, {"out.png"}, false},
    {"file of its owner alone",
     [](const std::string& folder) { writeOldFile(folder + "/out.png", 0600); },
     "out.png",
     0600,
     {"out.png"},
     false},
    // Root may write any file, as the shell's redirection would; the mode stays as it was.
    {"read only file written by root",
     [](const std::string& folder) { writeOldFile(folder + "/out.png", 0444); },
     "out.png",
     0444,
     {"out.png"},
     true},
    {"link to a file",
     [](const std::string& folder) {
         writeOldFile(folder + "/target.png", 0640);
         ASSERT_EQ(symlink("target.png", (folder + "/out.png").c_str()), 0);
     },
     "target.png",
     0640,
     {"out.png", "target.png"},
     false},
    {"link to a file not there yet",
     [](const std::string& folder) {
         ASSERT_EQ(symlink("target.png", (folder + "/out.png").c_str()), 0);
     },
     "target.png",
     0644,
     {"out.png", "target.png"},
     false},
    {"new file of the longest name",
     [](const std::string&) {},
     kLongestName,
     0644,
     {kLongestName},
     false,
     kLongestName},
    {"old file of the longest name in two-byte letters",
     [](const std::string& folder) { writeOldFile(folder + "/" + kLongestAccentedName, 0640); },
     kLongestAccentedName,
     0640,
     {kLongestAccentedName},
     false,
     kLongestAccentedName},
};

struct WrittenOutputTest : testing::TestWithParam<WrittenOutput> {
    std::string folder = makeScratchFolder();
    ~WrittenOutputTest() override { removeScratchFolder(folder); }
};

// The picture lands in the file the path names or leads to, whole, with the file's mode; a
// link stays a link, and no temporary file is left.
TEST_P(WrittenOutputTest, ReplacesTheFileThePathLeadsTo) {
    const WrittenOutput& written = GetParam();
    if (written.rootOnly && !isRoot()) GTEST_SKIP() << "needs root";
    const std::vector<std::string> shaderNames = [&] {
        copyShaderFiles(folder);
        return folderNames(folder);
    }();
    const mode_t mask = umask(022);
    written.make(folder);
    const bool outIsLink = S_ISLNK(statusOf(folder + "/" + written.outPath).st_mode);

    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(snapshotPath(), {"--out", written.outPath}, folder,
                                               &output, &errors, kRunTimeout);
    umask(mask);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_NE(output.find("Saved " + written.outPath + "\n"), std::string::npos) << output;
    const std::string writtenPath = folder + "/" + written.written;
    EXPECT_TRUE(holdsThePicture(writtenPath));
    EXPECT_EQ(statusOf(writtenPath).st_mode & 07777, written.mode);
    EXPECT_EQ(S_ISLNK(statusOf(folder + "/" + written.outPath).st_mode), outIsLink);

    std::vector<std::string> expected = shaderNames;
    expected.insert(expected.end(), written.names.begin(), written.names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Snapshot, WrittenOutputTest, testing::ValuesIn(kWrittenOutputs),
                         caseName<WrittenOutput>);

// The unprivileged user that plants links when the tests run as root.
constexpr uid_t kOtherUser = 65534;

// Runs a command as the other user, with no groups of root's.
int runAsOtherUser(const std::vector<std::string>& command, const std::string& folder) {
    std::vector<std::string> args = {"--reuid=" + std::to_string(kOtherUser),
                                     "--regid=" + std::to_string(kOtherUser), "--clear-groups"};
    args.insert(args.end(), command.begin(), command.end());
    std::string output;
    return runProgram("/usr/bin/setpriv", args, folder, &output, kRunTimeout);
}

void plantLinkAsOtherUser(const std::string& folder, const char* target, const char* link) {
    ASSERT_EQ(runAsOtherUser({"/bin/ln", "-s", target, link}, folder), 0) << link;
    ASSERT_EQ(statusOf(folder + "/" + link).st_uid, kOtherUser) << link;
}

// Links around "shared", a folder that anyone may write to, in a folder that the other user
// may reach; "victim.png" is root's. The snapshot, run by root, writes to "out.png" or
// "shared/out.png".
struct SharedFolderLink {
    const char* what;
    const char* outPath;
    mode_t sharedMode;
    bool sharedFolderOthers;  // "shared" belongs to the other user rather than to root
    void (*make)(const std::string& folder);
    bool refused;
    Tool tool = Tool::kSnapshot;
};

std::ostream& operator<<(std::ostream& out, const SharedFolderLink& link) {
    return out << link.what;
}

const SharedFolderLink kSharedFolderLinks[] = {
    {"another user's link in a sticky shared folder", "shared/out.png", 01777, false,
     [](const std::string& folder) {
         plantLinkAsOtherUser(folder, "../victim.png", "shared/out.png");
     },
     true},
    {"chain through another user's link in a sticky shared folder", "out.png", 01777, false,
     [](const std::string& folder) {
         plantLinkAsOtherUser(folder, "../victim.png", "shared/hop.png");
         ASSERT_EQ(symlink("shared/hop.png", (folder + "/out.png").c_str()), 0);
     },
     true},
    {"own link in a sticky shared folder", "shared/out.png", 01777, false,
     [](const std::string& folder) {
         ASSERT_EQ(symlink("../victim.png", (folder + "/shared/out.png").c_str()), 0);
     },
     false},
    {"the folder owner's link in a sticky shared folder", "shared/out.png", 01777, true,
     [](const std::string& folder) {
         plantLinkAsOtherUser(folder, "../victim.png", "shared/out.png");
     },
     false},
    {"another user's link in a shared folder that is not sticky", "shared/out.png", 0777, false,
     [](const std::string& folder) {
         plantLinkAsOtherUser(folder, "../victim.png", "shared/out.png");
     },
     false},
    // The bench's results go through the same checks.
    {"another user's link in a sticky shared folder for the bench", "shared/out.png", 01777, false,
     [](const std::string& folder) {
         plantLinkAsOtherUser(folder, "../victim.png", "shared/out.png");
     },
     true, Tool::kBench},
    {"chain through another user's link in a sticky shared folder for the bench", "out.png", 01777,
     false,
     [](const std::string& folder) {
         plantLinkAsOtherUser(folder, "../victim.png", "shared/hop.png");
         ASSERT_EQ(symlink("shared/hop.png", (folder + "/out.png").c_str()), 0);
     },
     true, Tool::kBench},
};

struct SharedFolderLinkTest : testing::TestWithParam<SharedFolderLink> {
    std::string folder = makeScratchFolder();
    ~SharedFolderLinkTest() override { removeScratchFolder(folder); }
};

// Whatever fs.protected_symlinks says: the tool follows links itself, so it applies the
// kernel's rule to every link it follows. A refused link leaves root's file, the link and
// the folders as they were.
TEST_P(SharedFolderLinkTest, FollowsOnlyLinksTheKernelWouldFollow) {
    const SharedFolderLink& link = GetParam();
    if (!isRoot()) GTEST_SKIP() << "needs root, to plant links as a second user (uid 65534)";
    copyShaderFiles(folder);
    // The scratch folder is root's alone (0700): the other user must reach the shared one.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const std::string shared = folder + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    if (link.sharedFolderOthers) {
        ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherUser), 0);
    }
    ASSERT_EQ(chmod(shared.c_str(), link.sharedMode), 0);
    writeOldFile(folder + "/victim.png", 0644);
    link.make(folder);
    const std::vector<std::string> namesBefore = folderNames(folder);
    const std::vector<std::string> sharedBefore = folderNames(shared);

    std::string output;
    std::string errors;
    const int status = runWritingTo(link.tool, link.outPath, folder, &output, &errors);
    EXPECT_TRUE(S_ISLNK(statusOf(folder + "/" + link.outPath).st_mode));
    EXPECT_EQ(folderNames(folder), namesBefore);
    EXPECT_EQ(folderNames(shared), sharedBefore);
    if (link.refused) {
        EXPECT_EQ(status, 2) << errors;
        EXPECT_NE(errors.find("sticky folder that anyone may write to"), std::string::npos)
            << errors;
        EXPECT_NE(errors.find("uid 65534"), std::string::npos) << errors;
        EXPECT_EQ(output, "");
        EXPECT_EQ(readFile(folder + "/victim.png"), "the old content");
    } else {
        EXPECT_EQ(status, 0) << errors;
        EXPECT_TRUE(holdsThePicture(folder + "/victim.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshot, SharedFolderLinkTest, testing::ValuesIn(kSharedFolderLinks),
                         caseName<SharedFolderLink>);

// A file name, and the device Windows takes it for, or "" for a file.
struct ReservedName {
    const char* what;
    const char* path;
    const char* device;
};

std::ostream& operator<<(std::ostream& out, const ReservedName& reserved) {
    return out << reserved.what;
}

const ReservedName kReservedNames[] = {
    {"null device with an extension", "nul.json", "NUL"},
    {"auxiliary device alone", "aux", "AUX"},
    {"port with an extension", "COM1.json", "COM1"},
    {"printer port in a folder", "results/LPT1", "LPT1"},
    {"console in mixed case before a stream", "Con:stream", "CON"},
    {"console's output before spaces", "conout$ .txt", "CONOUT$"},
    {"port with a superscript digit", "com\u00b9.png", "COM\u00b9"},
    {"port without a digit", "COM.json", ""},
    {"port with two digits", "LPT10.json", ""},
    {"longer name", "nullity.json", ""},
    {"name that only starts with a device", "auxiliary.png", ""},
    {"device name after the extension", "results.nul", ""},
};

struct ReservedNameTest : testing::TestWithParam<ReservedName> {};

// The table of names the tools refuse on Windows, before any work, whatever the tool.
TEST_P(ReservedNameTest, NamesTheDeviceWindowsTakesTheNameFor) {
    EXPECT_EQ(reservedDeviceName(GetParam().path), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Tools, ReservedNameTest, testing::ValuesIn(kReservedNames),
                         caseName<ReservedName>);

// A signal that ends the snapshot while it writes its file, and whether there was a file.
struct InterruptedWrite {
    const char* what;
    int signal;
    bool oldFile;
};

std::ostream& operator<<(std::ostream& out, const InterruptedWrite& interrupted) {
    return out << interrupted.what;
}

const InterruptedWrite kInterruptedWrites[] = {
    {"SIGTERM over an old file", SIGTERM, true},
    {"SIGINT over an old file", SIGINT, true},
    {"SIGHUP with no file yet", SIGHUP, false},
};

struct InterruptedWriteTest : testing::TestWithParam<InterruptedWrite> {
    std::string folder = makeScratchFolder();
    ~InterruptedWriteTest() override { removeScratchFolder(folder); }
};

// The signal arrives as the temporary file is synced: the tool removes it and ends by that
// signal, and the old file, if any, is as it was.
TEST_P(InterruptedWriteTest, RemovesTheTemporaryFileAndEndsByTheSignal) {
    const InterruptedWrite& interrupted = GetParam();
    copyShaderFiles(folder);
    if (interrupted.oldFile) writeOldFile(folder + "/out.png", 0644);
    const std::vector<std::string> before = folderNames(folder);
    std::vector<std::string> environment = preloadingEnvironment(VELMORA_SIGNAL_AT_SYNC);
    environment.push_back("VELMORA_SIGNAL_AT_SYNC=" + std::to_string(interrupted.signal));

    RunningProgram running =
        startProgram(snapshotPath(), {"--out", "out.png"}, folder, environment);
    waitForExit(running, kRunTimeout);
    killProgram(running);
    EXPECT_EQ(running.endSignal, interrupted.signal) << running.output;
    EXPECT_EQ(folderNames(folder), before);
    if (interrupted.oldFile) {
        EXPECT_EQ(readFile(folder + "/out.png"), "the old content");
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshot, InterruptedWriteTest, testing::ValuesIn(kInterruptedWrites),
                         caseName<InterruptedWrite>);

// A sync of the temporary file that fails, and whether there was a file.
struct FailedSync {
    const char* what;
    int error;
    bool oldFile;
};

std::ostream& operator<<(std::ostream& out, const FailedSync& failed) { return out << failed.what; }

const FailedSync kFailedSyncs[] = {
    {"full disk over an old file", ENOSPC, true},
    {"failing disk with no file yet", EIO, false},
};

struct FailedSyncTest : testing::TestWithParam<FailedSync> {
    std::string folder = makeScratchFolder();
    ~FailedSyncTest() override { removeScratchFolder(folder); }
};

// A disk may take the bytes and fail only at the sync: status 1 with the reason, no
// temporary file left, and the old file, if any, as it was.
TEST_P(FailedSyncTest, RemovesTheTemporaryFileAndKeepsTheOldOne) {
    const FailedSync& failed = GetParam();
    copyShaderFiles(folder);
    if (failed.oldFile) writeOldFile(folder + "/out.png", 0644);
    const std::vector<std::string> before = folderNames(folder);
    std::vector<std::string> environment = preloadingEnvironment(VELMORA_SIGNAL_AT_SYNC);
    environment.push_back("VELMORA_FAIL_SYNC=" + std::to_string(failed.error));

    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(snapshotPath(), {"--out", "out.png"}, folder,
                                               &output, &errors, kRunTimeout, environment);
    EXPECT_EQ(status, 1) << errors;
    EXPECT_NE(errors.find(std::strerror(failed.error)), std::string::npos) << errors;
    EXPECT_EQ(folderNames(folder), before);
    if (failed.oldFile) {
        EXPECT_EQ(readFile(folder + "/out.png"), "the old content");
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshot, FailedSyncTest, testing::ValuesIn(kFailedSyncs),
                         caseName<FailedSync>);

struct ToolOutputTest : testing::Test {
    std::string folder = makeScratchFolder();
    ~ToolOutputTest() override { removeScratchFolder(folder); }
};

// A read-only file is refused to a user who may not write it, as the shell refuses it: run
// as an unprivileged user when the tests run as root.
TEST_F(ToolOutputTest, RefusesAReadOnlyFileToOtherUsers) {
    copyShaderFiles(folder);
    writeOldFile(folder + "/out.png", 0444);
    const struct stat before = statusOf(folder + "/out.png");
    std::string program = snapshotPath();
    std::vector<std::string> args = {"--out", "out.png"};
    if (isRoot()) {
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
        program = "/usr/bin/setpriv";
    }
    std::string output;
    std::string errors;
    EXPECT_EQ(runProgramReadingErrors(program, args, folder, &output, &errors, kRunTimeout), 2)
        << errors;
    EXPECT_NE(errors.find("Permission denied"), std::string::npos) << errors;
    EXPECT_EQ(output, "");
    EXPECT_TRUE(sameEntry(statusOf(folder + "/out.png"), before));
    EXPECT_EQ(readFile(folder + "/out.png"), "the old content");
}

// With -, standard output carries the PNG and nothing else; the size lines and the tool's
// own message go to standard error.
TEST_F(ToolOutputTest, SnapshotWritesThePngAloneToStandardOutput) {
    copyShaderFiles(folder);
    const std::vector<std::string> before = folderNames(folder);
    std::string output;
    std::string errors;
    ASSERT_EQ(runProgramReadingErrors(snapshotPath(), {"--out", "-"}, folder, &output, &errors,
                                      kRunTimeout),
              0)
        << errors;
    EXPECT_EQ(folderNames(folder), before);
    const std::string copy = makeScratchFolder();
    writeFile(copy + "/stdout.png", output);
    EXPECT_TRUE(holdsThePicture(copy + "/stdout.png")) << output.size() << " bytes";
    removeScratchFolder(copy);
    EXPECT_NE(errors.find("Shadow Map: 512x384\nPing-Pong FBO: 256x192\n"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Saved"), std::string::npos) << errors;
}

struct ScreenSize {
    unsigned long root = 0;
    int width = 0;
    int height = 0;
};

ScreenSize screenSize() {
    ScreenSize screen;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return screen;
    screen.root = DefaultRootWindow(display);
    screen.width = DisplayWidth(display, DefaultScreen(display));
    screen.height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return screen;
}

TEST_F(ToolOutputTest, ScreenshotWritesThePngAloneToStandardOutput) {
    const ScreenSize screen = screenSize();
    ASSERT_NE(screen.root, 0u);
    std::string output;
    std::string errors;
    ASSERT_EQ(runProgramReadingErrors(screenshotPath(), {std::to_string(screen.root), "-"}, folder,
                                      &output, &errors, kRunTimeout),
              0)
        << errors;
    EXPECT_TRUE(folderNames(folder).empty());
    writeFile(folder + "/stdout.png", output);
    RgbPicture picture;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/stdout.png", &picture, &reason)) << reason;
    EXPECT_EQ(picture.width, screen.width);
    EXPECT_EQ(picture.height, screen.height);
}

std::string hexadecimal(unsigned long value, const char* prefix) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lx", prefix, value);
    return text;
}

// A spelling of the root window's id, and the status it must give.
struct WindowIdSpelling {
    const char* what;
    std::string (*spell)(unsigned long root);
    int status;
};

std::ostream& operator<<(std::ostream& out, const WindowIdSpelling& spelling) {
    return out << spelling.what;
}

const WindowIdSpelling kWindowIdSpellings[] = {
    {"decimal", [](unsigned long root) { return std::to_string(root); }, 0},
    {"decimal after a zero", [](unsigned long root) { return "0" + std::to_string(root); }, 0},
    {"hex after 0x", [](unsigned long root) { return hexadecimal(root, "0x"); }, 0},
    {"hex after 0X", [](unsigned long root) { return hexadecimal(root, "0X"); }, 0},
    // Not an X id at all: X ids have 29 bits, and this one must not be cut back to the root's.
    {"root plus 2 to the 32", [](unsigned long root) { return std::to_string(root + (1ul << 32)); },
     2},
    {"root with bit 29 set", [](unsigned long root) { return hexadecimal(root | 1ul << 29, "0x"); },
     2},
};

struct WindowIdSpellingTest : testing::TestWithParam<WindowIdSpelling> {
    std::string folder = makeScratchFolder();
    ~WindowIdSpellingTest() override { removeScratchFolder(folder); }
};

// The root window's whole picture for each accepted spelling; status 2, nothing saved and
// the range named for an id that no X window can have.
TEST_P(WindowIdSpellingTest, ScreenshotReadsTheIdAsWritten) {
    const WindowIdSpelling& spelling = GetParam();
    const ScreenSize screen = screenSize();
    ASSERT_NE(screen.root, 0u);
    std::string output;
    std::string errors;
    const int status =
        runProgramReadingErrors(screenshotPath(), {spelling.spell(screen.root), "out.png"}, folder,
                                &output, &errors, kRunTimeout);
    EXPECT_EQ(status, spelling.status) << errors;
    if (spelling.status != 0) {
        EXPECT_NE(errors.find("1 to 0x1fffffff"), std::string::npos) << errors;
        EXPECT_TRUE(folderNames(folder).empty());
        return;
    }
    RgbPicture picture;
    std::string reason;
    ASSERT_TRUE(readPng(folder + "/out.png", &picture, &reason)) << reason;
    EXPECT_EQ(picture.width, screen.width);
    EXPECT_EQ(picture.height, screen.height);
}

INSTANTIATE_TEST_SUITE_P(Screenshot, WindowIdSpellingTest, testing::ValuesIn(kWindowIdSpellings),
                         caseName<WindowIdSpelling>);

// The X server gives no pixels of a window that reaches past the screen's edge; the message
// says that is why.
TEST_F(ToolOutputTest, ScreenshotSaysAWindowMustLieWhollyOnTheScreen) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), screenWidth - 40, 10, 100, 100, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    XSync(display, False);

    std::string output;
    std::string errors;
    const int status =
        runProgramReadingErrors(screenshotPath(), {std::to_string(window), "out.png"}, folder,
                                &output, &errors, kRunTimeout);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    EXPECT_EQ(status, 1) << errors;
    EXPECT_NE(errors.find("must lie wholly on the screen"), std::string::npos) << errors;
    EXPECT_TRUE(folderNames(folder).empty());
}

// A full disk is told as what it is, with status 1.
TEST_F(ToolOutputTest, SnapshotReportsAFullStandardOutput) {
    copyShaderFiles(folder);
    const std::vector<std::string> before = folderNames(folder);
    std::string errors;
    const int status =
        runProgramReadingErrors("/bin/sh", {"-c", "exec \"$0\" --out - >/dev/full", snapshotPath()},
                                folder, nullptr, &errors, kRunTimeout);
    EXPECT_EQ(status, 1) << errors;
    EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
    EXPECT_EQ(folderNames(folder), before);
}

// A shader file that the snapshot tool's frame cannot be right with, and what its message
// must name: the file's text, or the shipped file with every occurrence of replaced replaced
// by with; and the snapshot's arguments besides --out.
struct BrokenShader {
    const char* what;
    const char* file;
    const char* text;
    const char* named;
    const char* replaced = nullptr;
    const char* with = nullptr;
    std::vector<std::string> arguments = {};
};

std::ostream& operator<<(std::ostream& out, const BrokenShader& broken) {
    return out << broken.what;
}

const BrokenShader kBrokenShaders[] = {
    {"compile error", "StoreDepthVertexShader.glsl", "#version 120\nthis is not GLSL;\n",
     "shader program"},
    // The blur's vertex shader writes no varying of this name.
    {"link error", "BlurFragmentShader.glsl",
     "#version 120\n"
     "varying vec3 unwrittenVarying;\n"
     "void main() { gl_FragColor = vec4(unwrittenVarying, 1.0); }\n",
     "shader program"},
    // Builds, but the blur sets ScaleU as a vec2: every frame leaves GL_INVALID_OPERATION.
    {"uniform of the wrong type", "BlurFragmentShader.glsl",
     "#version 120\n"
     "uniform sampler2D textureSource;\n"
     "uniform float ScaleU;\n"
     "varying vec2 texCoord;\n"
     "void main() { gl_FragColor = texture2D(textureSource, texCoord + vec2(ScaleU)); }\n",
     "GL error 0x0502"},
    // The map views' own shader, which the demo never reads.
    {"map view's compile error", "MapViewFragmentShader.glsl", "#version 120\nthis is not GLSL;\n",
     "a map view's shader program"},
    // A parameter other than the demo's whose uniform a shader lacks would draw the demo's
    // value: renamed, or its constant no longer marked live.
    {"cut without its uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform bleedCutoff",
     "bleedCutoff",
     "bleedCutOff",
     {"--cut", "0.3"}},
    {"blur without its uniform",
     "BlurFragmentShader.glsl",
     nullptr,
     "BlurFragmentShader.glsl has no uniform blurReach",
     "  // live",
     "",
     {"--blur", "2"}},
    {"warp without its lighting uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform warpPowers",
     "warpPowers",
     "warpPower",
     {"--warp", "40"}},
    {"warp without its moment store uniform",
     "StoreDepthFragmentShader.glsl",
     nullptr,
     "StoreDepthFragmentShader.glsl has no uniform warpPowers",
     "warpPowers",
     "warpPower",
     {"--warp", "40"}},
    {"mend without its uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform farEdgeMend",
     "farEdgeMend",
     "farEdgeMended",
     {"--bound", "chebyshev"}},
    {"Markov's bound without its uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform markovBound",
     "markovBound",
     "markovBounds",
     {"--bound", "chebyshev-far"}},
    {"crease test without its uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform creaseTest",
     "creaseTest",
     "creaseTests",
     {"--bound", "bleed-free"}},
    {"crease texels without their uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform creaseTexels",
     "creaseTexels",
     "creaseTexel",
     {"--crease-texels", "6"}},
    {"crease units without their uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform creaseUnits",
     "creaseUnits",
     "creaseUnit",
     {"--crease-units", "5"}},
    {"crease bound without its uniform",
     "FragmentShader.glsl",
     nullptr,
     "FragmentShader.glsl has no uniform creaseBound",
     "creaseBound",
     "creaseBounds",
     {"--crease-bound", "0.25"}},
    // A technique's lookup, which the tools append to their camera pass's text.
    {"technique's compile error", "MsmLookup.glsl", "this is not GLSL;\n",
     "a technique's or the truth's shader program"},
};

// The shader file a row writes.
std::string brokenShaderText(const BrokenShader& broken) {
    if (broken.text) return broken.text;
    std::string text = readFile(buildFolder() + "/" + broken.file);
    EXPECT_NE(text.find(broken.replaced), std::string::npos)
        << broken.replaced << " in " << broken.file;
    const std::string with = broken.with;
    for (size_t at = text.find(broken.replaced); at != std::string::npos;
         at = text.find(broken.replaced, at + with.size())) {
        text.replace(at, std::strlen(broken.replaced), with);
    }
    return text;
}

struct BrokenShaderTest : testing::TestWithParam<BrokenShader> {
    std::string folder = makeScratchFolder();
    ~BrokenShaderTest() override { removeScratchFolder(folder); }
};

TEST_P(BrokenShaderTest, SnapshotSavesNothingAndEndsWithStatusOne) {
    const BrokenShader& broken = GetParam();
    copyShaderFiles(folder);
    writeFile(folder + "/" + broken.file, brokenShaderText(broken));
    const std::vector<std::string> before = folderNames(folder);
    std::vector<std::string> arguments = broken.arguments;
    arguments.insert(arguments.end(), {"--out", "out.png"});
    std::string output;
    std::string errors;
    const int status =
        runProgramReadingErrors(snapshotPath(), arguments, folder, &output, &errors, kRunTimeout);
    EXPECT_EQ(status, 1) << output << errors;
    EXPECT_NE(errors.find(broken.named), std::string::npos) << errors;
    EXPECT_EQ(output.find("Saved"), std::string::npos) << output;
    EXPECT_EQ(folderNames(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Snapshot, BrokenShaderTest, testing::ValuesIn(kBrokenShaders),
                         caseName<BrokenShader>);

// Only a value other than the demo's needs its uniform: the demo's own draws as the shader's
// constant has it.
TEST_F(ToolOutputTest, SnapshotDrawsTheDemosCutWithoutItsUniform) {
    copyShaderFiles(folder);
    writeFile(folder + "/FragmentShader.glsl", brokenShaderText(kBrokenShaders[4]));
    std::string output;
    std::string errors;
    const int status = runProgramReadingErrors(snapshotPath(), {"--cut", "0.1", "--out", "out.png"},
                                               folder, &output, &errors, kRunTimeout);
    EXPECT_EQ(status, 0) << output << errors;
    EXPECT_NE(output.find("Saved out.png"), std::string::npos) << output;
}

}  // namespace
