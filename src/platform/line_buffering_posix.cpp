/*
 * Switches stdout to line buffering, which setvbuf allows only before the stream is first used.
 */
#include "platform/line_buffering.h"

#include <cstdio>

void bufferStandardOutputByLine() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }
