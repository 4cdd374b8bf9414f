#include "platform/terminal.h"

#include <windows.h>

// Only a console has a console mode; the C runtime's _isatty takes NUL for a terminal too.
bool standardOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}
