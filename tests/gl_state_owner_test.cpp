// The pass records' rule, read from the sources: nothing but applyPass binds a framebuffer, a
// program or a texture or sets the viewport. Start-up's making of the targets and programs,
// and the browser's emulation of the desktop's GL, stand outside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders of the code the programs are built from, under the source folder.
const char* const kCodeFolders[] = {"src", "tools"};

// The owner, and what stands outside the rule.
const char* const kOwner = "src/gpu/pass_record.cpp";
const char* const kOutsideTheRule[] = {
    kOwner,
    "src/gpu/shadow_targets.cpp",   // start-up's targets
    "src/gpu/shader_programs.cpp",  // start-up's programs
    "src/web/",                     // the desktop's GL over WebGL, with its Dear ImGui backend
};

const char* const kOwnedCalls[] = {"glBindFramebufferEXT", "glUseProgramObjectARB", "glBindTexture",
                                   "glViewport"};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with its comments and its string and character literals blanked, line breaks kept,
// so that a call named in a comment or a message is not taken for one.
std::string codeOnly(const std::string& text) {
    std::string code = text;
    enum { plain, lineComment, blockComment, quoted } state = plain;
    char quote = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
            case plain:
                if (c == '/' && next == '/') state = lineComment;
                if (c == '/' && next == '*') state = blockComment;
                if (c == '"' || c == '\'') {
                    state = quoted;
                    quote = c;
                }
                break;
            case lineComment:
                if (c == '\n') state = plain;
                break;
            case blockComment:
                if (c == '*' && next == '/') {
                    code[i] = code[i + 1] = ' ';
                    ++i;
                    state = plain;
                }
                break;
            case quoted:
                if (c == '\\') {
                    code[i] = ' ';
                    if (i + 1 < code.size() && text[i + 1] != '\n') code[++i] = ' ';
                    continue;
                }
                if (c == quote) state = plain;
                break;
        }
        if (state != plain && c != '\n') code[i] = ' ';
    }
    return code;
}

// The lines, counted from 1, where the code calls the function.
std::vector<int> callLines(const std::string& code, const std::string& function) {
    std::vector<int> lines;
    for (size_t at = code.find(function); at != std::string::npos;
         at = code.find(function, at + 1)) {
        const bool startsName =
            at == 0 ||
            !(std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_');
        size_t after = at + function.size();
        while (after < code.size() && (code[after] == ' ' || code[after] == '\n')) ++after;
        if (startsName && after < code.size() && code[after] == '(') {
            lines.push_back(1 +
                            static_cast<int>(std::count(code.begin(), code.begin() + at, '\n')));
        }
    }
    return lines;
}

bool outsideTheRule(const std::string& relative) {
    return std::any_of(std::begin(kOutsideTheRule), std::end(kOutsideTheRule),
                       [&](const char* path) { return relative.rfind(path, 0) == 0; });
}

std::vector<std::string> codeFiles() {
    std::vector<std::string> files;
    for (const char* folder : kCodeFolders) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_FOLDER) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            files.push_back(fs::relative(entry.path(), VELMORA_SOURCE_FOLDER).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct OwnedCallTest : testing::TestWithParam<const char*> {};

TEST_P(OwnedCallTest, IsMadeByTheOwnerAlone) {
    const std::vector<std::string> files = codeFiles();
    ASSERT_GT(files.size(), 50u);
    for (const std::string& file : files) {
        if (outsideTheRule(file)) continue;
        const std::string code = codeOnly(readText(fs::path(VELMORA_SOURCE_FOLDER) / file));
        for (int line : callLines(code, GetParam())) {
            ADD_FAILURE() << file << ":" << line << " calls " << GetParam()
                          << ": describe the state in a PassRecord and apply it with applyPass";
        }
    }
}

// The search finds the calls where they are: in the owner.
TEST_P(OwnedCallTest, IsFoundInTheOwner) {
    const std::string code = codeOnly(readText(fs::path(VELMORA_SOURCE_FOLDER) / kOwner));
    EXPECT_FALSE(callLines(code, GetParam()).empty());
}

INSTANTIATE_TEST_SUITE_P(PassRecords, OwnedCallTest, testing::ValuesIn(kOwnedCalls),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// What the search skips and what it counts as a call.
struct CallSearchCase {
    const char* text;
    int calls;
};

const CallSearchCase kCallSearchCases[] = {
    {"glViewport(0, 0, 1, 1);", 1},
    {"glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);", 1},
    {"glViewport\n    (0, 0, 1, 1);", 1},
    {"// glViewport(0, 0, 1, 1);", 0},
    {"/* glViewport(0, 0, 1, 1); */", 0},
    {"puts(\"glViewport(0, 0, 1, 1)\");", 0},
    {"myglViewport(0, 0, 1, 1);", 0},
    {"X(PFNGLVIEWPORTPROC, glViewport)", 0},
};

struct CallSearchTest : testing::TestWithParam<CallSearchCase> {};

TEST_P(CallSearchTest, CountsCallsInCodeOnly) {
    const CallSearchCase& c = GetParam();
    EXPECT_EQ(callLines(codeOnly(c.text), "glViewport").size() +
                  callLines(codeOnly(c.text), "glBindFramebufferEXT").size(),
              static_cast<size_t>(c.calls))
        << c.text;
}

INSTANTIATE_TEST_SUITE_P(PassRecords, CallSearchTest, testing::ValuesIn(kCallSearchCases));

}  // namespace
