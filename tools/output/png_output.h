#pragma once

// Where a PNG file goes, the part each platform does its own way: the checks of standard
// output and of the output file, the atomic replace of the file, and standard output kept
// for the picture (keepStandardOutputForPng in png_file.h is defined with these).

#include <string>
#include <string_view>

// Whether standard output names an open file, for canWritePngTo's "-".
bool standardOutputIsOpen();

// canWritePngTo for a file name.
bool canWritePngToFile(const std::string& path, std::string* reason);

// writePng's writing of the encoded file, to standard output and to a file name.
bool writePngToStandardOutput(std::string_view bytes, std::string* reason);
bool writePngToFile(const std::string& path, std::string_view bytes, std::string* reason);
