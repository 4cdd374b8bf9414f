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

// Whether a file can be made at path: tries a temporary file in the same folder and
// removes it. On failure *reason says why.
bool canCreateFileAt(const std::string& path, std::string* reason);

// Writes picture to a temporary file in path's folder and renames it into place, so path
// either holds the whole picture or is left as it was. On failure *reason says why and no
// temporary file is left behind.
bool writePng(const std::string& path, const RgbPicture& picture, std::string* reason);

// Decodes any PNG file into 8-bit RGB, rows from the bottom.
bool readPng(const std::string& path, RgbPicture* picture, std::string* reason);
