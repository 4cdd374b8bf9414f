#pragma once

// The program's arguments in UTF-8, as every string inside the program is. On Linux they
// are argv as it stands. On Windows the C runtime hands main its arguments in the local code
// page, where a name it cannot spell turns into question marks; there they come from the
// command line's own UTF-16 text. The strings last until the program ends.
char** utf8Arguments(int argc, char** argv);
