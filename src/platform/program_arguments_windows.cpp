#include "platform/program_arguments.h"

#include "platform/windows_text.h"

#include <shellapi.h>

#include <string>
#include <vector>

char** utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The C runtime's split and the shell's agree on the count; if they do not, the local
    // code page's arguments are better than arguments out of step.
    if (!wide || count != argc) {
        LocalFree(wide);
        return argv;
    }
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i) texts.push_back(utf8Text(wide[i]));
    LocalFree(wide);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers.data();
}
