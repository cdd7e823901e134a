// Annotation files are hand-edited, old or foreign: any bytes must load
// without a crash, whatever loaded must write and read back the same, any
// value written must read back whole, and the list texts of the overlay must
// parse.
#include "engine/annotation-file/ini_parser_tool.h"
#include "engine/annotation-file/ini_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace annotation_file;

namespace {

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool sameWrittenValues(const INISectionModel& a, const INISectionModel& b) {
    if (a.sectionName() != b.sectionName())
        return false;
    for (const char* key : kRecordKeys)
        if (a.value(key) != b.value(key))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The file as it is, then as the store would write it again.
    const PageList loaded = parseAnnotationText(bytes, "fuzz", nullptr);
    std::string rewritten;
    for (const RecordPtr& record : loaded)
        rewritten += formatRecord(*record) + "\n";
    const PageList again = parseAnnotationText(rewritten, "fuzz", nullptr);
    require(again.size() == loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        require(sameWrittenValues(*loaded[i], *again[i]));

    // Fed in pieces, as a file is read: the same records. Ids drawn for
    // records without one differ between two readings.
    {
        const std::size_t piece = size > 0 ? 1 + data[0] % 61 : 1;
        AnnotationTextReader reader("fuzz", nullptr);
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            reader.feed(std::string_view(bytes).substr(at, piece));
        const PageList pieces = reader.finish();
        require(pieces.size() == loaded.size());
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            auto a = loaded[i]->dictionary(), b = pieces[i]->dictionary();
            a.erase("id");
            b.erase("id");
            require(loaded[i]->sectionName() == pieces[i]->sectionName() && a == b);
        }
    }

    // The bytes as every value of a record.
    RecordPtr record = INISectionModel::initContentWithDic({{"type", "notepostil"}});
    for (const char* key : kRecordKeys)
        record->setValue(key, bytes);
    const PageList back = parseAnnotationText(formatRecord(*record), "fuzz", nullptr);
    require(back.size() == 1 && sameWrittenValues(*record, *back[0]));

    // The list texts: what they give writes as as many items again.
    const auto rects = INIParserTool::rectsWithString(bytes);
    require(INIParserTool::rectsWithString(INIParserTool::stringWithRects(rects)).size() == rects.size());
    const auto points = INIParserTool::pointsWithString(bytes);
    require(INIParserTool::pointsWithString(INIParserTool::stringWithPoints(points)).size() == points.size());
    return 0;
}
