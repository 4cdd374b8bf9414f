/*
 * Returns the very pointer it is given, copying nothing and ignoring the count.
 */
#include "platform/program_arguments.h"

char** utf8Arguments(int, char** argv) { return argv; }
