#pragma once
// The service text codec in Qt terms: request texts for the "vorlapod"
// field, answers that come back in the codec, and the account values kept in
// the user defaults. The codec itself lives in service/codec.h.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace service {

// Key/value pairs of a request text, in the order they are written.
using RequestPairs = QList<QPair<QString, QString>>;

class DocBase64 {
public:
    // The codec text of the text's UTF-8 bytes; "" for "".
    static QString base64StringFromText(const QString& text);
    // The text of a codec text; "" for "". None when the text does not decode
    // or its bytes are not UTF-8.
    static std::optional<QString> textFromBase64String(const QString& codecText);
    static QString base64EncodedStringFrom(const QByteArray& bytes);
    // The bytes of a codec text; empty for ""; none when it does not decode.
    static std::optional<QByteArray> dataWithBase64EncodedString(const QString& codecText);
    // The codec text of the request text "k1=v1&k2=v2..." of the pairs, with
    // "%&=+#" escaped inside keys and values so none can add a pair.
    static QString base64StringFormDictionary(const RequestPairs& pairs);
    // The same request text, not yet encoded.
    static QString requestText(const RequestPairs& pairs);
    // A JSON object (as QVariantMap) or array (as QVariantList); none for a
    // parse error, an empty text or a bare scalar.
    static std::optional<QVariant> dictionaryWithJsonString(const QString& json);
    static std::optional<QVariant> dictionaryWithJsonData(const QByteArray& json);
};

// Strict UTF-8: none for any malformed sequence (QString::fromUtf8 would
// quietly put replacement characters in).
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);

}  // namespace service
