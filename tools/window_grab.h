#pragma once

// Reading the pixels a window shows, the part of the screenshot tool that each window
// system does its own way.

#include "png_file.h"

#include <string>

enum class Grab { done, noDisplay, failed };

// The command line's WINDOW, and what it may be, for the usage text.
extern const char* const kWindowArgument;
extern const char* const kWindowHelp;

// Whether text has the form of a window here; anything else is a bad argument.
bool isWindowName(const char* text);

// The pixels of the window that text names, rows from the bottom. On failure *reason says
// why: for noDisplay the whole message, for failed what stopped the reading.
Grab grabWindow(const char* text, RgbPicture* picture, std::string* reason);
