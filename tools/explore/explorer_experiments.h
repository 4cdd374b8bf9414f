#pragma once

#include <string>
#include <vector>

// The experiments of docs/explorer.md, each a state of the explorer and what to look at in it:
// the panel lists them, and choosing one sets that state and shows its paragraph. The guide's
// list "In the panel" is this table, item for item (experimentsList), which a test holds.
struct Experiment {
    const char* name;
    // The state, in velmora-snapshot's own options, so that it is a command too.
    const char* options;
    const char* text;
};

const std::vector<Experiment>& explorerExperiments();

// The options' words, split at the spaces.
std::vector<std::string> experimentWords(const Experiment& experiment);

// The list as docs/explorer.md writes it, a line for each:
// "- **name** (`velmora-snapshot options`): text".
std::string experimentsList();
