#pragma once

// Standard input, output and error. They are made safe to use before anything else opens a
// file or a connection: a program started with one of them closed would otherwise hand that
// number to the next file it opens (the X connection, say), and its printing would go there.

// Opens the null device on each of descriptors 0, 1 and 2 that is closed.
void ensureStandardDescriptors();

// Whether descriptor 0, 1 or 2 was closed when ensureStandardDescriptors ran.
bool standardDescriptorWasClosed(int descriptor);

// Whether standard output is a terminal: it gets Google Benchmark's coloured table, and no
// picture.
bool standardOutputIsTerminal();

// Makes every line printed on standard output reach a pipe or file as soon as it is printed,
// so that nothing is lost if the program is killed.
void bufferStandardOutputByLine();
