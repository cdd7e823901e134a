// Listing records: reading and writing back keeps every value as it came,
// the sort orders of the page, and the reading-history list.
#include "clouddisk/disk_listing.h"
#include "service/store/records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace clouddisk;

namespace {

QJsonObject parsed(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

QStringList namesOf(const DiskAllModel& model) {
    QStringList names;
    for (const DiskModel& item : model.infos)
        names << textOfListingValue(item.name);
    return names;
}

}  // namespace

TEST(DiskListing, ValuesGoBackAsTheyCame) {
    const QByteArray reply =
        R"({"name":"root","parent_id":0,"info":[)"
        R"({"id":1234567890123456789,"name":"a","type":"2","size":12,"p_code":null,"create_time":"1700000000"},)"
        R"({"id":"7","name":"b","type":1,"extra":"x"}]})";
    const DiskAllModel model = jsonStringToDiskAllModel(reply);
    ASSERT_EQ(model.infos.size(), 2);
    const QByteArray written = diskAllModelToJSONString(model);
    // The 19-digit id is written as the same integer, not through a double.
    EXPECT_TRUE(written.contains("\"id\":1234567890123456789")) << written.toStdString();

    const QJsonObject out = parsed(written);
    EXPECT_EQ(out.value("name"), QJsonValue("root"));
    EXPECT_EQ(out.value("parent_id"), QJsonValue(0));
    // Folder values the reply lacked stay out.
    EXPECT_FALSE(out.contains("time"));
    EXPECT_FALSE(out.contains("idList"));
    const QJsonObject first = out.value("info").toArray().at(0).toObject();
    const QJsonObject second = out.value("info").toArray().at(1).toObject();
    EXPECT_EQ(first.size(), 15);
    EXPECT_EQ(first.value("size"), QJsonValue(12));      // a number stays a number
    EXPECT_TRUE(first.value("p_code").isNull());          // null stays null
    EXPECT_EQ(first.value("create_time"), QJsonValue("1700000000"));
    EXPECT_EQ(second.value("id"), QJsonValue("7"));      // a text stays a text
    EXPECT_EQ(second.value("type"), QJsonValue(1));
    EXPECT_TRUE(second.value("format").isNull());          // missing members are null
    EXPECT_FALSE(second.contains("extra"));                // unknown ones are not written
}

TEST(DiskListing, UnreadableRepliesGiveAnEmptyListing) {
    for (const QByteArray& reply : {QByteArray(), QByteArray("not json"), QByteArray("[1,2]"), QByteArray("\"x\""),
                                    QByteArray(R"({"info":{"id":1}})"), QByteArray(R"({"info":"x"})"),
                                    QByteArray(R"({"info":[1,"a",null]})"), QByteArray(R"({"info":[]})")}) {
        const DiskAllModel model = jsonStringToDiskAllModel(reply);
        EXPECT_TRUE(model.infos.isEmpty()) << reply.toStdString();
        if (!reply.startsWith('{'))
            EXPECT_EQ(diskAllModelToJSONString(model), QByteArray(R"({"info":[]})")) << reply.toStdString();
    }
}

TEST(DiskListing, SortCodes) {
    // A folder and three documents: names, times and sizes in different orders.
    const QByteArray reply = R"({"info":[)"
                             R"({"name":"c","type":"2","create_time":"300","size":"5"},)"
                             R"({"name":"b","type":"1","create_time":"100","size":"900"},)"
                             R"({"name":"a","type":"2","create_time":"200","size":20},)"
                             R"({"name":"d","type":2,"create_time":400,"size":"x"}]})";
    struct Case {
        const char* code;
        QStringList order;
    };
    const Case cases[] = {
        {"1", {"b", "a", "c", "d"}},  // folders first, then names ascending
        {"2", {"b", "d", "c", "a"}},
        {"3", {"b", "a", "c", "d"}},
        {"4", {"b", "d", "c", "a"}},
        {"5", {"b", "d", "c", "a"}},  // "x" counts 0; text "5" < number 20
        {"6", {"b", "a", "c", "d"}},
        {"0", {"b", "d", "c", "a"}},
        {"", {"b", "d", "c", "a"}},   // anything else: newest first
        {"9", {"b", "d", "c", "a"}},
    };
    for (const Case& c : cases) {
        DiskAllModel model = jsonStringToDiskAllModel(reply);
        model.sortArrWithSortType(QString::fromLatin1(c.code));
        EXPECT_EQ(namesOf(model), c.order) << "code " << c.code;
    }
}

TEST(DiskListing, NamesCompareByCodeUnitsAndEqualItemsKeepTheirOrder) {
    DiskAllModel model = jsonStringToDiskAllModel(
        R"({"info":[{"name":"中文","type":"2","id":1},{"name":"abc","type":"2","id":2},)"
        R"({"name":"Abc","type":"2","id":3},{"name":"abc","type":"2","id":4}]})");
    model.sortArrWithSortType("1");
    EXPECT_EQ(namesOf(model), (QStringList{"Abc", "abc", "abc", "中文"}));
    EXPECT_EQ(textOfListingValue(model.infos[1].fileId), "2");
    EXPECT_EQ(textOfListingValue(model.infos[2].fileId), "4");
    model.sortArrWithSortType("2");
    EXPECT_EQ(namesOf(model), (QStringList{"中文", "abc", "abc", "Abc"}));
    EXPECT_EQ(textOfListingValue(model.infos[1].fileId), "2");  // still in reply order
}

TEST(DiskListing, LenientIntegers) {
    struct Case {
        QJsonValue value;
        qint64 expected;
    };
    const Case cases[] = {
        {QJsonValue("12abc"), 12},
        {QJsonValue("x"), 0},
        {QJsonValue(""), 0},
        {QJsonValue(" -7"), -7},
        {QJsonValue("+8"), 8},
        {QJsonValue(12), 12},
        {QJsonValue(12.9), 12},
        {QJsonValue(-12.9), -12},
        {QJsonValue("99999999999999999999"), std::numeric_limits<qint64>::max()},
        {QJsonValue("-99999999999999999999"), std::numeric_limits<qint64>::min()},
        {QJsonValue(1e30), std::numeric_limits<qint64>::max()},
        {QJsonValue(true), 0},
        {QJsonValue(QJsonValue::Null), 0},
        {QJsonValue(QJsonArray{1}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerOfListingValue(c.value), c.expected) << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    EXPECT_EQ(integerOfListingValue(std::nullopt), 0);
    // A number and digit text of the same value compare equal.
    EXPECT_EQ(integerOfListingValue(QJsonValue(1700000000)), integerOfListingValue(QJsonValue("1700000000")));
}

TEST(ReadingHistory, NewestFirstWithTheMembersThePageReads) {
    std::vector<service::store::HistoryFileModel> records;
    for (int i = 0; i < 25; ++i) {
        service::store::HistoryFileModel r;
        r.fileId = "code" + std::to_string(i);
        r.type = "web";
        r.fileName = "doc " + std::to_string(i);
        r.fileRealPath = "/tmp/" + std::to_string(i);
        r.createTime = std::to_string(1000 + (i * 7) % 25);  // shuffled times
        records.push_back(r);
    }
    records[3].createTime = "1010abc";  // lenient like the listing
    auto sorted = sortArrWithHistoryFileArr(records);
    ASSERT_EQ(sorted.size(), 25u);
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(integerOfListingValue(QJsonValue(QString::fromStdString(sorted[i - 1].createTime))),
                  integerOfListingValue(QJsonValue(QString::fromStdString(sorted[i].createTime))));
    sorted.resize(kHistoryListLimit);

    const QJsonObject out = parsed(historyJson(sorted));
    EXPECT_EQ(out.value("file_count"), QJsonValue("18"));
    EXPECT_EQ(out.value("task_name"), QJsonValue("task_recent_read"));
    const QJsonObject first = out.value("file_list").toArray().at(0).toObject();
    const QJsonObject expected{{"doc_title", QString::fromStdString(sorted[0].fileName)},
                               {"doc_type", "web"},
                               {"is_upload", true},
                               {"is_exist_local", true},
                               {"id", QString::fromStdString(sorted[0].fileId)},
                               {"file_path", QString::fromStdString(sorted[0].fileId)},
                               {"sCode", " "},
                               {"thumb_path", QString::fromStdString(sorted[0].fileRealPath)},
                               {"url", false},
                               {"isPinned", true}};
    EXPECT_EQ(first, expected);

    EXPECT_EQ(parsed(historyJson({})), (QJsonObject{{"file_count", "0"}, {"task_name", "task_recent_read"},
                                                    {"file_list", QJsonArray()}}));
}
