#include "engine/annotation-file/ini_text.h"
#include "engine/annotation-file/text_scan.h"

#include <optional>

namespace annotation_file {
namespace {

// Only ASCII letters fold, whatever the process locale: kinds and keys are
// ASCII and UTF-8 bytes must pass untouched.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string canonicalKind(std::string_view name) {
    for (const char* kind : kRecordKinds)
        if (equalIgnoringCase(kind, name))
            return kind;
    return lowered(name);
}

// Where an unquoted value's inline comment starts (find_first_of would
// search the two-character set once per byte of the value).
std::size_t commentStart(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == ';' || s[i] == '#')
            return i;
    return std::string_view::npos;
}

// The text inside double quotes, up to the first unescaped quote (or the end
// of the line, as before when the closing quote is missing).
std::string decodeQuoted(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            break;
        if (c == '\\' && i + 1 < s.size()) {
            char next = s[i + 1];
            if (next == '\\' || next == '"') {
                out += next;
                ++i;
                continue;
            }
            if (next == 'n' || next == 'r') {
                out += next == 'n' ? '\n' : '\r';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

struct KeyLine {
    std::string key;
    std::string value;
};

// A stripped, non-comment line that is not a section: its key and value, or
// nothing when it fits no rule (no "=", or "=" first).
std::optional<KeyLine> decodeKeyLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return std::nullopt;
    KeyLine out;
    out.key = lowered(stripSpace(line.substr(0, eq)));
    std::string_view rest = line.substr(eq + 1);
    while (!rest.empty() && isTextSpace(rest.front()))
        rest.remove_prefix(1);

    if (rest.size() > 1 && rest[0] == '"' && rest[1] != '"') {
        // Quoted values keep their edge white space: that is what quoting
        // them is for.
        out.value = decodeQuoted(rest.substr(1));
        return out;
    }
    std::string_view value;
    if (rest.size() > 1 && rest[0] == '\'' && rest[1] != '\'') {
        value = rest.substr(1);
        value = value.substr(0, value.find('\''));
    } else if (!rest.empty() && rest[0] != ';' && rest[0] != '#') {
        // An unquoted value ends at an inline comment.
        value = rest.substr(0, commentStart(rest));
    } else {
        // Nothing, or a value that starts like a comment ("#FF6565"): the
        // whole rest.
        value = rest;
    }
    value = stripSpace(value);
    if (value == "\"\"" || value == "''")
        value = {};
    out.value = std::string(value);
    return out;
}

// Every default but the id of a kind's record, made once per kind: copying
// a ready map is what keeps loading a large file cheap.
const INISectionModel::Dictionary& defaultsOf(const std::string& kind) {
    static const auto table = [] {
        std::map<std::string, INISectionModel::Dictionary> byKind;
        for (const char* k : kRecordKinds)
            byKind[k] = INISectionModel::initContentWithDic({{"type", k}, {"id", ""}})->dictionary();
        byKind[""] = INISectionModel::initContentWithDic({{"type", ""}, {"id", ""}})->dictionary();
        return byKind;
    }();
    auto it = table.find(kind);
    return it != table.end() ? it->second : table.at("");
}

}  // namespace

AnnotationTextReader::AnnotationTextReader(std::string path, MessageSink messages)
    : path_(std::move(path)), messages_(std::move(messages)) {}

// The record a section line opens gets its id drawn only when the file gives
// none, so loading a big file does not run the process's id clock ahead.
void AnnotationTextReader::closeRecord() {
    if (!open_)
        return;
    if (!openHasId_)
        open_->setValue("id", newRecordId());
    records_.push_back(std::move(open_));
    open_ = nullptr;
    openHasId_ = false;
}

void AnnotationTextReader::handle(std::string_view text) {
    text = stripSpace(text);
    if (text.empty() || text[0] == '#' || text[0] == ';')
        return;
    if (text.front() == '[' && text.back() == ']') {
        std::string_view name = text.substr(1);
        name = name.substr(0, name.find(']'));
        closeRecord();
        std::string kind = canonicalKind(stripSpace(name));
        if (kind != kNoKind) {
            open_ = std::make_shared<INISectionModel>();
            open_->setDictionary(defaultsOf(kind));
            open_->setSectionName(std::move(kind));
        }
        return;
    }
    if (auto kv = decodeKeyLine(text)) {
        // Keys before the first section, or in a "none" record, go nowhere.
        if (open_) {
            openHasId_ = openHasId_ || kv->key == "id";
            auto& values = open_->dictionary();
            auto it = values.find(kv->key);
            if (it != values.end())
                it->second = std::move(kv->value);
            else
                values.emplace(std::move(kv->key), std::move(kv->value));
        }
        return;
    }
    if (messages_) {
        messages_("iniparser: syntax error in " + path_ + " (" + std::to_string(lineNumber_) + "):\n");
        messages_("-> " + std::string(text) + "\n");
    }
}

// One line of the file as it stands there, with its LF (the last line may
// have none).
void AnnotationTextReader::physicalLine(std::string_view physical) {
    ++lineNumber_;
    if (!joining_ && physical == "\n")
        return;
    std::string_view text = physical;
    if (joining_) {
        line_.append(physical);
        text = line_;
    }
    while (!text.empty() && isTextSpace(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '\\') {
        // A trailing backslash joins the next physical line in its place.
        text.remove_suffix(1);
        if (joining_)
            line_.resize(text.size());  // text is a prefix of line_
        else
            line_.assign(text.data(), text.size());
        joining_ = true;
        return;
    }
    joining_ = false;
    handle(text);
    line_.clear();
}

void AnnotationTextReader::feed(std::string_view piece) {
    while (!piece.empty()) {
        const std::size_t lf = piece.find('\n');
        if (lf == std::string_view::npos) {
            carried_.append(piece);
            return;
        }
        const std::string_view physical = piece.substr(0, lf + 1);
        piece.remove_prefix(lf + 1);
        if (carried_.empty()) {
            physicalLine(physical);
        } else {
            carried_.append(physical);
            physicalLine(carried_);
            carried_.clear();
        }
    }
}

PageList AnnotationTextReader::finish() {
    if (!carried_.empty()) {
        physicalLine(carried_);
        carried_.clear();
    }
    // A file that ends inside a joined line: what was read is still a line.
    if (joining_) {
        joining_ = false;
        handle(line_);
        line_.clear();
    }
    closeRecord();
    return std::move(records_);
}

PageList parseAnnotationText(std::string_view bytes, const std::string& path, const MessageSink& messages) {
    AnnotationTextReader reader(path, messages);
    reader.feed(bytes);
    return reader.finish();
}

std::string encodeValue(std::string_view value) {
    bool plain = value.find('\n') == std::string_view::npos;
    if (plain) {
        std::string line = "k = ";
        line.append(value);
        std::string_view text = stripSpace(line);
        // A line ending in a backslash would swallow the next key line.
        if (!text.empty() && text.back() == '\\')
            plain = false;
        else {
            auto back = decodeKeyLine(text);
            plain = back && back->key == "k" && back->value == value;
        }
    }
    if (plain)
        return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string formatRecord(const INISectionModel& record) {
    std::string out = "[" + record.sectionName() + "]\n";
    for (const char* key : kRecordKeys) {
        out += key;
        out += " = ";
        out += encodeValue(record.value(key));
        out += '\n';
    }
    return out;
}

}  // namespace annotation_file
