#pragma once

// Standard input, output and error, made safe to use before anything else opens a file or
// a connection. A program started with one of them closed would otherwise hand that
// number to the next file it opens (the X connection, say), and its printing would go
// there.

// Opens the null device on each of descriptors 0, 1 and 2 that is closed.
void ensureStandardDescriptors();

// Whether descriptor 0, 1 or 2 was closed when ensureStandardDescriptors ran.
bool standardDescriptorWasClosed(int descriptor);
