// The command tables of the three page hosts, row by row, as pure
// functions of the values a page posts.
#include "service/web/bridge_commands.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <limits>
#include <gtest/gtest.h>

using namespace service::web;
using A = BridgeAction;

namespace {

// Commands written as the JSON a page would post.
QJsonArray values(const char* json) {
    // Text that does not parse gives an empty array. Without the check below, a typo in a command
    // would pass unnoticed in a row that expects no actions.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.array();
}

A store(const char* key, const char* value) { return {A::Store, key, value}; }
// Leaves the key empty, as only Store actions name one.
A act(A::Kind kind, const char* value = "") { return {kind, {}, value}; }

// Makes a mismatch readable in the test output. The kind is printed as its number in the enum.
std::string describe(const BridgeActions& actions) {
    std::string out;
    for (const auto& a : actions)
        out += std::to_string(a.kind) + "(" + a.key.toStdString() + "=" + a.value.toStdString() + ") ";
    return out;
}

// An empty expected list is a claim too: the command must do nothing at all.
struct Row {
    const char* name;
    const char* command;
    BridgeActions expected;
};

// Taking a std::function lets a panel table be wrapped in a lambda that fixes the panel kind,
// while the tab tables are passed as they are. A failed row does not stop the rows after it.
void checkRows(const std::vector<Row>& rows, const std::function<BridgeActions(const QJsonArray&)>& table) {
    for (const Row& row : rows) {
        const BridgeActions got = table(values(row.command));
        EXPECT_EQ(got, row.expected) << row.name << ": " << row.command << " gave " << describe(got);
    }
}

// Actions with neither key nor value, named once because many rows expect them.
const A refresh = act(A::RefreshConfig);
const A success = act(A::LoginSuccess);
const A loggedOut = act(A::LoginExit);
const A closes = act(A::Close);

}  // namespace

// setToken works with two or four values; three do nothing. With two it may stand anywhere, and
// a[1] is stored even if that is the word itself. With four, the flag follows the token and the
// member id comes last: 1 reports a login, 0 a logout, and 2 or the text "01" is stored without
// either. In third place the order turns round, so ["m9",0,"setToken","tok"] stores "m9" first and
// the token last, with the flag under the other key.
TEST(BridgeCommands, AccountPageNewerEntry) {
    checkRows(
        {
            {"token and refresh", R"(["setToken","tok"])", {store(kTokenKey, "tok"), refresh}},
            {"setToken anywhere, a[1] stored", R"(["x","setToken"])", {store(kTokenKey, "setToken"), refresh}},
            {"unreadable token does nothing", R"(["setToken",{"a":1}])", {}},
            {"four values, setToken first", R"(["setToken","tok",1,"m9"])",
             {store(kTokenKey, "tok"), store(kIsLoginKey, "1"), success, store(kAccountMemberIdKey, "m9")}},
            {"flag 0 logs out", R"(["setToken","tok",0,"m9"])",
             {store(kTokenKey, "tok"), store(kIsLoginKey, "0"), loggedOut, store(kAccountMemberIdKey, "m9")}},
            {"flag 1.0 reads 1", R"(["setToken","tok",1.0,"m9"])",
             {store(kTokenKey, "tok"), store(kIsLoginKey, "1"), success, store(kAccountMemberIdKey, "m9")}},
            {"flag 2 runs neither", R"(["setToken","tok",2,"m9"])",
             {store(kTokenKey, "tok"), store(kIsLoginKey, "2"), store(kAccountMemberIdKey, "m9")}},
            {"text flag used as it is", R"(["setToken","tok","01","m9"])",
             {store(kTokenKey, "tok"), store(kIsLoginKey, "01"), store(kAccountMemberIdKey, "m9")}},
            {"null flag stores nothing", R"(["setToken","tok",null,"m9"])",
             {store(kTokenKey, "tok"), store(kAccountMemberIdKey, "m9")}},
            {"setToken third", R"(["m9",0,"setToken","tok"])",
             {store(kAccountMemberIdKey, "m9"), store(kAccountIfLoginKey, "0"), loggedOut, store(kTokenKey, "tok")}},
            {"three values with setToken", R"(["setToken","tok",1])", {}},
            {"one value", R"(["close"])", {}},
            {"empty", R"([])", {}},
            {"close with 0", R"(["close",0])", {closes}},
            {"close with text 0", R"(["close","0"])", {closes}},
            {"close with abc reads 0", R"(["close","abc"])", {closes}},
            {"close with 1", R"(["close",1])", {}},
            {"close anywhere, a[1] decides", R"(["x","0","close"])", {closes}},
            {"close with object", R"(["close",{}])", {}},
            {"close wins over download", R"(["download","close","http://h/x"])", {closes}},
            {"close row decides even when it does nothing", R"(["download",1,"close","http://h/x"])", {}},
            {"download first http text", R"(["download","ftp://h","http://a/1","http://b/2"])",
             {act(A::Download, "http://a/1")}},
            {"download anywhere", R"(["x","https://a/f.pdf","download"])", {act(A::Download, "https://a/f.pdf")}},
            {"download file address refused", R"(["download","file:///x?http"])", {}},
            {"download without address", R"(["download","nothing"])", {}},
            {"download number", R"(["download",5])", {}},
            {"cancelDownload", R"(["cancelDownload",1])", {}},
            {"copy", R"(["copy","text"])", {act(A::Copy, "text")}},
            {"copy number", R"(["copy",12])", {act(A::Copy, "12")}},
            {"copy object", R"(["copy",[1]])", {}},
            {"startUpdate", R"(["startUpdate",""])", {act(A::StartUpdate)}},
            {"startUpdate alone", R"(["startUpdate"])", {}},
            {"cancelUpdate", R"(["cancelUpdate",null])", {closes}},
            {"openLocal", R"(["openLocal",1])", {act(A::OpenLocal)}},
            {"openDirectory", R"(["openDirectory",1])", {act(A::OpenDirectory)}},
            {"other word", R"(["other",1])", {}},
            {"word not first", R"([1,"copy"])", {}},
        },
        [](const QJsonArray& a) { return panelMacCall(PanelKind::Account, a); });
}

// Differs from the account page in three ways: a token is stored without a refresh, the flag goes
// to kAccountIfLoginKey, and close and download count only in first place.
TEST(BridgeCommands, UpdatePageNewerEntry) {
    checkRows(
        {
            {"token, no refresh", R"(["setToken","tok"])", {store(kTokenKey, "tok")}},
            {"flag to the account system", R"(["setToken","tok",1,"m9"])",
             {store(kTokenKey, "tok"), store(kAccountIfLoginKey, "1"), success, store(kAccountMemberIdKey, "m9")}},
            {"close first with 0", R"(["close",0])", {closes}},
            {"close second does nothing", R"(["x","close"])", {}},
            {"download first takes a[1]", R"(["download","https://h/a.xdf"])", {act(A::Download, "https://h/a.xdf")}},
            {"download second does nothing", R"(["x","download","http://h/a"])", {}},
            {"download non-web address refused", R"(["download","file:///etc/passwd"])", {}},
            {"openLocal", R"(["openLocal",0])", {act(A::OpenLocal)}},
        },
        [](const QJsonArray& a) { return panelMacCall(PanelKind::Version, a); });
}

// The older entry also accepts words without a second value: ["close"] closes and ["startUpdate"]
// starts, where the newer one does nothing. close with 1 still does nothing.
TEST(BridgeCommands, PanelsOlderEntry) {
    // Values are taken one by one, so a null token is skipped while the 0 after it still logs out.
    // With setToken first, the refresh comes between the token and the flag. In third place the
    // token is still stored first, but no refresh follows.
    checkRows(
        {
            {"setToken with all", R"(["setToken","tok",1,"m9"])",
             {store(kTokenKey, "tok"), refresh, store(kAccountIfLoginKey, "1"), success,
              store(kAccountMemberIdKey, "m9")}},
            {"setToken token only", R"(["setToken","tok"])", {store(kTokenKey, "tok"), refresh}},
            {"setToken left-out token", R"(["setToken",null,0])", {store(kAccountIfLoginKey, "0"), loggedOut}},
            {"setToken third", R"(["m9",1,"setToken","tok"])",
             {store(kTokenKey, "tok"), store(kAccountIfLoginKey, "1"), success, store(kAccountMemberIdKey, "m9")}},
            {"close alone closes", R"(["close"])", {closes}},
            {"close 0", R"(["close",0])", {closes}},
            {"close 1", R"(["close",1])", {}},
            {"close second does nothing", R"(["x","close"])", {}},
            {"download", R"(["download","http://h/f"])", {act(A::Download, "http://h/f")}},
            {"download non-web refused", R"(["download","javascript:void 0"])", {}},
            {"startUpdate alone", R"(["startUpdate"])", {act(A::StartUpdate)}},
            {"cancelUpdate", R"(["cancelUpdate"])", {closes}},
            {"copy", R"(["copy","t"])", {act(A::Copy, "t")}},
            {"copy left out", R"(["copy"])", {}},
            {"openDirectory", R"(["openDirectory"])", {act(A::OpenDirectory)}},
            {"nothing", R"([])", {}},
        },
        [](const QJsonArray& a) { return panelCppCall(PanelKind::Account, a); });
    // The update page keeps a first-place token without refreshing.
    EXPECT_EQ(panelCppCall(PanelKind::Version, values(R"(["setToken","tok"])")), BridgeActions{store(kTokenKey, "tok")});
}

// The web tab knows only config, openurl and copy. setToken yields no action here, so a page in
// the tab cannot change the stored login through it.
TEST(BridgeCommands, WebTabEntries) {
    checkRows(
        {
            {"config alone", R"(["config"])", {}},
            {"config upd", R"(["config","upd"])", {act(A::Config, "upd")}},
            {"openurl", R"(["openurl","https://h/p-1.html"])", {act(A::OpenUrl, "https://h/p-1.html")}},
            {"openurl file refused", R"(["openurl","file:///x"])", {}},
            {"openurl object", R"(["openurl",{"u":"http://h"}])", {}},
            {"copy", R"(["copy","abc"])", {act(A::Copy, "abc")}},
            {"other", R"(["setToken","t"])", {}},
        },
        tabMacCall);
    checkRows(
        {
            {"older config", R"(["config","box"])", {act(A::Config, "box")}},
            {"older copy left out", R"(["copy"])", {}},
            {"older extra values", R"(["openurl","http://h/x","y"])", {act(A::OpenUrl, "http://h/x")}},
        },
        tabCppCall);
}

TEST(BridgeCommands, ValuesOfAnyTypeAndSize) {
    // Every table takes arrays of 0 to 10 values of any type without harm.
    const QJsonValue kinds[] = {QJsonValue(), QJsonValue(true), QJsonValue(1e300), QJsonValue(-0.4),
                                QJsonValue(QJsonObject{{"a", 1}}), QJsonValue(QJsonArray{1, 2}),
                                QJsonValue(QString(200000, QLatin1Char('h'))), QJsonValue("setToken"),
                                QJsonValue("close"), QJsonValue("download")};
    // Every length from 0 to 10 is combined with every starting kind, 110 arrays in all. With n =
    // 3 and shift = 8 the array is "close", "download", null. The rotation brings each kind into
    // first place and, from two values on, into second place as well.
    for (int n = 0; n <= 10; ++n) {
        for (int shift = 0; shift < 10; ++shift) {
            QJsonArray a;
            for (int i = 0; i < n; ++i)
                a.append(kinds[(i + shift) % 10]);
            // The actions returned are dropped on purpose: the calls only have to come back
            // whatever the types are.
            panelMacCall(PanelKind::Account, a);
            panelMacCall(PanelKind::Version, a);
            panelCppCall(PanelKind::Account, a);
            tabMacCall(a);
            tabCppCall(a);
        }
    }
    // A number beyond the range is clamped to the limit, since converting such a double directly
    // is undefined in C++.
    EXPECT_EQ(integerOfValue(QJsonValue(1e300)), std::numeric_limits<qint64>::max());
    // Text too long for 64 bits is clamped in the same way as a number.
    EXPECT_EQ(integerOfValue(QJsonValue(QString(400, QLatin1Char('9')))), std::numeric_limits<qint64>::max());
    // Leading blanks are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(integerOfValue(QJsonValue(" -12x")), -12);
    // Fractions are cut off, not rounded.
    EXPECT_EQ(integerOfValue(QJsonValue(0.9)), 0);
    // Null is "no integer", which callers can tell from a real 0.
    EXPECT_EQ(integerOfValue(QJsonValue()), std::nullopt);
    // Cut to zero, and the sign must not survive as "-0".
    EXPECT_EQ(flagTextOfValue(QJsonValue(-0.4)), QString("0"));
    // All seven digits must appear; Qt's default number format would give 1.23457e+06.
    EXPECT_EQ(flagTextOfValue(QJsonValue(1234567.0)), QString("1234567"));
    // As plain text a number keeps its fraction, unlike as a flag or an integer.
    EXPECT_EQ(textOfValue(QJsonValue(1.5)), QString("1.5"));
}
