#pragma once
// The service's answers to the account requests, read from their bytes into
// plain values. Pure functions, so any bytes can be tried against them: an
// answer that cannot be read gives no value, never a guess.

#include "platform/property_list.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace service {

// "result" as an integer: a JSON number without a fraction, or decimal text
// ("-"? digits). Anything else (missing, null, "ok", 1.5, true) is unreadable.
std::optional<qint64> readResult(const QVariant& value);
// A member that is a text; null, numbers and other kinds count as missing.
std::optional<QString> memberText(const QVariantMap& map, const QString& key);

// Start-up ("start5"): the body is the codec form of a JSON object.
struct Start5Answer {
    qint64 result = 0;
    QVariantMap members;
};
std::optional<Start5Answer> parseStart5Answer(const QByteArray& body);

// Configuration ("get_config_json"): plain JSON whose "config_json" is the
// codec form of a JSON object. `config` is set only for result 0 with a
// config_json that decodes to an object.
struct ConfigAnswer {
    qint64 result = 0;
    std::optional<QVariantMap> config;
};
std::optional<ConfigAnswer> parseConfigAnswer(const QByteArray& body);

// Heartbeat: the codec form of {"result": seconds until the next beat}.
std::optional<qint64> parseHeartbeatAnswer(const QByteArray& body);

// The update file: the codec form of a JSON object with "Latest".
struct UpdateFileAnswer {
    QString latest;  // "" when missing or not a text
};
std::optional<UpdateFileAnswer> parseUpdateFileAnswer(const QByteArray& body);

// "mac_infor" of the dictionary of "macInfor.plist", when it is a text.
std::optional<QString> macInforOf(const platform::PlistDict& dict);
// Whether a stored device identifier has the right form: one "|" with
// exactly twelve characters after it.
bool isWellFormedDeviceIdentifier(const QString& identifier);

// The JSON object inside a codec-form body, or none.
std::optional<QVariantMap> codecJsonObject(const QByteArray& body);

}  // namespace service
