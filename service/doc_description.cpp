#include "service/doc_description.h"

#include <pugixml.hpp>

#include <cstring>

namespace service {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const char* text) {
    std::string_view s(text);
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Adds `value` under `name`: a second value of the same name turns the entry
// into a list, later ones are appended to it.
void addValue(platform::PlistDict& dict, const std::string& name, platform::PlistValue value,
              std::map<std::string, bool>& repeated) {
    auto it = dict.find(name);
    if (it == dict.end()) {
        dict.emplace(name, std::move(value));
        return;
    }
    if (!repeated[name]) {
        platform::PlistArray list;
        list.push_back(std::move(it->second));
        it->second = platform::PlistValue(std::move(list));
        repeated[name] = true;
    }
    std::get<platform::PlistArray>(it->second.value).push_back(std::move(value));
}

// The element's own text: its text and CDATA children, joined.
std::string ownText(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return trimmed(text.c_str());
}

bool hasElementChildren(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

platform::PlistDict childrenOf(const pugi::xml_node& element, int depth, bool& tooDeep);

platform::PlistValue valueOf(const pugi::xml_node& element, int depth, bool& tooDeep) {
    if (depth > kMaxDescriptionDepth) {
        tooDeep = true;
        return {};
    }
    if (!element.first_attribute() && !hasElementChildren(element))
        return ownText(element);
    platform::PlistDict dict;
    std::map<std::string, bool> repeated;
    for (pugi::xml_attribute attribute : element.attributes())
        addValue(dict, std::string("_") + attribute.name(), std::string(attribute.value()), repeated);
    platform::PlistDict children = childrenOf(element, depth, tooDeep);
    for (auto& [name, value] : children)
        addValue(dict, name, std::move(value), repeated);
    const std::string text = ownText(element);
    if (!text.empty())
        addValue(dict, "__text", text, repeated);
    return dict;
}

platform::PlistDict childrenOf(const pugi::xml_node& element, int depth, bool& tooDeep) {
    platform::PlistDict dict;
    std::map<std::string, bool> repeated;
    for (pugi::xml_node child : element.children()) {
        if (tooDeep)
            break;
        if (child.type() == pugi::node_element)
            addValue(dict, child.name(), valueOf(child, depth + 1, tooDeep), repeated);
    }
    return dict;
}

}  // namespace

std::optional<platform::PlistDict> readDocDescription(std::string_view xml) {
    if (xml.size() > kMaxDescriptionSize)
        return std::nullopt;
    pugi::xml_document document;
    // The default parse keeps control characters such as U+0002 in text,
    // which the service's descriptions contain; no document type is read.
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return std::nullopt;
    const pugi::xml_node root = document.document_element();
    if (!root)
        return std::nullopt;
    bool tooDeep = false;
    platform::PlistDict dict = childrenOf(root, 1, tooDeep);
    if (tooDeep)
        return std::nullopt;
    return dict;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned int codePoint;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            codePoint = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string fixKnownHeading(std::string text) {
    static const std::string from = "五、交易所层面-深交所主板、中小板\x02的审议程序要求";
    static const std::string to = "五、交易所层面-深交所主板中小板\x02的审议程序要求";
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::optional<std::string> descriptionText(std::string_view bytes) {
    if (!isValidUtf8(bytes))
        return std::nullopt;
    return fixKnownHeading(std::string(bytes));
}

bool isPlainDocumentCode(std::string_view code) {
    if (code.empty() || code == "." || code == "..")
        return false;
    for (char c : code)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::optional<std::string> descriptionCode(const platform::PlistDict& description) {
    auto it = description.find("p_code");
    if (it == description.end())
        return std::nullopt;
    const std::string* code = it->second.asString();
    if (!code || !isPlainDocumentCode(*code))
        return std::nullopt;
    return *code;
}

}  // namespace service
