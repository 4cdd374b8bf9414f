#pragma once

// Text at the edge of the Windows API, which takes paths in UTF-16 and reports errors as
// numbers. Inside the program every string is UTF-8, as on Linux.

#include <windows.h>

#include <string>

// A UTF-8 string in UTF-16, for the wide (W) Windows calls; empty for text that is not UTF-8.
std::wstring wideText(const std::string& text);

// UTF-16 from a Windows call in UTF-8.
std::string utf8Text(const wchar_t* text);

// What a Windows error means, in the C runtime's words where Linux gives the same error
// ("No such file or directory", "Permission denied"), so that messages read alike on both.
std::string windowsErrorText(DWORD error);
