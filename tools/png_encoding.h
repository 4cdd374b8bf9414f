#pragma once

// The PNG file's bytes, which both platforms' writers put in place their own way.

#include <string>
#include <vector>

struct RgbPicture;

// The whole PNG file in memory, so that an encoding failure and a write failure (a full
// disk, a closed pipe) are told apart.
bool encodePng(const RgbPicture& picture, std::vector<unsigned char>* bytes, std::string* reason);
