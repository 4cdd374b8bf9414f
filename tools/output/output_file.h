#pragma once

// The one way every tool writes its file: the snapshot's and the screenshot's pictures and the
// bench's results. A regular file, a link to one, or a name with no file yet is replaced by a
// finished temporary file beside the file the path leads to, with that file's mode and owner,
// so that a failure keeps what it held. A FIFO, a socket, a block device and a folder are
// refused, as is a file the user may not write, a folder that takes no new file, a link in a
// sticky folder that anyone may write to (/tmp) that belongs to neither the user nor the
// folder's owner, and on Windows a name that Windows keeps for a device (NUL, COM1.json).

#include <string>
#include <string_view>

// What else than a file the path may lead to.
enum class OutputKind {
    // A PNG file: nothing else.
    kPicture,
    // The bench's results: also what Google Benchmark takes for its file, a character device
    // (a terminal, /dev/null) or a file the process has open (/dev/stdout), written in place.
    kResults,
};

// The null device, handed to Google Benchmark as its own file: it opens the file it is told
// of, and would empty the results file before the runs.
extern const char kNullDevice[];

// Whether bytes could be written to path, checked before any work; a temporary file is
// created beside the file and removed again. On refusal *reason says why, naming path.
bool canWriteOutputTo(const std::string& path, OutputKind kind, std::string* reason);

// Writes bytes to path as canWriteOutputTo describes; on failure *reason says why, naming
// path, no temporary file is left behind (nor when SIGTERM, SIGINT or SIGHUP ends the process
// during the write), and the file keeps what it held.
bool writeOutputTo(const std::string& path, std::string_view bytes, OutputKind kind,
                   std::string* reason);

// The device a file name stands for on Windows, in capitals ("COM1" for "com1.json"), or ""
// for the name of a file. Windows reads the name up to its extension (or a stream's colon),
// without the spaces before it, in any case, in any folder.
std::string reservedDeviceName(const std::string& fileName);
