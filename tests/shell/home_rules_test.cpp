// The home tab's rules: suggestion answers, tag escaping and addresses,
// history order and offsets, collection rows and the preferences values.
#include "shell/home_rules.h"

#include "service/doc_base64.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace shell;
using service::store::CollectionFileModel;
using service::store::HistoryFileModel;

namespace {

const QString kSite = QStringLiteral("http://www.site.com");

QByteArray results(int n) {
    QByteArray body = "[";
    for (int i = 1; i <= n; ++i)
        body += (i > 1 ? "," : "") + QByteArray(R"({"title":"t)") + QByteArray::number(i) +
                R"(","docformat":"pdf","pagecount":3,"p_code":"c)" + QByteArray::number(i) + "\"}";
    return body + "]";
}

TEST(SearchAnswer, RowsAndShapes) {
    struct Case {
        const char* what;
        QByteArray body;
        int rows;
    } cases[] = {
        {"twelve results", results(12), 10},
        {"three results", results(3), 4},
        {"not JSON", "<html>busy</html>", 1},
        {"an object", R"({"title":"x"})", 1},
        {"empty", "", 1},
        {"non-objects skipped", R"([1,"a",null,[2],{"title":"x"},true])", 2},
        {"twelve non-objects then objects", "[1,2,3,4,5,6,7,8,9,10,11,12," + results(12).mid(1), 10},
    };
    for (const Case& c : cases) {
        const auto rows = searchRowsFromAnswer(c.body, QStringLiteral("typed"));
        ASSERT_EQ(int(rows.size()), c.rows) << c.what;
        EXPECT_EQ(rows[0].name, QStringLiteral("typed")) << c.what;
        EXPECT_EQ(rows[0].imagename, QStringLiteral("icon_search_normal.png")) << c.what;
    }
    const auto rows = searchRowsFromAnswer(results(12), QStringLiteral("q"));
    EXPECT_EQ(rows[1].name, QStringLiteral("t1 (3页)"));
    EXPECT_EQ(rows[9].p_code, QStringLiteral("c9"));
}

TEST(SearchAnswer, FieldTypes) {
    const auto rows = searchRowsFromAnswer(
        R"([{"title":"R","docformat":"PDF","pagecount":12,"p_code":345},
            {"title":null,"docformat":7},
            {"docformat":"Zip","pagecount":"9"}])",
        QStringLiteral("q"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].name, QStringLiteral("R (12页)"));
    EXPECT_EQ(rows[1].docfomat, QStringLiteral("pdf"));
    EXPECT_EQ(rows[1].imagename, QStringLiteral("doc_action_pdf.png"));
    EXPECT_EQ(rows[1].p_code, QStringLiteral("345"));
    EXPECT_EQ(rows[2].name, QStringLiteral(" (页)"));
    EXPECT_EQ(rows[2].imagename, QStringLiteral("doc_action_unknown.png"));
    EXPECT_EQ(rows[3].imagename, QStringLiteral("doc_action_zip.png"));
    EXPECT_EQ(rows[3].pagecount, QStringLiteral("9"));
}

TEST(TagEscape, Table) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"中文 a", "%E4%B8%AD%E6%96%87%20a"},
        {"a&b=c", "a&b=c"},
        {"100%#[x]", "100%#[x]"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"tab\there\n", "tab%09here%0A"},
        {"!*'();:@+$,/?~-_.", "!*'();:@+$,/?~-_."},
        {"\x7f", "%7F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tagEscape(QString::fromUtf8(c.text)), QString::fromLatin1(c.escaped)) << c.text;
}

TEST(Addresses, HeaderAndWindow) {
    const QString page = kSite + QStringLiteral("/p-123.html");
    const QString link = QStringLiteral("vorlapod://") + service::DocBase64::base64StringFromText(page);
    struct Case {
        QString text;
        QString header;
        QString window;
    } cases[] = {
        {page, page, page},
        {QStringLiteral("x.cn/p-9"), QStringLiteral("x.cn/p-9"), QStringLiteral("x.cn/p-9")},
        {QStringLiteral("a b"), kSite + QStringLiteral("/dtag/a%20b"), kSite + QStringLiteral("/dtag/a%20b")},
        {link, page, kSite + QStringLiteral("/dtag/") + tagEscape(link)},
        // The scheme's length is dropped from the start wherever it stands.
        {QStringLiteral("xxvorlapod://"), QString(), kSite + QStringLiteral("/dtag/xxvorlapod://")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headerAddressForText(c.text, kSite), c.header) << c.text.toStdString();
        EXPECT_EQ(windowAddressForText(c.text, kSite), c.window) << c.text.toStdString();
    }
}

TEST(Addresses, ChosenRowsAndHighlight) {
    const auto rows = searchRowsFromAnswer(results(5), QStringLiteral("中文"));
    EXPECT_EQ(textForChosenRow(rows, 0, kSite), QStringLiteral("中文"));
    EXPECT_EQ(textForChosenRow(rows, 3, kSite), kSite + QStringLiteral("/p-c3.html"));
    EXPECT_EQ(textForChosenRow(rows, 9, kSite), QString());
    struct Case {
        int index, count;
        bool down;
        int moved;
    } cases[] = {{0, 6, true, 1}, {5, 6, true, 5}, {0, 6, false, 0}, {3, 6, false, 2}, {0, 1, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(movedRowIndex(c.index, c.count, c.down), c.moved) << c.index << " " << c.down;
}

TEST(History, OrderLimitAndKeepHistory) {
    std::vector<HistoryFileModel> rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back({"id" + std::to_string(i), "local", "/f/" + std::to_string(i) + ".pdf", "", "", 0,
                        std::to_string(1000 + i * 7 % 25)});
    rows.push_back({"old", "local", "/f/old.pdf", "", "", 0, "999999999"});
    rows.push_back({"new", "local", "/f/new.pdf", "", "", 0, "1700000000"});
    rows.push_back({"odd", "local", "/f/odd.pdf", "", "", 0, "12abc"});
    const auto shown = historyGridRecords(rows, std::nullopt);
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown[0].fileId, "new");
    EXPECT_EQ(shown[1].fileId, "old");
    for (std::size_t i = 3; i < shown.size(); ++i)
        EXPECT_GT(std::stoll(shown[i - 1].createTime), std::stoll(shown[i].createTime));

    using platform::PlistDict;
    struct Case {
        std::optional<PlistDict> prefs;
        bool empty;
    } cases[] = {
        {std::nullopt, false},
        {PlistDict{}, false},
        {PlistDict{{kKeepHistoryKey, "NO"}}, true},
        {PlistDict{{kKeepHistoryKey, "no"}}, false},
        {PlistDict{{kKeepHistoryKey, "YES"}}, false},
        {PlistDict{{kKeepHistoryKey, platform::PlistValue(false)}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(historyGridRecords(rows, c.prefs).empty(), c.empty);
}

TEST(History, OffsetsAndTitles) {
    for (auto [w, offset] : {std::pair{1000.0, 137}, {386.0, 120}, {579.0, 120}, {579.9, 120}, {0.0, 120}})
        EXPECT_EQ(historyTitleOffset(w), offset) << w;
    EXPECT_EQ(historyGridMargin(1000), 17);
    struct Case {
        const char* fileName;
        const char* title;
    } cases[] = {{"/Users/a/report.final.pdf", "report.final"}, {"plain", "plain"}, {"/a/.hidden", ".hidden"}, {"", ""}};
    for (const Case& c : cases) {
        HistoryFileModel m;
        m.fileName = c.fileName;
        EXPECT_EQ(historyItemTitle(m), QString::fromUtf8(c.title)) << c.fileName;
    }
}

TEST(Collections, RowTexts) {
    struct Case {
        const char* type;
        const char* format;
        const char* subTitle;
        std::uint64_t page;
        const char* icon;
        const char* detail;
        const char* tip;
    } cases[] = {
        {"local", "PDF", "A", 4, "doc_action_pdf.png", "A(第5页)", "r(A(第5页))"},
        {"local", "pdf", "", 4, "doc_action_unknown.png", "第5页", "r((第5页))"},
        {"local-xdf", "PDF", "", 0, "doc_action_xdf.png", "第1页", "r((第1页))"},
        {"web", "DOCX", "B", 5, "doc_action_doc.png", "B(第6页)", "r(B(第6页))"},
        {"web", "TXT", "", 0, "doc_action_txt.png", "第1页", "r((第1页))"},
        {"web", "XLSX", "", 0, "doc_action_xls.png", "第1页", "r((第1页))"},
    };
    for (const Case& c : cases) {
        CollectionFileModel m;
        m.type = c.type;
        m.fileFormat = c.format;
        m.fileName = "r";
        m.subTitle = c.subTitle;
        m.currentPage = c.page;
        EXPECT_EQ(collectionIconName(m), QString::fromUtf8(c.icon)) << c.type << c.format;
        EXPECT_EQ(collectionDetailText(m), QString::fromUtf8(c.detail));
        EXPECT_EQ(collectionToolTip(m), QString::fromUtf8(c.tip));
    }
}

TEST(Collections, KeysAndFreeSeconds) {
    CollectionFileModel m;
    m.fileId = "code";
    m.fileName = "name";
    EXPECT_EQ(collectionKey(m, "web"), "code");
    EXPECT_EQ(collectionKey(m, "local-xdf"), "code");
    EXPECT_EQ(collectionKey(m, "local"), "name");
    std::vector<CollectionFileModel> stored(2);
    stored[0].createTime = "100";
    stored[1].createTime = "101";
    EXPECT_EQ(nextFreeCreateTime(100, stored), "102");
    EXPECT_EQ(nextFreeCreateTime(99, stored), "99");
}

TEST(Preferences, ValuesAndFile) {
    using platform::PlistDict;
    struct Case {
        std::optional<PlistDict> dict;
        Preferences expected;
    } cases[] = {
        {std::nullopt, Preferences{}},
        {PlistDict{{kKeepLocationKey, "NO"}, {kCheckUpdateKey, "no"}, {kKeepHistoryKey, "NO"}, {kScaleKey, "200%"}},
         Preferences{QStringLiteral("200%"), false, true, false}},
        // Values of the wrong type count as missing.
        {PlistDict{{kKeepLocationKey, platform::PlistValue(false)}, {kScaleKey, platform::PlistValue(3)}},
         Preferences{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferencesFrom(c.dict), c.expected);

    test_support::ScopedXdgHome home;
    EXPECT_FALSE(readPreferencesFile());
    const Preferences prefs{QStringLiteral("适合宽度"), true, false, true};
    ASSERT_TRUE(writePreferencesFile(prefs));
    const auto dict = readPreferencesFile();
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->size(), 4u);
    EXPECT_EQ(preferencesFrom(dict), prefs);
}

}  // namespace
