#pragma once
// Readers of the two reply headers a resumed download trusts: what the
// server says it sends must be checked before a byte reaches the partial
// file. Plain C++, so the fuzzer can take them alone.

#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

// "Content-Range: bytes <first>-<last>/<complete length or *>".
struct ContentRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::optional<std::int64_t> completeLength;  // none for "*"
};

// None for anything but one satisfiable byte range: other units, "*/L",
// last before first, numbers that do not fit, a complete length not above
// the last byte, stray characters.
std::optional<ContentRange> parseContentRange(std::string_view value);

// Decimal digits only (blanks around them allowed), fitting a signed
// 64-bit number; none otherwise.
std::optional<std::int64_t> parseContentLength(std::string_view value);

}  // namespace service
