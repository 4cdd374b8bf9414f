#pragma once

// What the program tells the page besides what it prints, which the page shows as it comes.

// Ends the program with status 1 and a message in words on the page: the browser lacks what
// names, WebGL 2 or one of the float extensions, and nothing can be drawn.
[[noreturn]] void webPageLacks(const char* what);
