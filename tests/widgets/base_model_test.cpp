/*
 * Checks how BaseModel fills a record from key and value pairs: the setter name made from a key,
 * the kinds of value each property takes, and keys renamed by a subclass. JSON cases pass through
 * fromJson into initContentWithDic, while typed values go to setAttributes directly. An expected
 * "unset" or 99 means that nothing was stored for that property.
 */
#include "widgets/base_model.h"

#include "tests/widgets/sample_record.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

using Record = SampleRecord;

// Renames the service's "name" to the property title.
class RenamedRecord : public Record {
public:
    // Starts from the inherited map and redirects only an entry that is there: remove gives the
    // number of entries taken out, so a map without "name" comes back unchanged.
    QMap<QString, QString> attributeMapDictionary(const QVariantMap& dic) const override {
        QMap<QString, QString> map = Record::attributeMapDictionary(dic);
        if (map.remove("name"))
            map.insert("name", "title");
        return map;
    }
};

// Text that does not parse yields an empty map, so a typo in a case looks like a record with
// nothing set.
Record fromJson(const char* json) {
    return BaseModel::initContentWithDic<Record>(QJsonDocument::fromJson(json).object().toVariantMap());
}

}  // namespace

TEST(BaseModel, SetterNames) {
    EXPECT_EQ(BaseModel::stringToSel("pageCount"), "setPageCount");
    EXPECT_EQ(BaseModel::stringToSel("p_code"), "setP_code");
    EXPECT_EQ(BaseModel::stringToSel("PageCount"), "setPageCount");
}

TEST(BaseModel, ValuesByKind) {
    struct Case {
        const char* json;
        QString title;
        quint64 pageCount;
    };
    // Null empties the title but leaves the count alone. 18446744073709551615 is beyond a signed
    // 64-bit integer, so Qt's JSON holds it as a double and the count stays 99; 4294967296 fits
    // and is stored.
    const Case cases[] = {
        {R"({"title": "a", "pageCount": 12})", "a", 12},
        // Keys match after upper-casing their first character only.
        {R"({"Title": "b", "PageCount": 3})", "b", 3},
        {R"({"TITLE": "c", "pagecount": 3})", "unset", 99},
        {R"({"title": null})", "", 99},
        {R"({"title": 12, "pageCount": 18446744073709551615})", "12", 99},
        {R"({"title": 1.5})", "1.5", 99},
        {R"({"title": true})", "1", 99},
        {R"({"pageCount": 4294967296})", "unset", 4294967296ull},
        // Values of the wrong kind are skipped, never stored.
        {R"({"title": ["x"], "pageCount": "12"})", "unset", 99},
        {R"({"title": {"x": 1}, "pageCount": null})", "unset", 99},
        {R"({"pageCount": -1})", "unset", 99},
        {R"({"pageCount": 2.5})", "unset", 99},
        {R"({"unknown": 1, "setTitle": "x"})", "unset", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Record r = fromJson(c.json);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.pageCount, c.pageCount);
    }
    EXPECT_EQ(fromJson(R"({"p_code": "X1"})").p_code, "X1");
    EXPECT_EQ(fromJson(R"({"P_code": "X2"})").p_code, "X2");
}

TEST(BaseModel, LargeIntegersFromTheDatabaseAndRenamedKeys) {
    Record r;
    // The same largest value is stored here because it arrives as a real quint64, not through
    // JSON.
    r.setAttributes({{"pageCount", QVariant::fromValue<quint64>(18446744073709551615ull)},
                     {"title", QVariant::fromValue<qlonglong>(-5)}});
    EXPECT_EQ(r.pageCount, 18446744073709551615ull);
    EXPECT_EQ(r.title, "-5");

    const auto renamed = BaseModel::initContentWithDic<RenamedRecord>({{"name", "n"}, {"pageCount", 1}});
    EXPECT_EQ(renamed.title, "n");
    EXPECT_EQ(renamed.pageCount, 1u);
}
