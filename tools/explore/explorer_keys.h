#pragma once

#include <string>
#include <vector>

// What a row of the keys does: the explorer's key dispatch switches on it, so that a key does
// what its row says.
enum class KeyAction {
    showView,  // the typed key's place in the row's keys is the view's in the list
    pauseOrRun,
    stepLight,      // the first key on, the second back
    changeSpeed,    // the first key halves, the second doubles
    stepParameter,  // the parameter's keys, from its table
    demoParameters,
    stepTechnique,  // the first key back, the second on
    split,
    inset,
    drawLight,
    save,
    reset,
    zoom,  // the last key farther, the others nearer
    help,
    quit,
    togglePanel,
    holdReference,  // the first key holds these parameters, the second the demo's
    flip,
    loupe,
    pointer,  // a mouse move, which the mouse's handlers take
};

// The keys GLUT reports as special rather than typed that a row names.
enum class SpecialKey { right, left, f1 };

// The explorer's keys and mouse moves, each with what it does, in the order they are
// listed: the help, the h key, the table of keys in docs/explorer.md and the key dispatch
// all come from this one list.
struct ExplorerKey {
    // As docs/explorer.md writes them: what is typed in backticks, named keys and mouse moves
    // in words.
    std::string keys;
    std::string does;
    KeyAction action;
    // What the explorer takes for the row: the characters typed, which hold the ones in
    // backticks, a letter's capital, = for + and Escape's character besides, and the special
    // keys.
    std::string typed;
    std::vector<SpecialKey> special;
};

const std::vector<ExplorerKey>& explorerKeys();

// The row a typed character or a special key belongs to, and the key's place among the row's
// typed characters or special keys; nullptr for a key of no row.
const ExplorerKey* explorerKeyTyped(unsigned char key, size_t* place);
const ExplorerKey* explorerKeySpecial(SpecialKey key, size_t* place);

// The list for a terminal, backticks left out: "Keys:" and a line for each, the
// descriptions in one column.
std::string explorerKeysText();

// The list as docs/explorer.md's table: its header, then a row for each, "| keys | does |".
std::string explorerKeysTable();
