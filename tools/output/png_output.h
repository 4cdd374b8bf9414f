#pragma once

// A PNG file on standard output, the part each platform does its own way: the check of
// standard output, its writing, and standard output kept for the picture
// (keepStandardOutputForPng in png_file.h is defined with these). A file name goes the way
// of every tool's file (output_file.h).

#include <string>
#include <string_view>

// Whether standard output names an open file, for canWritePngTo's "-".
bool standardOutputIsOpen();

// writePng's writing of the encoded file to standard output.
bool writePngToStandardOutput(std::string_view bytes, std::string* reason);
