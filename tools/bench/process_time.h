#pragma once

// The processor time this process has used, in all its threads, the driver's among them: on a
// machine busy with other work it counts what the frames cost, where the clock on the wall
// counts the waits for a processor too.
double processSeconds();
