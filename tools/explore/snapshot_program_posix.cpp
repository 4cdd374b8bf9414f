#include "explore/snapshot_command.h"

// The build and install folders hold the programs side by side, and a shell looks for a bare
// name on the PATH alone.
const char* snapshotProgram() { return "./velmora-snapshot"; }
