#pragma once

// Makes every line printed on standard output reach a pipe or file as soon as it is printed,
// so that nothing is lost if the program is killed.
void bufferStandardOutputByLine();
