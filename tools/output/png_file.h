#pragma once

// 8-bit RGB pictures to and from PNG files.

#include <string>
#include <vector>

// Rows run from the bottom, as glReadPixels returns them: pixel (x, y) starts at byte
// 3 * (y * width + x), with y = 0 the bottom row.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Where a picture may go, checked before any work is done. "-" is standard output; a file
// name is taken as every tool's file is (output_file.h): a regular file, or a link to one, has
// its target replaced, a name that does not exist yet is created, and a device is refused
// with the FIFO, the socket, the folder and the rest. On refusal *reason says why.
bool canWritePngTo(const std::string& path, std::string* reason);

// Writes picture to path as canWritePngTo describes: a file holds either the whole picture or
// what it held before. On failure *reason says why.
bool writePng(const std::string& path, const RgbPicture& picture, std::string* reason);

// For a picture written to "-": from here on standard output carries the PNG alone, and
// whatever the program prints there goes to standard error. False, with *reason, if the
// descriptors cannot be rearranged.
bool keepStandardOutputForPng(std::string* reason);

// Decodes any PNG file into 8-bit RGB, rows from the bottom.
bool readPng(const std::string& path, RgbPicture* picture, std::string* reason);
