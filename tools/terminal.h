#pragma once

// Whether standard output is a terminal, which gets Google Benchmark's coloured table.
bool standardOutputIsTerminal();
