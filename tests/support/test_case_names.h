#pragma once

// Names for the cases of a parameterised test, from their descriptions: letters and digits,
// words joined by underscores. Case is any record with a `what` text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}
