#include "engine/ybs/filed_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ybs {

namespace {

using platform::PlistArray;
using platform::PlistDict;
using platform::PlistValue;

// A value of the description as text. Descriptions are texts; numbers that
// arrive as numbers are written in the C locale's form.
std::string textOf(const PlistDict& dict, const char* key) {
    const auto it = dict.find(key);
    if (it == dict.end())
        return {};
    const PlistValue& v = it->second;
    if (const std::string* s = v.asString())
        return *s;
    if (const std::int64_t* i = v.asInteger())
        return std::to_string(*i);
    if (const double* d = v.asReal()) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    if (const bool* b = v.asBool())
        return *b ? "1" : "0";
    return {};
}

// The leading integer of a text, 0 when there is none (as the service's own
// clients read numbers given as text).
long long leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (LLONG_MAX - 9) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// "h" and "p" hold one dictionary or an array of them; anything else in an
// array counts as an entry without values.
std::vector<const PlistDict*> entriesOf(const PlistDict* parent, const char* key) {
    static const PlistDict kEmpty;
    std::vector<const PlistDict*> out;
    if (!parent)
        return out;
    const auto it = parent->find(key);
    if (it == parent->end())
        return out;
    if (const PlistDict* one = it->second.asDict()) {
        out.push_back(one);
    } else if (const PlistArray* many = it->second.asArray()) {
        for (const PlistValue& item : *many)
            out.push_back(item.asDict() ? item.asDict() : &kEmpty);
    }
    return out;
}

// Names from the description become folder and file names: each must be one
// plain component, so nothing lands outside the cache folder.
bool isPlainComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Writes `bytes` at `path` through a temporary file in the same folder,
// flushed to disk, and a rename that never replaces: a reader sees the
// whole file or none, and a file that appeared meanwhile is kept.
bool writeOnce(const std::string& path, const std::string& bytes) {
    static std::atomic<unsigned> serial{0};
    const std::size_t cut = path.find_last_of('/');
    const std::string dir = cut == std::string::npos ? "." : path.substr(0, cut);
    const std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
    const std::string temp = dir + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "Can't write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EEXIST)
            std::fprintf(stderr, "Can't write %s: %s\n", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// The groups and pages of a description as the writer uses them.
struct Layout {
    struct Group {
        const PlistDict* dict;
        std::string name;
        bool listed;  // has an element in the index and a header address
        std::vector<const PlistDict*> pages;
    };
    bool oneGroup = false;
    std::vector<Group> groups;
    std::vector<const PlistDict*> pages;
};

Layout layoutOf(const PlistDict& description) {
    Layout layout;
    const auto it = description.find("p_struct");
    const PlistDict* structure = it == description.end() ? nullptr : it->second.asDict();
    layout.pages = entriesOf(structure, "p");
    if (!structure)
        return layout;
    const auto h = structure->find("h");
    layout.oneGroup = h != structure->end() && h->second.asDict();
    for (const PlistDict* g : entriesOf(structure, "h")) {
        Layout::Group group{g, textOf(*g, "_n"), layout.oneGroup || g->size() >= 2, {}};
        if (layout.oneGroup) {
            group.pages = layout.pages;  // every page, whatever its "e"
        } else if (group.listed) {
            for (const PlistDict* p : layout.pages) {
                if (textOf(*p, "e") == group.name)
                    group.pages.push_back(p);
            }
        }
        layout.groups.push_back(std::move(group));
    }
    return layout;
}

// The first name of the layout that cannot be a folder or file name, with
// what it names; empty when all are fine.
std::string badName(const Layout& layout) {
    for (const Layout::Group& g : layout.groups) {
        // A skipped group without a name makes no folder; any other name
        // makes one.
        if ((g.listed || !g.name.empty()) && !isPlainComponent(g.name))
            return "group \"" + g.name + "\"";
        if (!g.listed)
            continue;
        for (const PlistDict* p : g.pages) {
            const std::string n = textOf(*p, "_n");
            if (!isPlainComponent(n))
                return "page \"" + n + "\"";
        }
    }
    return {};
}

}  // namespace

FiledMessage::FiledMessage(std::string cacheRoot, TextEncoder encoder)
    : cacheRoot_(std::move(cacheRoot)), encoder_(std::move(encoder)) {}

std::string FiledMessage::cacheFolder(const std::string& code) const { return cacheRoot_ + "/" + code; }

bool FiledMessage::creatFolder(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return true;
    std::filesystem::create_directories(path, ec);
    return !ec && std::filesystem::is_directory(path, ec);
}

bool FiledMessage::AccontMessage(const PlistValue& object, const std::string& path) {
    if (exists(path))
        return false;
    if (const std::string* text = object.asString())
        return writeOnce(path, *text);
    if (!object.asDict() && !object.asArray())
        return false;
    const std::string xml = platform::plistValueXml(object);
    return !xml.empty() && writeOnce(path, xml);
}

std::string FiledMessage::pageAddress(const std::string& host, const std::string& segment) const {
    return host + "/getebt-" + encoder_(segment) + ".ebt";
}

void FiledMessage::downloadMessage(const PlistDict& description) {
    const std::string code = textOf(description, "p_code");
    if (!isPlainComponent(code)) {
        std::fprintf(stderr, "Refusing document code \"%s\" as a folder name\n", code.c_str());
        return;
    }
    const Layout layout = layoutOf(description);
    if (const std::string bad = badName(layout); !bad.empty()) {
        std::fprintf(stderr, "Refusing document %s: %s is no plain name\n", code.c_str(), bad.c_str());
        return;
    }
    const std::string folder = cacheFolder(code);
    creatFolder(folder);
    const std::string messagePath = folder + "/message.plist", indexPath = folder + "/doc.ybs",
                      lengthPath = folder + "/length.plist";
    if (exists(messagePath) && exists(indexPath) && exists(lengthPath))
        return;
    AccontMessage(PlistValue(description), messagePath);

    std::string index = "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>\n";
    PlistArray headLengths, pageLengths;
    for (const Layout::Group& g : layout.groups) {
        if (!g.name.empty())
            creatFolder(folder + "/" + g.name);
        if (!g.listed)
            continue;
        headLengths.emplace_back(textOf(*g.dict, "__text"));
        const std::string count = layout.oneGroup ? textOf(description, "p_pagecount") : std::to_string(g.pages.size());
        index += "\t<subdoc hdir=\"" + g.name + "/h.ebt\" size=\"" + textOf(*g.dict, "__text") + "\" pn=\"" + count +
                 "\" >\n";
        for (const PlistDict* p : g.pages) {
            const std::string n = textOf(*p, "_n");
            index += "\t\t<page\n\t\t\tp=\"" + n + "\"\n \t\t\tw=\"" + textOf(*p, "w") + "\"\n \t\t\th=\"" +
                     textOf(*p, "h") + "\"\n \t\t\tl=\"" + textOf(*p, "l") + "\"\n \t\t\tdir=\"" + g.name + "/" + n +
                     ".ebt\"\n\t\t/>\n";
            pageLengths.emplace_back(textOf(*p, "l"));
        }
        index += "\t</subdoc>\n";
    }
    index += "</doc>";
    AccontMessage(PlistValue(index), indexPath);
    AccontMessage(PlistValue(PlistDict{{"headFileLengthArray", std::move(headLengths)},
                                       {"pageFileLengthArray", std::move(pageLengths)}}),
                  lengthPath);
}

void FiledMessage::httpHeaderArray(const PlistDict& description, const std::string& filePath) {
    const std::string sourcePath = filePath + "/httpSource.plist", headPath = filePath + "/headStatus.plist",
                      pagePath = filePath + "/pageStatus.plist", sizePath = filePath + "/pageSize.plist";
    if (exists(sourcePath) && exists(headPath) && exists(pagePath) && exists(sizePath))
        return;
    if (!encoder_) {
        std::fprintf(stderr, "No text encoder for the page addresses of %s\n", filePath.c_str());
        return;
    }
    const Layout layout = layoutOf(description);
    if (const std::string bad = badName(layout); !bad.empty()) {
        std::fprintf(stderr, "Refusing the lists of %s: %s is no plain name\n", filePath.c_str(), bad.c_str());
        return;
    }
    const std::string host = textOf(description, "p_ebthost"), swf = textOf(description, "p_swf");

    PlistArray heads, headStatus, pages, pageStatus, sizes, ebtNumber;
    for (const Layout::Group& g : layout.groups) {
        if (!g.listed)
            continue;
        heads.emplace_back(pageAddress(host, g.name + "-0-" + textOf(*g.dict, "__text") + "-" + swf));
        headStatus.emplace_back(0);
    }
    long long lastGroup = 1;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const PlistDict& p = *layout.pages[i];
        const std::string e = textOf(p, "e");
        sizes.emplace_back(PlistDict{{"width", textOf(p, "w")}, {"height", textOf(p, "h")}, {"number", std::to_string(i)}});
        pages.emplace_back(pageAddress(host, e + "-" + textOf(p, "p") + "-" + textOf(p, "l") + "-" + swf));
        pageStatus.emplace_back(0);
        if (!layout.oneGroup && leadingInteger(e) != lastGroup) {
            lastGroup = leadingInteger(e);
            ebtNumber.emplace_back(textOf(p, "_n"));
        }
    }
    const long long count = leadingInteger(textOf(description, "p_pagecount"));
    ebtNumber.emplace_back(std::to_string(count == LLONG_MAX ? count : count + 1));

    AccontMessage(PlistValue(std::move(sizes)), sizePath);
    AccontMessage(PlistValue(std::move(pageStatus)), pagePath);
    AccontMessage(PlistValue(std::move(headStatus)), headPath);
    AccontMessage(PlistValue(PlistDict{{"head", std::move(heads)},
                                       {"page", std::move(pages)},
                                       {"ebtNumber", std::move(ebtNumber)}}),
                  sourcePath);
}

}  // namespace ybs
