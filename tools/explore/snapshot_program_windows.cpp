#include "explore/snapshot_command.h"

// The Windows folder holds the programs side by side, and its command prompt runs one from
// the folder it is in.
const char* snapshotProgram() { return "velmora-snapshot.exe"; }
