#pragma once

// Whether standard output is a terminal: it gets Google Benchmark's coloured table, and no
// picture.
bool standardOutputIsTerminal();
