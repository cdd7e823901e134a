#include "service/doc_base64.h"

#include "service/codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace service {

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString DocBase64::base64EncodedStringFrom(const QByteArray& bytes) {
    return QString::fromLatin1(codec::encode(std::string_view(bytes.constData(), bytes.size())));
}

std::optional<QByteArray> DocBase64::dataWithBase64EncodedString(const QString& codecText) {
    // Anything outside ASCII cannot be in the alphabet; Latin-1 conversion
    // would fold it into a byte that might be, so refuse it first.
    for (QChar c : codecText) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const QByteArray ascii = codecText.toLatin1();
    auto bytes = codec::decode(std::string_view(ascii.constData(), ascii.size()));
    if (!bytes)
        return std::nullopt;
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

QString DocBase64::base64StringFromText(const QString& text) {
    if (text.isEmpty())
        return {};
    return base64EncodedStringFrom(text.toUtf8());
}

std::optional<QString> DocBase64::textFromBase64String(const QString& codecText) {
    if (codecText.isEmpty())
        return QString();
    auto bytes = dataWithBase64EncodedString(codecText);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8Strict(*bytes);
}

QString DocBase64::requestText(const RequestPairs& pairs) {
    codec::Pairs plain;
    plain.reserve(pairs.size());
    for (const auto& [key, value] : pairs)
        plain.emplace_back(key.toStdString(), value.toStdString());
    return QString::fromStdString(codec::requestText(plain));
}

QString DocBase64::base64StringFormDictionary(const RequestPairs& pairs) {
    return base64StringFromText(requestText(pairs));
}

std::optional<QVariant> DocBase64::dictionaryWithJsonData(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return QVariant(doc.object().toVariantMap());
    if (doc.isArray())
        return QVariant(doc.array().toVariantList());
    return std::nullopt;
}

std::optional<QVariant> DocBase64::dictionaryWithJsonString(const QString& json) {
    if (json.isEmpty())
        return std::nullopt;
    return dictionaryWithJsonData(json.toUtf8());
}

}  // namespace service
