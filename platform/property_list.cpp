/*
 * Converts between PlistValue trees and property list files through libplist. Reading loads a
 * whole file of limited size, parses it as binary or XML and copies the libplist tree into
 * PlistValues, so results do not depend on libplist memory. Writing goes the other way, as XML,
 * into a temporary file that is then renamed over the target. Read failures come back as nullopt
 * and write failures as false, without saying which step failed.
 */
#include "platform/property_list.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <atomic>
#include <unistd.h>

namespace platform {
namespace {

// Freeing the root frees the whole tree, so only roots are held this way. plist_t is a plain void
// pointer, hence the unique_ptr<void>.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Deep enough for any real file; deeper input from outside is cut off rather
// than recursing without bound.
constexpr int kMaxDepth = 64;

// Returns nullopt for a null node, an unused type or too much depth. Containers leave such items
// out instead of failing, so an array of 1, a date and 3 becomes 1, 3 and later indexes move down.
std::optional<PlistValue> fromNode(plist_t node, int depth) {
    // The root has depth 0, so a node at depth 64 is still converted and one at 65 is not.
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // By pointer and length: the copying getter asserts (and so aborts)
        // on a string with a NUL in it, which any file may hold.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return PlistValue(text ? std::string(text, static_cast<std::size_t>(length)) : std::string());
    }
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_key_val(node, &text);
        std::string s = text ? text : "";
        std::free(text);
        return PlistValue(std::move(s));
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Undoes the cast in toNode: 18446744073709551611 becomes -5. Unsigned values above the
        // signed range therefore also read as negative.
        return PlistValue(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PlistValue(v);
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return PlistValue(v != 0);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        PlistData data(bytes, bytes + length);
        std::free(bytes);
        return PlistValue(std::move(data));
    }
    case PLIST_ARRAY: {
        PlistArray array;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            if (auto item = fromNode(plist_array_get_item(node, i), depth + 1))
                array.push_back(std::move(*item));
        }
        return PlistValue(std::move(array));
    }
    case PLIST_DICT: {
        PlistDict dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            // The key is an allocated copy to be freed here, while the item still belongs to the
            // dictionary. A null key marks the end.
            plist_dict_next_item(node, it, &key, &item);
            if (!key)
                break;
            std::string name = key;
            std::free(key);
            if (auto v = fromNode(item, depth + 1))
                dict.insert_or_assign(std::move(name), std::move(*v));
        }
        std::free(it);
        return PlistValue(std::move(dict));
    }
    default:
        return std::nullopt;  // dates, UIDs and the like are not used here
    }
}

// The caller owns the returned node. Appending or setting a child hands it to its parent, so only
// the outermost node needs freeing.
plist_t toNode(const PlistValue& value) {
    struct Visitor {
        plist_t operator()(const std::string& s) const { return plist_new_string(s.c_str()); }
        plist_t operator()(std::int64_t i) const {
            // libplist 2.2 keeps integers as unsigned; negatives are stored
            // in two's complement and come back through the signed cast.
            return plist_new_uint(static_cast<uint64_t>(i));
        }
        plist_t operator()(double d) const { return plist_new_real(d); }
        plist_t operator()(bool b) const { return plist_new_bool(b ? 1 : 0); }
        plist_t operator()(const PlistData& d) const {
            return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
        }
        plist_t operator()(const PlistArray& a) const {
            plist_t node = plist_new_array();
            for (const auto& item : a)
                plist_array_append_item(node, toNode(item));
            return node;
        }
        plist_t operator()(const PlistDict& d) const {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : d)
                plist_dict_set_item(node, key.c_str(), toNode(item));
            return node;
        }
    };
    return std::visit(Visitor{}, value.value);
}

}  // namespace

std::optional<PlistValue> parsePlistValue(const char* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > kMaxPlistFileSize)
        return std::nullopt;
    plist_t root = nullptr;
    // The length test comes first so that the eight-byte view never reads past the input. Whatever
    // lacks the binary signature goes to the XML parser.
    if (size >= 8 && std::string_view(bytes, 8) == "bplist00")
        plist_from_bin(bytes, static_cast<uint32_t>(size), &root);
    else
        plist_from_xml(bytes, static_cast<uint32_t>(size), &root);
    // Takes ownership before any return; fromNode copies what it needs, so the tree can go when
    // this function ends.
    PlistPtr holder(root);
    if (!root)
        return std::nullopt;
    return fromNode(root, 0);
}

std::optional<PlistDict> parsePlistDictionary(const char* bytes, std::size_t size) {
    auto value = parsePlistValue(bytes, size);
    if (!value || !value->asDict())
        return std::nullopt;
    return *value->asDict();
}

namespace {
std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code ec;
    // Turns away folders and special files such as pipes, whose opening could block.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size == 0 || size > kMaxPlistFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its size was taken gives a short read, which fails here instead of
    // leaving trailing zero bytes.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}
}  // namespace

std::optional<PlistValue> readPlistValue(const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return parsePlistValue(bytes->data(), bytes->size());
}

std::optional<PlistDict> readPlistDictionary(const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return parsePlistDictionary(bytes->data(), bytes->size());
}

std::string plistXml(const PlistDict& dict) { return plistValueXml(PlistValue(dict)); }

std::string plistValueXml(const PlistValue& value) {
    PlistPtr root(toNode(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // A failed conversion leaves `xml` null and yields an empty string, which writeDictionary
    // takes as an error. Even an empty dictionary has XML text around it.
    std::string text = xml ? std::string(xml, length) : std::string();
    std::free(xml);
    return text;
}

namespace {

// mode: permission bits for the new file, or none for the process's default.
bool writeDictionary(const std::string& path, const PlistDict& dict, std::optional<unsigned> mode) {
    namespace fs = std::filesystem;
    const std::string text = plistXml(dict);
    if (text.empty())
        return false;
    const fs::path target(path);
    std::error_code ec;
    // The error is not checked here, since a missing folder shows up when the temporary file fails
    // to open.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    // Unique per writer, so two writers of one file never share a temporary.
    static std::atomic<unsigned> serial{0};
    // For example "a.plist.tmp4242-0". It sits beside the target so that the rename stays within
    // one file system and replaces the old file in one step.
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        // Applied while the file is still empty, so the contents are not first written under the
        // default mode. The rename carries the mode over to the target.
        if (mode)
            fs::permissions(temp, static_cast<fs::perms>(*mode) & fs::perms::mask, fs::perm_options::replace, ec);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out so that an error such as a full disk is seen by the test
        // below, before the old file is replaced.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    // The stream was closed at the end of the block above. If the rename fails, the temporary file
    // is removed and the target keeps its former contents.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

bool writePlistDictionary(const std::string& path, const PlistDict& dict) {
    // The target is replaced by a new file, so permissions set on the old one are not carried
    // over.
    return writeDictionary(path, dict, std::nullopt);
}

bool writePlistDictionary(const std::string& path, const PlistDict& dict, unsigned mode) {
    return writeDictionary(path, dict, mode);
}

}  // namespace platform
