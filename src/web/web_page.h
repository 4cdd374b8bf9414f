#pragma once

// What the page is told besides the program's output, which it shows as it comes.

// The frame loop has ended (Escape or q): the page says so under the last frame.
void webPageLoopEnded();

// Ends the program with status 1 and a message in words on the page: the browser lacks what
// names, WebGL 2 or one of the float extensions, and nothing can be drawn.
[[noreturn]] void webPageLacks(const char* what);
