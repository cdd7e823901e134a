// Service answers folded into a page that already has three records: any
// JSON, as an array or as an object of records, through both merge forms.
// Whatever comes, the page lists hold only the manager's records and the
// annotation file reads back with every record that should be in it.
#include "annotations/model/postil_operations.h"
#include "engine/annotation-file/ini_parser_tool.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using annotation_file::INIParserTool;
using annotation_file::INISectionModel;

namespace {

struct Page : annotations::PostilPageView {
    int number() const override { return 0; }
};

INISectionModel::Dictionary dictionary(const QJsonValue& value) {
    INISectionModel::Dictionary dic;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        dic[it.key().toStdString()] = it.value().toVariant().toString().toStdString();
    return dic;
}

const std::string& cacheRoot() {
    static const std::string root = [] {
        char pattern[] = "/tmp/fuzz_annotation_merge.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return root;
}

// The page's three known records: a two-line highlight, a note with a
// text and a rectangle.
std::shared_ptr<annotations::PostilOperations> knownPage() {
    std::filesystem::remove_all(cacheRoot() + "/321");
    auto ops = annotations::PostilOperations::create(INIParserTool::loadFileWithFileNumber("321", cacheRoot(), "web"), 2);
    Page page;
    ops->hightLightSelectRects({{10, 10, 100, 12}, {10, 30, 60, 12}}, page);
    ops->addNoteWithRects({{10, 60, 100, 12}}, "text", page);
    ops->rectangularPostilDrawingRect({200, 200, 50, 50}, page);
    return ops;
}

void check(annotations::PostilOperations& ops) {
    const auto& sections = ops.manager()->sections();
    std::size_t written = 0;
    for (const auto& r : sections)
        if (INIParserTool::meetsWriteCondition(*r))
            ++written;
    for (const auto& list : ops.underlines())
        for (const auto& r : list)
            if (std::find(sections.begin(), sections.end(), r) == sections.end())
                std::abort();
    const auto reloaded = INIParserTool::loadFileWithPath(ops.manager()->filePath());
    if (reloaded->sections().size() != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    annotation_file::PostilList list;
    std::map<std::string, INISectionModel::Dictionary> map;
    if (json.isArray()) {
        const QJsonArray array = json.array();
        for (qsizetype i = 0; i < array.size(); ++i) {
            list.push_back(dictionary(array.at(i)));
            map[std::to_string(i)] = list.back();
        }
    } else if (json.isObject()) {
        const QJsonObject object = json.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            list.push_back(dictionary(it.value()));
            map[it.key().toStdString()] = list.back();
        }
    } else {
        return 0;
    }
    for (int page : {0, 1}) {
        auto ops = knownPage();
        ops->synchronousPostils(list, page);
        check(*ops);
        ops = knownPage();
        ops->synchronousPostilsWithDicts(map, page);
        check(*ops);
    }
    return 0;
}
