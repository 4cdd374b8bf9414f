// The page's clipboard: the browser allows the write during the click that asks for it, and
// says whether it took it later, in the console.

#include "explore/clipboard.h"

#include <emscripten.h>

namespace {

EM_JS(int, writePageClipboard, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function(error) {
        console.warn('The clipboard refused the text: ' + error);
    });
    return 1;
});

}  // namespace

bool copyToClipboard(const std::string& text, std::string* reason) {
    if (writePageClipboard(text.c_str())) return true;
    *reason = "the page has no clipboard it may write to";
    return false;
}
