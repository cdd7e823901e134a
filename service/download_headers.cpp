#include "service/download_headers.h"

#include <limits>

namespace service {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Reads a run of decimal digits at the front of `s`, moving past it.
std::optional<std::int64_t> takeNumber(std::string_view& s) {
    std::size_t i = 0;
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        const int digit = s[i] - '0';
        if (value > (kMax - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
        ++i;
    }
    if (i == 0)
        return std::nullopt;
    s.remove_prefix(i);
    return value;
}

bool takeChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<ContentRange> parseContentRange(std::string_view value) {
    std::string_view s = trimmed(value);
    constexpr std::string_view kUnit = "bytes";
    if (s.size() <= kUnit.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kUnit.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] - 'A' + 'a') : s[i];
        if (c != kUnit[i])
            return std::nullopt;
    }
    s.remove_prefix(kUnit.size());
    if (s.empty() || !isBlank(s.front()))
        return std::nullopt;
    s = trimmed(s);
    ContentRange range;
    const auto first = takeNumber(s);
    if (!first || !takeChar(s, '-'))
        return std::nullopt;
    const auto last = takeNumber(s);
    if (!last || *last < *first || !takeChar(s, '/'))
        return std::nullopt;
    range.first = *first;
    range.last = *last;
    if (takeChar(s, '*')) {
        if (!s.empty())
            return std::nullopt;
        return range;
    }
    const auto complete = takeNumber(s);
    if (!complete || !s.empty() || *complete <= *last)
        return std::nullopt;
    range.completeLength = *complete;
    return range;
}

std::optional<std::int64_t> parseContentLength(std::string_view value) {
    std::string_view s = trimmed(value);
    const auto number = takeNumber(s);
    if (!number || !s.empty())
        return std::nullopt;
    return number;
}

}  // namespace service
