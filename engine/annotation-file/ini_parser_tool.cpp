/*
 * Moves annotation records between a manager's memory and its text file, and tells a process-wide
 * reporter about additions and removals. Loading streams the file through a parser into a new
 * manager. Adding a record appends it to the bytes now on disk, while deleting and saving rebuild
 * the whole text from memory. Both ways of writing leave out records that fail meetsWriteCondition
 * and finish in replaceFileAtomically. Reports go out only when syncTarget finds a document code
 * in the manager's path.
 */
#include "engine/annotation-file/ini_parser_tool.h"

#include "engine/annotation-file/atomic_file.h"
#include "engine/annotation-file/ini_text.h"
#include "engine/annotation-file/text_scan.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace annotation_file {
namespace {

// The slot starts out null and is made on first use, so it does not depend on the order in which
// static objects are set up. Callers test the pointer before using it.
std::shared_ptr<PostilReporter>& reporterSlot() {
    static std::shared_ptr<PostilReporter> reporter;
    return reporter;
}

// Written by length and without a format string, so a percent sign in a path is printed as it
// stands.
void printMessage(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The items of a list text, each split at single spaces (two spaces make an
// empty part, which reads 0).
template <typename Item, typename Make>
std::vector<Item> parseList(std::string_view text, std::size_t parts, Make make) {
    // Line breaks are removed, not turned into spaces, so a number split across two lines is
    // joined again. The views below point into this string, and `make` has to turn them into
    // values before it goes away.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            clean += c;
    std::vector<Item> out;
    std::string_view rest = clean;
    for (;;) {
        const std::size_t bar = rest.find('|');
        // Without a bar, substr takes all that is left, which is the last item. Stripping comes
        // before the split because the spaces around a bar would otherwise count as empty fields.
        std::string_view item = stripSpace(rest.substr(0, bar));
        std::vector<std::string_view> fields;
        for (;;) {
            const std::size_t space = item.find(' ');
            fields.push_back(item.substr(0, space));
            if (space == std::string_view::npos)
                break;
            item.remove_prefix(space + 1);
        }
        // Too few fields drop the item, and extra ones are ignored: as a point, "1  2" has the
        // fields "1", "" and "2" and reads as x 1, y 0. Empty text gives one empty field, fewer
        // than either caller asks for, so the list comes out empty.
        if (fields.size() >= parts)
            out.push_back(make(fields));
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
    }
    return out;
}

// Items joined by " | ", a negative x or y written as 0.
template <typename Item, typename Format>
std::string joinClamped(const std::vector<Item>& items, Format format) {
    std::string out;
    // Each item is a copy, so clamping leaves the caller's list alone. Only x and y are clamped; a
    // width or height keeps its value and sign.
    for (Item item : items) {
        if (item.x < 0)
            item.x = 0;
        if (item.y < 0)
            item.y = 0;
        if (!out.empty())
            out += " | ";
        out += format(item);
    }
    return out;
}

// Records that fail the condition are missing from the text but stay in the manager, so after a
// rewrite the file can hold fewer records than memory does.
std::string rewriteText(const INIParserManager& manager) {
    std::string text;
    for (const RecordPtr& record : manager.sections())
        if (record && INIParserTool::meetsWriteCondition(*record))
            text += formatRecord(*record) + "\n";
    return text;
}

// Builds the new file from memory alone, without reading the old one. That is why the unreadable
// flag must be tested before the write: a failed load leaves the manager empty, and its text would
// replace records that were never read. A manager without a path gives false with no message.
bool rewrite(INIParserManager& manager) {
    if (manager.filePath().empty())
        return false;
    if (manager.fileUnreadable()) {
        printMessage("annotation file: not rewriting " + manager.filePath() +
                     ", which could not be read when it was loaded\n");
        return false;
    }
    if (auto error = replaceFileAtomically(manager.filePath(), rewriteText(manager))) {
        printMessage("annotation file: " + *error + "\n");
        return false;
    }
    return true;
}

std::string annotationFilePath(const std::string& number, const std::string& cacheRoot) {
    return cacheRoot + "/" + number + "/" + kAnnotationFileName;
}

// The path stays empty, and the writing functions and syncTarget test for that, so such a manager
// neither touches the disk nor reports.
ManagerPtr pathlessManager(const std::string& number, const std::string& documentKind) {
    printMessage("annotation file: \"" + number + "\" cannot name a document folder; annotations stay in memory\n");
    auto manager = std::make_shared<INIParserManager>();
    manager->setDocumentKind(documentKind);
    return manager;
}

// The document's code, or "" after telling `back` that there is no answer
// (a file that is not an online document's asks nothing).
std::string targetOrNoAnswer(const INIParserManager& manager, const PostilListBlock& back) {
    // The callback may be empty. When there is no target it runs before this function returns, so
    // the caller must be ready for its null answer during the call.
    std::string target = INIParserTool::syncTarget(manager);
    if (target.empty() && back)
        back(nullptr);
    return target;
}

}  // namespace

void INIParserTool::setReporter(std::shared_ptr<PostilReporter> reporter) {
    reporterSlot() = std::move(reporter);
}

const std::shared_ptr<PostilReporter>& INIParserTool::reporter() {
    return reporterSlot();
}

bool INIParserTool::isValidDocumentNumber(std::string_view number) {
    // A NUL would cut the path short where c_str() is passed to lstat and open, and a slash or
    // ".." would lead to another folder.
    return !number.empty() && number != "." && number != ".." &&
           number.find('/') == std::string_view::npos && number.find('\0') == std::string_view::npos;
}

ManagerPtr INIParserTool::loadFileWithFileNumber(const std::string& number, const std::string& cacheRoot,
                                                 const std::string& documentKind) {
    if (!isValidDocumentNumber(number) || cacheRoot.empty())
        return pathlessManager(number, documentKind);
    const std::string folder = cacheRoot + "/" + number;
    std::error_code ec;
    // Failures are not examined here: without the folder the open below fails too, and the caller
    // gets an empty manager bound to the path. The error_code overloads keep these calls from
    // throwing filesystem errors.
    if (!std::filesystem::is_directory(folder, ec))
        std::filesystem::create_directories(folder, ec);
    const std::string path = annotationFilePath(number, cacheRoot);
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link whose target is gone counts as present and
    // goes to the loader instead of being created anew.
    if (::lstat(path.c_str(), &st) != 0) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return createFileWithFileNumber(number, cacheRoot, documentKind);
        ::close(fd);
    }
    return loadFileWithPath(path, documentKind);
}

ManagerPtr INIParserTool::createFileWithFileNumber(const std::string& number, const std::string& cacheRoot,
                                                   const std::string& documentKind) {
    if (!isValidDocumentNumber(number) || cacheRoot.empty())
        return pathlessManager(number, documentKind);
    // The unreadable flag stays false, so a later add or save may still try to create the file.
    auto manager = std::make_shared<INIParserManager>();
    manager->setFilePath(annotationFilePath(number, cacheRoot));
    manager->setDocumentKind(documentKind);
    return manager;
}

ManagerPtr INIParserTool::loadFileWithPath(const std::string& path, const std::string& documentKind) {
    auto manager = std::make_shared<INIParserManager>();
    manager->setFilePath(path);
    manager->setDocumentKind(documentKind);
    // Parsed as it is read: a large file never sits in memory twice. A pass
    // that is read again starts afresh, and only the last one's messages are
    // printed.
    std::optional<AnnotationTextReader> reader;
    std::vector<std::string> messages;
    const ReadOutcome file = readFileInPieces(
        path,
        [&](std::uint64_t) {
            // This runs before the first piece of each pass, so the reader exists by the time feed
            // is called. Replacing it discards the half-read records of a pass that was given up.
            messages.clear();
            reader.emplace(path, [&messages](std::string_view m) { messages.emplace_back(m); });
        },
        [&](std::string_view piece) { reader->feed(piece); });
    // After a failure the reader may hold part of a file; it is never finished, so none of those
    // records reach the manager.
    if (file.status != ReadStatus::Ok) {
        printMessage("iniparser: cannot open " + path + "\n");
        if (file.status == ReadStatus::Unreadable)
            printMessage("annotation file: cannot read " + path + " (" + file.error + "); it is left as it is\n");
        // A missing file leaves the flag false, so the first save can create it; only an
        // unreadable one blocks rewrites.
        manager->setFileUnreadable(file.status == ReadStatus::Unreadable);
        return manager;
    }
    // finish() comes before the printing loop, so a message it adds is printed too.
    PageList sections = reader->finish();
    for (const std::string& m : messages)
        printMessage(m);
    manager->setSections(std::move(sections));
    return manager;
}

bool INIParserTool::addSection(const RecordPtr& record, INIParserManager& manager, bool isSynchronous) {
    if (!record)
        return false;
    // Added to memory first, so the record is kept there whatever happens to the file. Adding the
    // same record twice lists it twice.
    manager.sections().push_back(record);
    // Nothing was due to be written, which counts as success. The early return also skips the
    // report, even when isSynchronous is set.
    if (!meetsWriteCondition(*record))
        return true;

    bool written = false;
    if (!manager.filePath().empty()) {
        FileBytes old = readWholeFile(manager.filePath());
        if (old.status == ReadStatus::Unreadable) {
            // Replacing it would lose whatever the file holds; the record
            // stays in memory only.
            printMessage("annotation file: cannot read " + manager.filePath() + " (" + old.error +
                         "); the annotation is not saved\n");
        } else {
            // A missing file has no bytes, so the text starts with this record. Appending to the
            // bytes just read keeps what other programs wrote since loading, and it works even
            // with the unreadable flag set, as long as the file can be read now.
            std::string text = std::move(old.bytes);
            text += formatRecord(*record);
            text += "\n\n";
            if (auto error = replaceFileAtomically(manager.filePath(), text))
                printMessage("annotation file: " + *error + "\n");
            else
                written = true;
        }
    }
    // The report does not depend on the write: it goes out even if saving failed, and the return
    // value speaks only for the file.
    if (isSynchronous) {
        const std::string target = syncTarget(manager);
        if (!target.empty() && reporter())
            reporter()->reportAdd(*record, target);
    }
    return written;
}

bool INIParserTool::delectSection(const RecordPtr& record, INIParserManager& manager) {
    if (!record)
        return false;
    auto& sections = manager.sections();
    // Pointers are compared, so a copy with the same contents is not found, and only the first
    // match is removed. A record that is not in the list is still reported and the file still
    // rewritten.
    auto it = std::find(sections.begin(), sections.end(), record);
    if (it != sections.end())
        sections.erase(it);
    // Reported before the rewrite and before the caller gives the record a
    // new id, so the service removes the id it knows.
    const std::string target = syncTarget(manager);
    if (!target.empty() && reporter())
        reporter()->reportDelete(*record, target);
    // False concerns the file only; the record stays removed from memory.
    return rewrite(manager);
}

bool INIParserTool::saveFileWithManager(INIParserManager& manager) {
    return rewrite(manager);
}

// Changes memory only: saveFileWithManager has to be called to write it, and page lists made
// earlier still hold the old record.
void INIParserTool::changeSection(const RecordPtr& record, std::size_t index, INIParserManager& manager) {
    if (record && index < manager.sections().size())
        manager.sections()[index] = record;
}

std::vector<PageList> INIParserTool::getPageArrayWithNumber(long long pageCount, const INIParserManager& manager) {
    // A negative count gives no pages, which also keeps the cast to an unsigned size from
    // wrapping.
    std::vector<PageList> pages(pageCount > 0 ? static_cast<std::size_t>(pageCount) : 0);
    for (const RecordPtr& record : manager.sections()) {
        if (!record || !isRecordKind(record->sectionName()))
            continue;
        // Pages count from 0: with pageCount 3, "2" is the last page and "3" is left out. A
        // missing or non-numeric page is skipped too. The lists share the manager's records, so
        // editing one through a list changes it in both.
        auto page = readLeadingInteger(record->value("page"));
        if (page && *page >= 0 && *page < pageCount)
            pages[static_cast<std::size_t>(*page)].push_back(record);
    }
    return pages;
}

std::vector<Rect> INIParserTool::rectsWithString(std::string_view text) {
    // Indexing up to f[3] is valid because parseList calls this only with at least four fields.
    // "10 20 30 40 | 5 6 7" therefore gives one rectangle.
    return parseList<Rect>(text, 4, [](const std::vector<std::string_view>& f) {
        return Rect{readSingle(f[0]), readSingle(f[1]), readSingle(f[2]), readSingle(f[3])};
    });
}

std::vector<Point> INIParserTool::pointsWithString(std::string_view text) {
    return parseList<Point>(text, 2, [](const std::vector<std::string_view>& f) {
        return Point{readSingle(f[0]), readSingle(f[1])};
    });
}

std::string INIParserTool::stringWithRects(const std::vector<Rect>& rects) {
    // A rectangle -3 4 10 2 is written as "0.000000 4.000000 10.000000 2.000000".
    return joinClamped(rects, [](const Rect& r) { return formatRect(r); });
}

std::string INIParserTool::stringWithPoints(const std::vector<Point>& points) {
    return joinClamped(points, [](const Point& p) { return formatPoint(p); });
}

void INIParserTool::klv_sectionsFromPage(int page, const INIParserManager& manager, const PostilListBlock& back) {
    const std::string target = targetOrNoAnswer(manager, back);
    if (!target.empty() && reporter())
        reporter()->askAnnotations(target);
}

void INIParserTool::sectionsFromPage(int page, const INIParserManager& manager, const PostilListBlock& back) {
    const std::string target = targetOrNoAnswer(manager, back);
    if (!target.empty() && reporter())
        reporter()->askPageAnnotations(target, page, back);
}

std::string INIParserTool::syncTarget(const INIParserManager& manager) {
    if (manager.documentKind() == "local" || manager.filePath().empty())
        return {};
    // For "/cache/123/docSrc.xml.xdm" this takes "123". The name is returned as it stands, with
    // any sign it has.
    std::string folder = std::filesystem::path(manager.filePath()).parent_path().filename().string();
    return isPureInt(folder) ? folder : std::string();
}

bool INIParserTool::meetsWriteCondition(const INISectionModel& record) {
    if (record.sectionName() == kNoKind)
        return false;
    // Only the first rectangle decides: "0 0 0 0 | 1 1 5 5" is not written. Neither is a record
    // still holding the default "maxrect" of zeros.
    auto rects = rectsWithString(record.value("maxrect"));
    return !rects.empty() && hasArea(rects.front());
}

// No number is computed, so a code too long for 64 bits still passes. A sign alone does not.
bool INIParserTool::isPureInt(std::string_view text) {
    text = stripSpace(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace annotation_file
