#include "service/web/bridge_commands.h"

#include <QLocale>
#include <QUrl>

#include <cmath>
#include <limits>

namespace service::web {
namespace {

bool isWord(const QJsonValue& v, QLatin1String word) {
    return v.isString() && v.toString() == word;
}

bool containsWord(const QJsonArray& a, QLatin1String word) {
    for (const QJsonValue& v : a)
        if (isWord(v, word))
            return true;
    return false;
}

// The legacy entry's value i, or an undefined value when the page left it out
// (JSON carries a left-out or undefined argument as null).
QJsonValue given(const QJsonArray& values, qsizetype i) {
    if (i >= values.size() || values.at(i).isNull() || values.at(i).isUndefined())
        return QJsonValue(QJsonValue::Undefined);
    return values.at(i);
}
bool isGiven(const QJsonValue& v) { return !v.isUndefined(); }

void store(BridgeActions& out, const char* key, const QJsonValue& v) {
    if (auto text = textOfValue(v))
        out.push_back({BridgeAction::Store, QString::fromLatin1(key), *text});
}

// Stores the login flag, then runs the block its value names ("1" success,
// "0" logged out, anything else neither).
void storeFlag(BridgeActions& out, const char* key, const QJsonValue& v) {
    auto flag = flagTextOfValue(v);
    if (!flag)
        return;
    out.push_back({BridgeAction::Store, QString::fromLatin1(key), *flag});
    if (*flag == QLatin1String("1"))
        out.push_back({BridgeAction::LoginSuccess, {}, {}});
    else if (*flag == QLatin1String("0"))
        out.push_back({BridgeAction::LoginExit, {}, {}});
}

void download(BridgeActions& out, const QJsonValue& v) {
    if (v.isString() && isWebAddress(v.toString()))
        out.push_back({BridgeAction::Download, {}, v.toString()});
}

void copy(BridgeActions& out, const QJsonValue& v) {
    if (auto text = textOfValue(v))
        out.push_back({BridgeAction::Copy, {}, *text});
}

// Rows the panels share after the close and download rows.
bool commonPanelRows(BridgeActions& out, const QJsonValue& word, const QJsonValue& argument) {
    if (isWord(word, QLatin1String("cancelDownload")))
        return true;
    if (isWord(word, QLatin1String("copy"))) {
        if (isGiven(argument))
            copy(out, argument);
        return true;
    }
    if (isWord(word, QLatin1String("startUpdate"))) {
        out.push_back({BridgeAction::StartUpdate, {}, {}});
        return true;
    }
    if (isWord(word, QLatin1String("cancelUpdate"))) {
        out.push_back({BridgeAction::Close, {}, {}});
        return true;
    }
    if (isWord(word, QLatin1String("openLocal"))) {
        out.push_back({BridgeAction::OpenLocal, {}, {}});
        return true;
    }
    if (isWord(word, QLatin1String("openDirectory"))) {
        out.push_back({BridgeAction::OpenDirectory, {}, {}});
        return true;
    }
    return false;
}

}  // namespace

std::optional<QString> textOfValue(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return QString::fromLatin1(v.toBool() ? "1" : "0");
    default:
        return std::nullopt;
    }
}

std::optional<QString> flagTextOfValue(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        // Rounded half to even, like a number formatter of no style; + 0.0
        // turns -0 into 0.
        const double rounded = std::nearbyint(v.toDouble()) + 0.0;
        return QString::number(rounded, 'f', 0);
    }
    case QJsonValue::Bool:
        return QString::fromLatin1(v.toBool() ? "1" : "0");
    default:
        return std::nullopt;
    }
}

std::optional<qint64> integerOfValue(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double: {
        const double d = std::trunc(v.toDouble());
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    case QJsonValue::String: {
        const QString s = v.toString();
        qsizetype i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        bool negative = false;
        if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
            negative = s.at(i++) == QLatin1Char('-');
        qint64 value = 0;
        for (; i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'); ++i) {
            if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
                return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            value = value * 10 + (s.at(i).unicode() - '0');
        }
        return negative ? -value : value;
    }
    default:
        return std::nullopt;
    }
}

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

BridgeActions panelMacCall(PanelKind panel, const QJsonArray& a) {
    BridgeActions out;
    const qsizetype n = a.size();
    const bool account = panel == PanelKind::Account;
    if (containsWord(a, QLatin1String("setToken")) && n == 2) {
        // Only the token's own command refreshes the account page's
        // configuration; the update page just keeps the token.
        if (!textOfValue(a.at(1)))
            return out;
        store(out, kTokenKey, a.at(1));
        if (account)
            out.push_back({BridgeAction::RefreshConfig, {}, {}});
        return out;
    }
    if (n == 4 && isWord(a.at(0), QLatin1String("setToken"))) {
        store(out, kTokenKey, a.at(1));
        storeFlag(out, account ? kIsLoginKey : kAccountIfLoginKey, a.at(2));
        store(out, kAccountMemberIdKey, a.at(3));
        return out;
    }
    if (n == 4 && isWord(a.at(2), QLatin1String("setToken"))) {
        store(out, kAccountMemberIdKey, a.at(0));
        storeFlag(out, kAccountIfLoginKey, a.at(1));
        store(out, kTokenKey, a.at(3));
        return out;
    }
    if (n < 2)
        return out;
    // The account page finds "close" and "download" anywhere in the array;
    // the update page only in first place.
    if (account ? containsWord(a, QLatin1String("close")) : isWord(a.at(0), QLatin1String("close"))) {
        if (integerOfValue(a.at(1)) == qint64(0))
            out.push_back({BridgeAction::Close, {}, {}});
        return out;
    }
    if (account && containsWord(a, QLatin1String("download"))) {
        for (const QJsonValue& v : a) {
            if (v.isString() && v.toString().contains(QLatin1String("http"))) {
                download(out, v);
                break;
            }
        }
        return out;
    }
    if (!account && isWord(a.at(0), QLatin1String("download"))) {
        download(out, a.at(1));
        return out;
    }
    commonPanelRows(out, a.at(0), a.at(1));
    return out;
}

BridgeActions panelCppCall(PanelKind panel, const QJsonArray& values) {
    BridgeActions out;
    const bool account = panel == PanelKind::Account;
    const QJsonValue v1 = given(values, 0), v2 = given(values, 1), v3 = given(values, 2), v4 = given(values, 3);
    if (isWord(v1, QLatin1String("setToken"))) {
        if (isGiven(v2)) {
            store(out, kTokenKey, v2);
            if (account && textOfValue(v2))
                out.push_back({BridgeAction::RefreshConfig, {}, {}});
        }
        if (isGiven(v3))
            storeFlag(out, kAccountIfLoginKey, v3);
        if (isGiven(v4))
            store(out, kAccountMemberIdKey, v4);
        return out;
    }
    if (isWord(v3, QLatin1String("setToken"))) {
        if (isGiven(v4))
            store(out, kTokenKey, v4);
        if (isGiven(v2))
            storeFlag(out, kAccountIfLoginKey, v2);
        if (isGiven(v1))
            store(out, kAccountMemberIdKey, v1);
        return out;
    }
    if (isWord(v1, QLatin1String("close"))) {
        if (!isGiven(v2) || integerOfValue(v2) == qint64(0))
            out.push_back({BridgeAction::Close, {}, {}});
        return out;
    }
    if (isWord(v1, QLatin1String("download"))) {
        download(out, v2);
        return out;
    }
    commonPanelRows(out, v1, v2);
    return out;
}

BridgeActions tabMacCall(const QJsonArray& a) {
    BridgeActions out;
    if (a.size() < 2)
        return out;
    const QJsonValue word = a.at(0), argument = a.at(1);
    if (isWord(word, QLatin1String("config"))) {
        if (auto text = textOfValue(argument))
            out.push_back({BridgeAction::Config, {}, *text});
    } else if (isWord(word, QLatin1String("openurl"))) {
        if (argument.isString() && isWebAddress(argument.toString()))
            out.push_back({BridgeAction::OpenUrl, {}, argument.toString()});
    } else if (isWord(word, QLatin1String("copy"))) {
        copy(out, argument);
    }
    return out;
}

BridgeActions tabCppCall(const QJsonArray& values) {
    // The older entry takes two values; a left-out second value does nothing.
    QJsonArray two;
    two.append(given(values, 0).isUndefined() ? QJsonValue() : values.at(0));
    if (!isGiven(given(values, 1)))
        return {};
    two.append(values.at(1));
    return tabMacCall(two);
}

}  // namespace service::web
