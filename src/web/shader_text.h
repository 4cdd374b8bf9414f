#pragma once

// The shaders' GLSL 1.20 as GLSL ES 3.00: a header that declares, under names of the web
// build's own, what the desktop's GLSL gives built in (the vertex's attributes, the matrices,
// light 0, the colour passed on, the fragment's output), and the shader's text with its
// built-in names and words mapped to those and to ES's. GLSL ES has no uniform initialisers:
// each is taken out and kept, to be set once the program is linked.

#include <string>
#include <vector>

struct UniformInitialiser {
    std::string type;  // float, int, bool, or a vector of them (vec2, ivec3, bvec4 ...)
    std::string name;
    std::vector<double> value;  // one number a component; true is 1, false 0
};

struct TranslatedShader {
    std::string text;
    std::vector<UniformInitialiser> initialisers;
};

TranslatedShader translateShader(const std::string& desktopText, bool vertexShader);
