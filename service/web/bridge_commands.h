#pragma once
// What the service's pages may ask of the client, as pure functions: a
// command (the values a page posted) in, the actions it asks for out. The
// hosts carry the actions out; keeping the tables free of widgets lets every
// row be tested without a web view.
//
// Two entries reach each host: `window.webkit.messageHandlers.MacCall
// .postMessage([...])` (one array, the newer table) and
// `window.external.CppCall(v1, v2, v3, v4)` (up to four values, the older
// table). A value the page left out is absent: the list is shorter, or the
// page passed undefined/null.

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace service::web {

// User-default keys the bridge writes (values codec-encoded by the host).
inline constexpr const char* kTokenKey = "USER_CONFIG_TOKEN_ID";
inline constexpr const char* kIsLoginKey = "USER_CONFIG_IS_LOGIN";
inline constexpr const char* kAccountIfLoginKey = "new_account_system_iflogin";
inline constexpr const char* kAccountMemberIdKey = "new_account_system_m_id";

struct BridgeAction {
    enum Kind {
        Store,          // key = value (plain text; the host encodes it)
        LoginSuccess,
        LoginExit,
        RefreshConfig,  // the account configuration refresh
        Close,
        Download,       // value = http(s) address
        Copy,           // value = text for the clipboard
        StartUpdate,
        OpenLocal,      // open the last saved file
        OpenDirectory,  // reveal the folder of the last saved file
        Config,         // web tab: the shell's command word in value
        OpenUrl,        // web tab: value = http(s) address to open elsewhere
    };
    Kind kind;
    QString key;
    QString value;

    bool operator==(const BridgeAction&) const = default;
};
using BridgeActions = std::vector<BridgeAction>;

// Which panel a command table belongs to: the account page or the update
// page, twins that differ in a few rows.
enum class PanelKind { Account, Version };

BridgeActions panelMacCall(PanelKind panel, const QJsonArray& a);
BridgeActions panelCppCall(PanelKind panel, const QJsonArray& values);
BridgeActions tabMacCall(const QJsonArray& a);
BridgeActions tabCppCall(const QJsonArray& values);

// How the tables read a value.
// A text as it is; a number as its shortest decimal text ("1", "1.5"); a
// boolean as "1"/"0". Anything else (null, objects, arrays) reads as none.
std::optional<QString> textOfValue(const QJsonValue& v);
// The login flag: a number as its integer text, rounded, no decimals or
// grouping (JS 1 arrives as 1.0 and gives "1"); a boolean "1"/"0"; a text as
// it is; anything else none.
std::optional<QString> flagTextOfValue(const QJsonValue& v);
// The integer value: a number truncated toward zero, a boolean 0/1, a
// text's leading digits after blanks and a sign ("abc" and "" read 0,
// "12x" reads 12). None for null, objects and arrays.
std::optional<qint64> integerOfValue(const QJsonValue& v);

// True for an absolute http or https address with a host, the only kind the
// pages may hand to the downloader or to other tabs.
bool isWebAddress(const QString& address);

}  // namespace service::web
