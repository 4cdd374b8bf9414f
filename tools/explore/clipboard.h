#pragma once

#include <string>

// The system's clipboard, which other programs paste from: on X11 the CLIPBOARD selection,
// which the explorer serves from a connection of its own for as long as it runs; on Windows
// the clipboard's text; in a browser the page's navigator.clipboard. False, with the reason,
// where there is none to reach.
bool copyToClipboard(const std::string& text, std::string* reason);
