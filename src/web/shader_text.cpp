#include "web/shader_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const char* const kVertexHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "in vec4 velmoraVertex;\n"
    "in vec3 velmoraNormal;\n"
    "in vec4 velmoraColor;\n"
    "in vec4 velmoraMultiTexCoord0;\n"
    "uniform mat4 velmoraModelViewMatrix;\n"
    "uniform mat4 velmoraProjectionMatrix;\n"
    "uniform mat4 velmoraModelViewProjectionMatrix;\n"
    "uniform mat3 velmoraNormalMatrix;\n"
    "uniform mat4 velmoraTextureMatrix[8];\n"
    "struct VelmoraLightSource { vec4 position; };\n"
    "uniform VelmoraLightSource velmoraLightSource[1];\n"
    "out vec4 velmoraFrontColor;\n";

const char* const kFragmentHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "in vec4 velmoraFrontColor;\n"
    "out vec4 velmoraFragColor;\n";

struct Rename {
    const char* desktop;
    const char* web;
};

const Rename kBothStages[] = {
    {"texture2D", "texture"},
    {"texture2DLod", "textureLod"},
};

const Rename kVertexStage[] = {
    {"attribute", "in"},
    {"varying", "out"},
    {"gl_Vertex", "velmoraVertex"},
    {"gl_Normal", "velmoraNormal"},
    {"gl_Color", "velmoraColor"},
    {"gl_MultiTexCoord0", "velmoraMultiTexCoord0"},
    {"gl_ModelViewMatrix", "velmoraModelViewMatrix"},
    {"gl_ProjectionMatrix", "velmoraProjectionMatrix"},
    {"gl_ModelViewProjectionMatrix", "velmoraModelViewProjectionMatrix"},
    {"gl_NormalMatrix", "velmoraNormalMatrix"},
    {"gl_TextureMatrix", "velmoraTextureMatrix"},
    {"gl_LightSource", "velmoraLightSource"},
    {"gl_FrontColor", "velmoraFrontColor"},
};

const Rename kFragmentStage[] = {
    {"varying", "in"},
    {"gl_Color", "velmoraFrontColor"},
    {"gl_FragColor", "velmoraFragColor"},
};

template <size_t N>
const char* renamed(const std::string& word, const Rename (&table)[N]) {
    for (const Rename& r : table) {
        if (word == r.desktop) return r.web;
    }
    return nullptr;
}

std::string renameWords(const std::string& line, bool vertexShader) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (!(std::isalpha(c) || c == '_')) {
            // A number's letters (1.0e-8) are not words.
            if (std::isdigit(c)) {
                while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) ||
                                           line[i] == '.' || line[i] == '_')) {
                    out += line[i++];
                }
                continue;
            }
            out += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) {
            ++end;
        }
        const std::string word = line.substr(i, end - i);
        const char* web = renamed(word, kBothStages);
        if (!web) web = vertexShader ? renamed(word, kVertexStage) : renamed(word, kFragmentStage);
        out += web ? web : word;
        i = end;
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "uniform TYPE NAME = VALUE;" as "uniform TYPE NAME;", with the value kept; any other line
// as it is.
std::string withoutInitialiser(const std::string& line, std::vector<UniformInitialiser>* kept) {
    std::istringstream words(line);
    std::string keyword;
    std::string type;
    std::string name;
    words >> keyword >> type >> name;
    if (keyword != "uniform") return line;
    const size_t equals = line.find('=');
    const size_t semicolon = line.find(';');
    if (equals == std::string::npos || semicolon == std::string::npos || semicolon < equals) {
        return line;
    }
    if (!name.empty() && name.back() == '=') name.pop_back();
    const std::string valueText = trimmed(line.substr(equals + 1, semicolon - equals - 1));
    double value = 0.0;
    if (valueText == "true" || valueText == "false") {
        value = valueText == "true" ? 1.0 : 0.0;
    } else {
        value = std::strtod(valueText.c_str(), nullptr);
    }
    kept->push_back({type, name, value});
    return line.substr(0, line.find_first_not_of(" \t")) + "uniform " + type + " " + name +
           line.substr(semicolon);
}

bool startsWith(const std::string& text, const char* prefix) {
    return trimmed(text).rfind(prefix, 0) == 0;
}

}  // namespace

TranslatedShader translateShader(const std::string& desktopText, bool vertexShader) {
    TranslatedShader translated;
    std::string body;
    std::istringstream lines(desktopText);
    std::string line;
    // The header's lines come before line 1, so that the driver's messages name the file's own
    // line numbers; the #version and #extension lines stay as empty lines.
    while (std::getline(lines, line)) {
        if (startsWith(line, "#version") || startsWith(line, "#extension")) {
            body += "\n";
            continue;
        }
        body += renameWords(withoutInitialiser(line, &translated.initialisers), vertexShader);
        body += "\n";
    }
    translated.text = std::string(vertexShader ? kVertexHeader : kFragmentHeader) + "#line 1\n" + body;
    return translated;
}
