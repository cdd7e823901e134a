#include "service/account_answers.h"

#include "service/doc_base64.h"

#include <cmath>

namespace service {

std::optional<qint64> readResult(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        const QString text = value.toString();
        qsizetype digits = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (digits >= text.size())
            return std::nullopt;
        for (qsizetype i = digits; i < text.size(); ++i) {
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return std::nullopt;
        }
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> memberText(const QVariantMap& map, const QString& key) {
    auto it = map.find(key);
    if (it == map.end() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<QVariantMap> codecJsonObject(const QByteArray& body) {
    const auto text = decodeUtf8Strict(body);
    if (!text)
        return std::nullopt;
    const auto plain = DocBase64::textFromBase64String(text->trimmed());
    if (!plain)
        return std::nullopt;
    const auto json = DocBase64::dictionaryWithJsonString(*plain);
    if (!json || json->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return json->toMap();
}

std::optional<Start5Answer> parseStart5Answer(const QByteArray& body) {
    const auto object = codecJsonObject(body);
    if (!object)
        return std::nullopt;
    const auto result = readResult(object->value(QStringLiteral("result")));
    if (!result)
        return std::nullopt;
    return Start5Answer{*result, *object};
}

std::optional<ConfigAnswer> parseConfigAnswer(const QByteArray& body) {
    const auto json = DocBase64::dictionaryWithJsonData(body);
    if (!json || json->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap object = json->toMap();
    const auto result = readResult(object.value(QStringLiteral("result")));
    if (!result)
        return std::nullopt;
    ConfigAnswer answer{*result, std::nullopt};
    if (*result == 0) {
        if (const auto packed = memberText(object, QStringLiteral("config_json"))) {
            if (const auto config = codecJsonObject(packed->toUtf8()))
                answer.config = *config;
        }
    }
    return answer;
}

std::optional<qint64> parseHeartbeatAnswer(const QByteArray& body) {
    const auto object = codecJsonObject(body);
    if (!object)
        return std::nullopt;
    return readResult(object->value(QStringLiteral("result")));
}

std::optional<UpdateFileAnswer> parseUpdateFileAnswer(const QByteArray& body) {
    const auto object = codecJsonObject(body);
    if (!object)
        return std::nullopt;
    return UpdateFileAnswer{memberText(*object, QStringLiteral("Latest")).value_or(QString())};
}

std::optional<QString> macInforOf(const platform::PlistDict& dict) {
    auto it = dict.find("mac_infor");
    if (it == dict.end() || !it->second.asString())
        return std::nullopt;
    return QString::fromStdString(*it->second.asString());
}

bool isWellFormedDeviceIdentifier(const QString& identifier) {
    const QStringList parts = identifier.split(QLatin1Char('|'));
    return !identifier.isEmpty() && parts.size() == 2 && parts[1].size() == 12;
}

}  // namespace service
