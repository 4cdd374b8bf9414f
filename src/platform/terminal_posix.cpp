/*
 * Asks about descriptor 1 itself, so output redirected to a file or pipe gives false.
 */
#include "platform/terminal.h"

#include <unistd.h>

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
