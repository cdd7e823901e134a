#pragma once
// The start-up answer read into what the launch does with it: refuse, show a
// notice, store the account values. Pure, so any bytes can be tried on it.
//
// A body that is not the codec form of a JSON object is a refusal, not an
// empty success: a proxy's error page would otherwise store an empty token
// and log the user out.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace shell {

// The notice's one button and what it does.
enum class NoticeKind {
    None,
    Acknowledge,  // 1: "知道了", nothing else
    Quit,         // 2: "退出软件", the application ends
    Update,       // 3: "升级软件", the update check
};

struct StartupAnswer {
    bool refused = false;           // "请求错误", nothing stored
    NoticeKind notice = NoticeKind::None;
    QString noticeText;
    // The members to store: texts as they are, numbers as decimal text;
    // null, booleans, arrays and objects as "" (that is, missing).
    QVariantMap members;
    // The same for the object "config_json", when the answer has one.
    std::optional<QVariantMap> config;
};

StartupAnswer readStartupAnswer(const QByteArray& body);

// "result" as the launch reads it: a JSON number (its integer part), or the
// leading integer of a text; anything else, and a missing member, is 0.
qint64 startupResult(const QVariantMap& answer);
// The member as stored text (see StartupAnswer::members).
QString storedText(const QVariant& value);
QString buttonTitle(NoticeKind kind);
// The leading integer of a text: blanks, a sign, ASCII digits; 0 when
// there are none; clamped to the range of qint64.
qint64 leadingInteger(const QString& text);

}  // namespace shell
