#include "web/shader_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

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

// texture2D for a sampler whose texture the desktop clamps with GL_CLAMP: the coordinates are
// clamped to [0, 1] and the linear filter's texels beyond the edge are the border colour,
// transparent black. WebGL has no border, so the filter is worked here; the program sets
// velmoraBorder_NAME for each draw from the wrap of the texture bound to the sampler.
const char* const kBorderHelpers =
    "vec4 velmoraBorderTexel(sampler2D s, ivec2 texel, int level) {\n"
    "    ivec2 size = textureSize(s, level);\n"
    "    if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, size))) return "
    "vec4(0.0);\n"
    "    return texelFetch(s, texel, level);\n"
    "}\n"
    "vec4 velmoraTextureLod(sampler2D s, bool border, vec2 uv, float lod) {\n"
    "    if (!border) return textureLod(s, uv, lod);\n"
    "    int level = int(lod);\n"
    "    vec2 t = clamp(uv, 0.0, 1.0) * vec2(textureSize(s, level)) - 0.5;\n"
    "    ivec2 i = ivec2(floor(t));\n"
    "    vec2 f = t - floor(t);\n"
    "    vec4 low = mix(velmoraBorderTexel(s, i, level), velmoraBorderTexel(s, i + ivec2(1, 0), "
    "level), f.x);\n"
    "    vec4 high = mix(velmoraBorderTexel(s, i + ivec2(0, 1), level),\n"
    "                    velmoraBorderTexel(s, i + ivec2(1, 1), level), f.x);\n"
    "    return mix(low, high, f.y);\n"
    "}\n"
    "vec4 velmoraTexture(sampler2D s, bool border, vec2 uv) {\n"
    "    return border ? velmoraTextureLod(s, true, uv, 0.0) : texture(s, uv);\n"
    "}\n";

struct Rename {
    const char* desktop;
    const char* web;
};

const Rename kBothStages[] = {
    {"texture2D", "texture"},
    {"texture2DLod", "textureLod"},
};

// The sampled calls whose first argument is a sampler of the shader's own, which read it
// through the border helpers.
const Rename kSamplerCalls[] = {
    {"texture2D", "velmoraTexture"},
    {"texture2DLod", "velmoraTextureLod"},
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

size_t skipSpaces(const std::string& text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return at;
}

size_t wordEnd(const std::string& text, size_t at) {
    while (at < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
        ++at;
    }
    return at;
}

// "texture2D(NAME," for one of the samplers, as "velmoraTexture(NAME, velmoraBorder_NAME,";
// the position after it, or npos where the call is not one of those.
size_t samplerCall(const std::string& line, size_t at, const std::string& word,
                   const std::vector<std::string>& samplers, std::string* out) {
    const char* helper = renamed(word, kSamplerCalls);
    if (!helper) return std::string::npos;
    size_t i = skipSpaces(line, at);
    if (i >= line.size() || line[i] != '(') return std::string::npos;
    i = skipSpaces(line, i + 1);
    const size_t end = wordEnd(line, i);
    const std::string sampler = line.substr(i, end - i);
    const size_t comma = skipSpaces(line, end);
    if (comma >= line.size() || line[comma] != ',') return std::string::npos;
    bool known = false;
    for (const std::string& s : samplers) known = known || s == sampler;
    if (!known) return std::string::npos;
    *out += std::string(helper) + "(" + sampler + ", velmoraBorder_" + sampler + ",";
    return comma + 1;
}

std::string renameWords(const std::string& line, bool vertexShader,
                        const std::vector<std::string>& samplers) {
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
        const size_t end = wordEnd(line, i);
        const std::string word = line.substr(i, end - i);
        const size_t afterCall = samplerCall(line, end, word, samplers, &out);
        if (afterCall != std::string::npos) {
            i = afterCall;
            continue;
        }
        const char* web = renamed(word, kBothStages);
        if (!web) web = vertexShader ? renamed(word, kVertexStage) : renamed(word, kFragmentStage);
        out += web ? web : word;
        i = end;
    }
    return out;
}

// The first three words of a line, split at spaces and tabs.
struct LeadingWords {
    std::string first;
    std::string second;
    std::string third;
};

LeadingWords leadingWords(const std::string& line) {
    LeadingWords words;
    std::string* fields[] = {&words.first, &words.second, &words.third};
    size_t at = 0;
    for (std::string* field : fields) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos) break;
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        *field = line.substr(at, end - at);
        at = end;
    }
    return words;
}

// The text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A number, true or false.
double componentValue(const std::string& text) {
    if (text == "true" || text == "false") return text == "true" ? 1.0 : 0.0;
    return std::strtod(text.c_str(), nullptr);
}

// The components of an initialiser: a number, true or false, or a vector's constructor of
// them, "vec2(3.0, 6.0)", whose one argument stands for every component.
std::vector<double> initialValue(const std::string& text, const std::string& type) {
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return {componentValue(text)};
    }
    std::vector<double> components;
    size_t at = open + 1;
    while (at <= close) {
        const size_t end = std::min(text.find(',', at), close);
        components.push_back(componentValue(trimmed(text.substr(at, end - at))));
        at = end + 1;
    }
    const size_t size = static_cast<size_t>(type.back() - '0');
    if (components.size() == 1 && size >= 2 && size <= 4) components.assign(size, components[0]);
    return components;
}

// "uniform TYPE NAME = VALUE;" as "uniform TYPE NAME;", with the value kept; any other line
// as it is.
std::string withoutInitialiser(const std::string& line, std::vector<UniformInitialiser>* kept) {
    const LeadingWords words = leadingWords(line);
    const std::string& type = words.second;
    std::string name = words.third;
    if (words.first != "uniform") return line;
    const size_t equals = line.find('=');
    const size_t semicolon = line.find(';');
    if (equals == std::string::npos || semicolon == std::string::npos || semicolon < equals) {
        return line;
    }
    if (!name.empty() && name.back() == '=') name.pop_back();
    kept->push_back(
        {type, name, initialValue(trimmed(line.substr(equals + 1, semicolon - equals - 1)), type)});
    return line.substr(0, line.find_first_not_of(" \t")) + "uniform " + type + " " + name +
           line.substr(semicolon);
}

bool startsWith(const std::string& text, const char* prefix) {
    return trimmed(text).rfind(prefix, 0) == 0;
}

// The names of the shader's sampler2D uniforms.
std::vector<std::string> samplerNames(const std::string& text) {
    std::vector<std::string> names;
    for (const std::string& line : linesOf(text)) {
        const LeadingWords words = leadingWords(line);
        if (words.first != "uniform" || words.second != "sampler2D") continue;
        const std::string name = words.third.substr(0, wordEnd(words.third, 0));
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

}  // namespace

TranslatedShader translateShader(const std::string& desktopText, bool vertexShader) {
    TranslatedShader translated;
    std::string body;
    const std::vector<std::string> samplers = samplerNames(desktopText);

    // The header's lines come before line 1, so that the driver's messages name the file's own
    // line numbers; the #version and #extension lines stay as empty lines.
    for (const std::string& line : linesOf(desktopText)) {
        if (startsWith(line, "#version") || startsWith(line, "#extension")) {
            body += "\n";
            continue;
        }
        // Each sampler's border switch, declared on the sampler's line, before it, as a
        // comment may end the line.
        const LeadingWords words = leadingWords(line);
        if (words.first == "uniform" && words.second == "sampler2D") {
            body += "uniform bool velmoraBorder_" + words.third.substr(0, wordEnd(words.third, 0)) +
                    "; ";
        }
        body +=
            renameWords(withoutInitialiser(line, &translated.initialisers), vertexShader, samplers);
        body += "\n";
    }
    translated.text = std::string(vertexShader ? kVertexHeader : kFragmentHeader) + kBorderHelpers +
                      "#line 1\n" + body;
    return translated;
}
