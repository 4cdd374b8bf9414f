#pragma once

// Reading the pixels a window shows, the part of the screenshot tool that each window
// system does its own way.

#include "output/png_file.h"

#include <cstdio>
#include <string>

enum class Grab { done, noDisplay, failed };

// The usage text, which says what WINDOW is here.
void printUsage(FILE* stream);

// Whether text has the form of a window here; if not, *form says what that form is.
bool isWindowName(const char* text, std::string* form);

// The pixels of the window that text names, rows from the bottom. On failure *reason says
// why: for noDisplay the whole message, for failed what stopped the reading.
Grab grabWindow(const char* text, RgbPicture* picture, std::string* reason);
