#pragma once
// The service text codec: base64 over the service's own 64-character
// alphabet. Plain C++ so that format code and fuzz targets can use it without
// Qt. It hides nothing: it only keeps texts safe in fields and file names.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service::codec {

// Shared with the service; changing it breaks every exchange. Only letters,
// digits, '-' and '_', so a codec text is safe inside an address path
// ("getebt-<codec>.ebt") and a file name.
inline constexpr std::string_view kAlphabet = "q8ZbM2xK-fHt0WcYpLr5Ja_EuG7nVdD1sOeT3iRgy9BkPwXo6FzhUSlA4CmIjQNv";
inline constexpr char kPadding = '=';

// Four characters for every three bytes or part of three, "=" padded.
std::string encode(std::string_view bytes);
// The bytes of a codec text. "=" and the six white-space characters are
// skipped wherever they stand; any other character outside the alphabet, a
// byte above 0x7F, or a last group of a single character fails the whole text.
std::optional<std::string> decode(std::string_view text);

// A request text: "key=value" pairs joined by "&", in the order given. The
// service splits it at "&" and "=", so "%", "&", "=", "+" and "#" inside a key
// or a value are percent-encoded; every other byte stays as it is.
using Pairs = std::vector<std::pair<std::string, std::string>>;
std::string requestText(const Pairs& pairs);
// The escaping of requestText for one key or value.
std::string escapeRequestValue(std::string_view text);

}  // namespace service::codec
