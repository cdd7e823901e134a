#pragma once
// The document description: what the document API's act "info" answers (in
// the service text codec) and what an unpacked container keeps as
// "docSrc.xml". Its root element's children become a dictionary, the shape
// the cache-folder writer reads:
//
// - an element with only text gives its text (blanks around it trimmed);
// - an element with attributes or child elements gives a dictionary: each
//   attribute as "_" + its name, each child by its name, its own text (when
//   not blank) as "__text";
// - a name that occurs more than once among siblings gives a list of the
//   values in document order; a single one gives the value itself (so the
//   groups "h" and pages "p" of "p_struct" are one or many).
//
// Plain C++; the input is outside data, so size and depth are bounded and
// anything else gives none.

#include "platform/property_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace service {

inline constexpr std::size_t kMaxDescriptionSize = 32u * 1024 * 1024;
inline constexpr int kMaxDescriptionDepth = 32;

// None when the text is not well-formed XML, has no root element, is larger
// than kMaxDescriptionSize or nests deeper than kMaxDescriptionDepth.
std::optional<platform::PlistDict> readDocDescription(std::string_view xml);

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The one heading the service is known to send in a form that is stored
// without the "、" after "主板" (U+0002 inside it is kept): every occurrence
// of the 25-character text becomes the 24-character one.
std::string fixKnownHeading(std::string text);

// Bytes as the description's text: valid UTF-8, heading fixed. None when the
// bytes are not UTF-8.
std::optional<std::string> descriptionText(std::string_view bytes);

// A document code that may name a folder of the cache root: one plain
// path component (not empty, "." or ".."; no "/", "\" or NUL).
bool isPlainDocumentCode(std::string_view code);

// The "p_code" text of a description, when it is a plain document code.
std::optional<std::string> descriptionCode(const platform::PlistDict& description);

}  // namespace service
