#pragma once

#include <string>
#include <vector>

// The explorer's keys and mouse moves, each with what it does, in the order they are
// listed: the help, the h key and the table of keys in docs/explorer.md all come from this
// one list.
struct ExplorerKey {
    // As docs/explorer.md writes them: what is typed in backticks, named keys and mouse moves
    // in words.
    std::string keys;
    std::string does;
};

const std::vector<ExplorerKey>& explorerKeys();

// The list for a terminal, backticks left out: "Keys:" and a line for each, the
// descriptions in one column.
std::string explorerKeysText();

// The list as docs/explorer.md's table: its header, then a row for each, "| keys | does |".
std::string explorerKeysTable();
