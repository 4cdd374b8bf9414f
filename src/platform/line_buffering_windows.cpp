#include "platform/line_buffering.h"

#include <cstdio>

// The Windows C runtime has no line buffering (it takes _IOLBF for full buffering), so the
// nearest it offers is none: each message is written as it is printed.
void bufferStandardOutputByLine() { std::setvbuf(stdout, nullptr, _IONBF, 0); }
