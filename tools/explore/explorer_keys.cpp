#include "explore/explorer_keys.h"

#include "command_line/tool_options.h"
#include "settings/shadow_parameters.h"

#include <algorithm>
#include <cctype>

namespace {

// "`c` back, `C` on": a parameter's keys, the one typed without shift first.
std::string stepKeysText(const LiveParameter& live, std::string* keys) {
    const std::string back = std::string("`") + static_cast<char>(live.downKey) + "`";
    const std::string on = std::string("`") + static_cast<char>(live.upKey) + "`";
    const bool onFirst = std::isupper(live.downKey) && std::islower(live.upKey);
    *keys = onFirst ? on + " " + back : back + " " + on;
    return onFirst ? on + " on, " + back + " back" : back + " back, " + on + " on";
}

// A row for each live parameter, from its table.
std::vector<ExplorerKey> parameterKeys() {
    std::vector<ExplorerKey> rows;
    for (const LiveParameter& live : liveParameters()) {
        std::string keys;
        const std::string steps = stepKeysText(live, &keys);
        const std::string typed = {static_cast<char>(live.downKey), static_cast<char>(live.upKey)};
        rows.push_back({keys,
                        std::string(live.means) + ": " + parameterStepNames(live) + " (demo " +
                            live.steps[live.demoStep].name + "); " + steps +
                            (live.wraps ? ", round the list" : ""),
                        KeyAction::stepParameter,
                        typed,
                        {}});
    }
    return rows;
}

// Q, R and H do what q, r and h do; every other key is taken as typed.
std::vector<ExplorerKey> allKeys() {
    using A = KeyAction;
    std::vector<ExplorerKey> keys = {
        {"`1` to `5`",
         "the frame, and the moments, blurred, variance and visibility views",
         A::showView,
         "12345",
         {}},
        {"space", "pause the light, or let it run on from where it stands", A::pauseOrRun, " ", {}},
        {"right, left",
         "pause, and step the light 1/48 of its turn; 48 steps return exactly",
         A::stepLight,
         "",
         {SpecialKey::right, SpecialKey::left}},
        {"`<` `>`",
         "halve or double the light's speed, from 1/8 to 4 times",
         A::changeSpeed,
         "<>",
         {}},
    };
    const std::vector<ExplorerKey> parameters = parameterKeys();
    keys.insert(keys.end(), parameters.begin(), parameters.end());
    const std::vector<ExplorerKey> rest = {
        {"`0`", "every parameter back to the demo's value", A::demoParameters, "0", {}},
        {"`k` `K`",
         "the shadow technique a step back or on, round hard, pcf, vsm, esm, evsm, msm",
         A::stepTechnique,
         "kK",
         {}},
        {"`v`",
         "split the view at its seam: the left part in the held state (the demo's until `j`), "
         "the right in this one",
         A::split,
         "v",
         {}},
        {"`j` `J`",
         "hold these parameters and this technique (in the truth view, the truth) for the "
         "split's left part; the demo's again",
         A::holdReference,
         "jJ",
         {}},
        {"left drag on the seam", "move the split's seam", A::pointer, "", {}},
        {"`f`",
         "flip: the held state on the whole frame in place of this one, or this one again, "
         "to see the two in turn",
         A::flip,
         "f",
         {}},
        {"`i`",
         "inset the map view last shown (blurred at first) in the frame's corner",
         A::inset,
         "i",
         {}},
        {"`l`",
         "draw the light in the frame and visibility views: a marker where it stands, and "
         "its spot's cone as lines",
         A::drawLight,
         "l",
         {}},
        {"`p`",
         "save the scene as `velmora-explore-VIEW-MS.png` in the working folder or, that name "
         "taken, the first free of `...-MS-2.png`, `...-MS-3.png` and on, never replacing a "
         "file; and print the `velmora-snapshot` command that draws it again",
         A::save,
         "p",
         {}},
        {"`r`", "the camera and the light as they started", A::reset, "rR", {}},
        {"left drag", "orbit the scene's centre, staying above the ground", A::pointer, "", {}},
        {"shift + left drag",
         "pause the light and turn it round its circle as far as the pointer turns round the "
         "circle's centre on the ground",
         A::pointer,
         "",
         {}},
        {"right click",
         "pin the probe at that pixel of the frame or visibility view, and print its line; "
         "on the probe's marker, take it away",
         A::pointer,
         "",
         {}},
        {"wheel, `+` `-`", "nearer, farther", A::zoom, "+=-", {}},
        {"`z`",
         "a magnifier in the scene's lower-left corner: the pixels under the pointer, which it "
         "follows, 4 times as large, nearest-neighbour; again, away",
         A::loupe,
         "z",
         {}},
        {"F1", "hide or show the panel", A::togglePanel, "", {SpecialKey::f1}},
        {"`h`", "list the keys", A::help, "hH", {}},
        {"Escape, `q`", "quit, with status 0", A::quit, "\x1bqQ", {}},
    };
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

std::string withoutBackticks(const std::string& text) {
    std::string plain = text;
    plain.erase(std::remove(plain.begin(), plain.end(), '`'), plain.end());
    return plain;
}

}  // namespace

const std::vector<ExplorerKey>& explorerKeys() {
    static const std::vector<ExplorerKey> keys = allKeys();
    return keys;
}

const ExplorerKey* explorerKeyTyped(unsigned char key, size_t* place) {
    for (const ExplorerKey& row : explorerKeys()) {
        const size_t at = row.typed.find(static_cast<char>(key));
        if (key == 0 || at == std::string::npos) continue;
        *place = at;
        return &row;
    }
    return nullptr;
}

const ExplorerKey* explorerKeySpecial(SpecialKey key, size_t* place) {
    for (const ExplorerKey& row : explorerKeys()) {
        const auto at = std::find(row.special.begin(), row.special.end(), key);
        if (at == row.special.end()) continue;
        *place = static_cast<size_t>(at - row.special.begin());
        return &row;
    }
    return nullptr;
}

std::string explorerKeysText() {
    size_t column = 0;
    for (const ExplorerKey& key : explorerKeys()) {
        column = std::max(column, withoutBackticks(key.keys).size());
    }
    std::string text = "Keys:\n";
    for (const ExplorerKey& key : explorerKeys()) {
        const std::string keys = withoutBackticks(key.keys);
        text += "  " + keys + std::string(column + 2 - keys.size(), ' ') +
                wrappedText(withoutBackticks(key.does), column + 4, column + 4, 80) + "\n";
    }
    return text;
}

std::string explorerKeysTable() {
    std::string table = "| Key | What it does |\n|---|---|\n";
    for (const ExplorerKey& key : explorerKeys()) {
        table += std::string("| ") + key.keys + " | " + key.does + " |\n";
    }
    return table;
}
