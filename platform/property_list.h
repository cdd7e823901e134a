#pragma once
// Property lists as plain values. Files read through here may come from
// outside (unpacked containers, older versions), so every reader treats a
// missing, malformed, oversized or wrongly typed file as "no dictionary"
// rather than failing. Writes are XML and atomic (temporary file, rename).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDict = std::map<std::string, PlistValue>;
using PlistData = std::vector<std::uint8_t>;

struct PlistValue {
    using Storage = std::variant<std::string, std::int64_t, double, bool, PlistData, PlistArray, PlistDict>;
    Storage value;

    PlistValue() : value(std::string()) {}
    PlistValue(std::string s) : value(std::move(s)) {}
    PlistValue(const char* s) : value(std::string(s)) {}
    PlistValue(std::int64_t i) : value(i) {}
    PlistValue(int i) : value(std::int64_t(i)) {}
    PlistValue(double d) : value(d) {}
    PlistValue(bool b) : value(b) {}
    PlistValue(PlistData d) : value(std::move(d)) {}
    PlistValue(PlistArray a) : value(std::move(a)) {}
    PlistValue(PlistDict d) : value(std::move(d)) {}

    const std::string* asString() const { return std::get_if<std::string>(&value); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&value); }
    const double* asReal() const { return std::get_if<double>(&value); }
    const bool* asBool() const { return std::get_if<bool>(&value); }
    const PlistData* asData() const { return std::get_if<PlistData>(&value); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&value); }
    const PlistDict* asDict() const { return std::get_if<PlistDict>(&value); }

    bool operator==(const PlistValue& other) const { return value == other.value; }
};

// Files larger than this are refused unread.
inline constexpr std::uint64_t kMaxPlistFileSize = 64ull * 1024 * 1024;

// The dictionary stored in the file (XML or binary), or nothing when the file
// is missing, unreadable, too large, malformed or not a dictionary at its top.
// Dates and unknown node kinds are skipped.
std::optional<PlistDict> readPlistDictionary(const std::string& path);
// Same, from bytes in memory.
std::optional<PlistDict> parsePlistDictionary(const char* bytes, std::size_t size);
// Any top object (lists whose top is an array), with the same limits.
std::optional<PlistValue> readPlistValue(const std::string& path);
std::optional<PlistValue> parsePlistValue(const char* bytes, std::size_t size);

// Writes the dictionary as an XML property list through a temporary file in
// the same folder and a rename, so a reader never sees half a file. False
// when the file could not be written; the old file is then left as it was.
bool writePlistDictionary(const std::string& path, const PlistDict& dict);
// Same, the file made with the given permission bits (0600 for files that hold
// account values), set before any content is written.
bool writePlistDictionary(const std::string& path, const PlistDict& dict, unsigned mode);
// The XML text of the dictionary.
std::string plistXml(const PlistDict& dict);
// The XML text of any value as the top object (arrays are lists of their own).
std::string plistValueXml(const PlistValue& value);

}  // namespace platform
