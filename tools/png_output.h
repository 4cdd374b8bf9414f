#pragma once

// Where a PNG file goes, on each platform: the checks of the output path, the atomic replace
// of the file and standard output kept for the picture. canWritePngTo and
// keepStandardOutputForPng (png_file.h) are defined with it.

#include <string>
#include <vector>

// Writes an encoded PNG file to path as writePng describes.
bool writePngBytes(const std::string& path, const std::vector<unsigned char>& bytes,
                   std::string* reason);
