#include "service/codec.h"

#include <array>
#include <cstdint>

namespace service::codec {
namespace {

constexpr std::uint8_t kOutside = 127;

// Built at compile time, so no decode can race a lazy initialisation.
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kOutside;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr auto kDecodeTable = makeDecodeTable();

static_assert(kAlphabet.size() == 64, "the codec alphabet has 64 characters");

constexpr bool isSkipped(unsigned char c) {
    return c == kPadding || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint8_t b0 = at(i), b1 = at(i + 1), b2 = at(i + 2);
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const std::uint8_t b0 = at(i);
        const std::uint8_t b1 = rest > 1 ? at(i + 1) : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += rest > 1 ? kAlphabet[(b1 & 15) << 2] : kPadding;
        out += kPadding;
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve((text.size() + 3) / 4 * 3);
    std::uint8_t group[4];
    int filled = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isSkipped(c))
            continue;
        const std::uint8_t value = kDecodeTable[c];
        if (value == kOutside)
            return std::nullopt;
        group[filled++] = value;
        if (filled == 4) {
            out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
            out += static_cast<char>(((group[1] << 4) | (group[2] >> 2)) & 0xFF);
            out += static_cast<char>(((group[2] << 6) | group[3]) & 0xFF);
            filled = 0;
        }
    }
    switch (filled) {
    case 1:
        return std::nullopt;
    case 2:
        out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
        break;
    case 3:
        out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
        out += static_cast<char>(((group[1] << 4) | (group[2] >> 2)) & 0xFF);
        break;
    default:
        break;
    }
    return out;
}

std::string escapeRequestValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '%': case '&': case '=': case '+': case '#':
            out += '%';
            out += kHex[static_cast<unsigned char>(ch) >> 4];
            out += kHex[static_cast<unsigned char>(ch) & 15];
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string requestText(const Pairs& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty())
            out += '&';
        out += escapeRequestValue(key);
        out += '=';
        out += escapeRequestValue(value);
    }
    return out;
}

}  // namespace service::codec
