#include "shell/forwarded_request.h"

#include <QDataStream>
#include <QtEndian>
#include <QDir>

namespace shell {
namespace {

constexpr quint32 kMagic = 0x4e565852;  // "NVXR"
constexpr quint16 kVersion = 1;

}  // namespace

QByteArray encodeForwardedRequest(const QStringList& arguments) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << arguments;
    QByteArray message;
    QDataStream frame(&message, QIODevice::WriteOnly);
    frame << quint32(payload.size());
    message.append(payload);
    return message;
}

std::optional<QStringList> decodeForwardedRequest(const QByteArray& message) {
    if (message.size() < 4 || message.size() > kMaxForwardedRequest)
        return std::nullopt;
    // Read by hand rather than by QDataStream's list reader, which reserves
    // room for whatever count a message claims: ten bytes could ask for
    // gigabytes. Every count and length here is checked against the bytes
    // that are actually there.
    const auto* p = reinterpret_cast<const uchar*>(message.constData());
    qsizetype at = 0;
    const qsizetype n = message.size();
    auto u32 = [&](quint32& out) {
        if (n - at < 4)
            return false;
        out = qFromBigEndian<quint32>(p + at);
        at += 4;
        return true;
    };
    quint32 length = 0, magic = 0, count = 0;
    if (!u32(length) || qsizetype(length) != n - 4 || !u32(magic) || magic != kMagic || n - at < 2)
        return std::nullopt;
    const quint16 version = qFromBigEndian<quint16>(p + at);
    at += 2;
    if (version != kVersion || !u32(count) || qsizetype(count) > (n - at) / 4)
        return std::nullopt;
    QStringList arguments;
    arguments.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        quint32 bytes = 0;
        if (!u32(bytes))
            return std::nullopt;
        if (bytes == 0xffffffffu) {  // a null text
            arguments.append(QString());
            continue;
        }
        if (bytes % 2 != 0 || qsizetype(bytes) > n - at)
            return std::nullopt;
        QString text(qsizetype(bytes / 2), Qt::Uninitialized);
        for (qsizetype k = 0; k < text.size(); ++k)
            text[k] = QChar(qFromBigEndian<quint16>(p + at + 2 * k));
        at += bytes;
        arguments.append(text);
    }
    if (at != n)
        return std::nullopt;
    return arguments;
}

QStringList requestArguments(const QStringList& arguments, const QString& workingDirectory) {
    QStringList out;
    for (const QString& a : arguments) {
        if (a.isEmpty())
            continue;
        // Links and URLs ("vorlapod://…", "file:…") stay as they came.
        if (a.contains(QLatin1String("://")) || a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            out.append(a);
            continue;
        }
        out.append(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(a)));
    }
    return out;
}

}  // namespace shell
