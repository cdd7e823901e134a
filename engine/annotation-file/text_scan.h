#pragma once
// White space as the annotation texts have always meant it: the C locale's
// isspace set, fixed so that no process locale changes it.

#include <string_view>

namespace annotation_file {

inline bool isTextSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline std::string_view stripSpace(std::string_view s) {
    while (!s.empty() && isTextSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isTextSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace annotation_file
