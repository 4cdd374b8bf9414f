#include "explore/explorer_keys.h"

#include <algorithm>

namespace {

// Q, R and H do what q, r and h do; every other key is taken as typed.
const std::vector<ExplorerKey> kExplorerKeys = {
    {"`1` to `5`", "the frame, and the moments, blurred, variance and visibility views"},
    {"space", "pause the light, or let it run on from where it stands"},
    {"right, left", "pause, and step the light 1/48 of its turn; 48 steps return exactly"},
    {"`<` `>`", "halve or double the light's speed, from 1/8 to 4 times"},
    {"`b`", "the shadow's bound: bleed-free, or Chebyshev's alone (`plain`)"},
    {"`p`", "save the scene as `velmora-explore-VIEW-MS.png` in the working folder"},
    {"`r`", "the camera and the light as they started"},
    {"left drag", "orbit the scene's centre, staying above the ground"},
    {"wheel, `+` `-`", "nearer, farther"},
    {"F1", "hide or show the panel"},
    {"`h`", "list the keys"},
    {"Escape, `q`", "quit, with status 0"},
};

std::string withoutBackticks(const char* text) {
    std::string plain = text;
    plain.erase(std::remove(plain.begin(), plain.end(), '`'), plain.end());
    return plain;
}

}  // namespace

const std::vector<ExplorerKey>& explorerKeys() { return kExplorerKeys; }

std::string explorerKeysText() {
    size_t column = 0;
    for (const ExplorerKey& key : kExplorerKeys) {
        column = std::max(column, withoutBackticks(key.keys).size());
    }
    std::string text = "Keys:\n";
    for (const ExplorerKey& key : kExplorerKeys) {
        const std::string keys = withoutBackticks(key.keys);
        text += "  " + keys + std::string(column + 2 - keys.size(), ' ') +
                withoutBackticks(key.does) + "\n";
    }
    return text;
}

std::string explorerKeysTable() {
    std::string table = "| Key | What it does |\n|---|---|\n";
    for (const ExplorerKey& key : kExplorerKeys) {
        table += std::string("| ") + key.keys + " | " + key.does + " |\n";
    }
    return table;
}
