#pragma once

// What the bench reports about its own process, read the way each system offers it.

// Whether standard output is a terminal, which gets the coloured table.
bool standardOutputIsTerminal();

// The CPUs online, for the note on llvmpipe's default thread count.
long onlineCpuCount();

// How many of this process's threads have names starting with prefix; -1 where the system
// does not say.
int countProcessThreadsNamed(const char* prefix);
