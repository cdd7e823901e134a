// bench_annotation_file fixture <file> <records>: writes an annotation file
//                                 of that many records, as appends leave it.
// bench_annotation_file load <file>:   reads it into a manager.
// bench_annotation_file append <file>: appends one record (read, write the
//                                 whole file to a temporary one, sync, rename).
#include "engine/annotation-file/ini_parser_tool.h"
#include "engine/annotation-file/ini_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace annotation_file;

namespace {

RecordPtr sample(int i) {
    const std::string y = std::to_string(10 + i % 700);
    return INISectionModel::initContentWithDic({{"type", kRecordKinds[i % 10]},
                                                {"id", std::to_string(1700000000000LL + i)},
                                                {"page", std::to_string(i % 300)},
                                                {"rect", "72.000000 " + y + ".000000 300.000000 12.000000 | 72.000000 " +
                                                             y + ".500000 120.000000 12.000000"},
                                                {"maxrect", "72.000000 " + y + ".000000 300.000000 24.500000"},
                                                {"postiltext", i % 10 == 4 ? "a note; with \"quotes\"\nand two lines" : ""},
                                                {"selectcontent", "selected text of the page"}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string mode = argv[1], path = argv[2];
    if (mode == "fixture" && argc > 3) {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0, n = std::atoi(argv[3]); i < n; ++i)
            out << formatRecord(*sample(i)) << "\n\n";
        return out ? 0 : 1;
    }
    if (mode == "load") {
        ManagerPtr manager = INIParserTool::loadFileWithPath(path);
        std::printf("%zu\n", manager->sections().size());
        std::fflush(stdout);
        // What a document's opening waits for ends here; the records would
        // live as long as its tab, so their teardown is not part of it.
        std::_Exit(manager->sections().empty() ? 1 : 0);
    }
    if (mode == "append") {
        INIParserManager manager;
        manager.setFilePath(path);
        return INIParserTool::addSection(sample(7), manager, false) ? 0 : 1;
    }
    return 2;
}
