#pragma once
// The annotation file store: loads a document's annotation file
// "docSrc.xml.xdm" into a manager, appends a record, rewrites the file after
// a deletion, splits the records into per-page lists, converts rectangle and
// point lists to and from text, and tells the service about changes to an
// online document's annotations through the installed PostilReporter.
//
// Main thread only. Failures to write are printed on stderr and returned;
// the records in memory stay as they are.

#include "engine/annotation-file/geometry.h"
#include "engine/annotation-file/ini_parser_manager.h"
#include "engine/annotation-file/postil_reporter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace annotation_file {

inline constexpr const char* kAnnotationFileName = "docSrc.xml.xdm";

class INIParserTool {
public:
    INIParserTool() = delete;

    // The service side; null (the default) sends nothing.
    static void setReporter(std::shared_ptr<PostilReporter> reporter);
    static const std::shared_ptr<PostilReporter>& reporter();

    // A document number names one folder inside the cache root: it is not
    // empty, not "." or "..", and holds no "/" or NUL. Codes can come from
    // links, so anything else is refused rather than followed out of the
    // cache root.
    static bool isValidDocumentNumber(std::string_view number);

    // "<cacheRoot>/<number>/docSrc.xml.xdm": makes the folder and an empty
    // file when missing and loads it; when the file can be neither found nor
    // made, an empty manager bound to that path. An invalid number gives an
    // empty manager without a path (records stay in memory) and a message.
    static ManagerPtr loadFileWithFileNumber(const std::string& number, const std::string& cacheRoot,
                                             const std::string& documentKind);
    // An empty manager bound to the number's annotation file; makes nothing.
    static ManagerPtr createFileWithFileNumber(const std::string& number, const std::string& cacheRoot,
                                               const std::string& documentKind);
    // The records of the file at `path`. A file that cannot be opened gives
    // "iniparser: cannot open <path>" and an empty manager; when something
    // unreadable is there, the manager also refuses to rewrite it.
    static ManagerPtr loadFileWithPath(const std::string& path, const std::string& documentKind = {});

    // Appends the record to the manager and, when it covers an area, to the
    // file (the old bytes are kept as they are); reports it when
    // `isSynchronous` and the file is an online document's. False when the
    // record should be in the file but could not be written.
    static bool addSection(const RecordPtr& record, INIParserManager& manager, bool isSynchronous);
    // Removes the record (by identity), reports the removal for an online
    // document (also of a record that was never written) and rewrites the
    // file from the remaining records. False when the rewrite failed or was
    // refused.
    static bool delectSection(const RecordPtr& record, INIParserManager& manager);
    // Rewrites the file from the manager's records; reports nothing.
    static bool saveFileWithManager(INIParserManager& manager);
    // Replaces the record at `index` (nothing when out of range).
    static void changeSection(const RecordPtr& record, std::size_t index, INIParserManager& manager);

    // One list per page (index = page), each in file order, of the records of
    // the ten kinds whose "page" reads as an integer in 0..pageCount-1.
    static std::vector<PageList> getPageArrayWithNumber(long long pageCount, const INIParserManager& manager);

    // "x y w h | x y w h", "x y | x y": items of fewer numbers are skipped,
    // a part that is not a number reads 0, CR and LF are ignored.
    static std::vector<Rect> rectsWithString(std::string_view text);
    static std::vector<Point> pointsWithString(std::string_view text);
    // The text forms, negative x and y written as 0.
    static std::string stringWithRects(const std::vector<Rect>& rects);
    static std::string stringWithPoints(const std::vector<Point>& points);

    // Asks the annotation endpoint for the document's annotations. Not an
    // online document: `back` gets null at once and nothing is sent.
    // Otherwise the question goes out and `back` is never called.
    static void klv_sectionsFromPage(int page, const INIParserManager& manager, const PostilListBlock& back);
    // The same question to the client API for one page; `back` gets the
    // answer's records (null when not an online document).
    static void sectionsFromPage(int page, const INIParserManager& manager, const PostilListBlock& back);

    // The document code the file reports under: the name of the folder that
    // holds it when that is an integer and the document is not "local";
    // empty otherwise (nothing is reported).
    static std::string syncTarget(const INIParserManager& manager);
    // Written only with a kind and a "maxrect" whose first rectangle has
    // both sides other than 0.
    static bool meetsWriteCondition(const INISectionModel& record);
    // One decimal integer, a sign allowed, white space around it allowed.
    static bool isPureInt(std::string_view text);
};

}  // namespace annotation_file
