/*
 * Prepares the parts of an upload request and hashes the file to be sent. The functions are
 * independent of each other and keep no state. Text that goes into a header or an address is
 * escaped here, so callers pass it raw. fileMd5 is the only one that touches the disk, and it
 * blocks its caller until the file is read.
 */
#include "clouddisk/upload_parts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

namespace clouddisk {

QByteArray uploadMimeType(const QString& docType) {
    struct Row {
        const char* type;
        const char* mime;
    };
    static const Row rows[] = {
        {"pdf", "application/pdf"},
        {"txt", "text/plain"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    };
    // The table knows each type in lower and in upper case only.
    for (const Row& row : rows) {
        const QString type = QString::fromLatin1(row.type);
        // "pdf" and "PDF" match, while "Pdf" falls through to the general type.
        if (docType == type || docType == type.toUpper())
            return row.mime;
    }
    return "application/octet-stream";
}

QByteArray contentDisposition(const QString& partName, const QString& fileName) {
    auto quoted = [](const QString& text) {
        QByteArray bytes = text.toUtf8();
        // A bare quote would end the value early and a line break would end the header line. The
        // name a"b.txt goes out as a%22b.txt.
        bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        return bytes;
    };
    return "form-data; name=\"" + quoted(partName) + "\"; filename=\"" + quoted(fileName) + "\"";
}

QUrl uploadAddress(const QString& host, const QString& cc, const QString& token, const QString& key) {
    QString base = host;
    // Trailing slashes go first, so a host given with or without them leads to the same single
    // "/u.do".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/u.do"));
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("cc"), cc},          {QStringLiteral("v"), QStringLiteral("1")},
        {QStringLiteral("token"), token},    {QStringLiteral("uploadkey"), key},
        {QStringLiteral("ce"), QStringLiteral("0")}, {QStringLiteral("client"), QStringLiteral("1")},
    };
    QStringList pairs;
    for (const auto& [name, value] : items)
        pairs << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    url.setQuery(QUrlQuery(pairs.join(QLatin1Char('&'))));
    return url;
}

int uploadPercent(qint64 sent, qint64 expected) {
    // An unknown or empty total counts as 0 and never reaches the division. The result is not
    // capped: 150 of 100 gives 150.
    if (expected <= 0 || sent < 0)
        return 0;
    const float percent = static_cast<float>(sent) / static_cast<float>(expected) * 100.0f;
    return static_cast<int>(percent);
}

std::optional<QString> fileMd5(const QString& path, const std::function<void(int)>& progress) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 size = file.size();
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    // Starts at -1 so that a first value of 0 is reported too.
    int reported = -1;
    for (;;) {
        const qint64 got = file.read(buffer.data(), kChunk);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), got));
        done += got;
        // An empty file has size 0 and would divide by zero; it gets no progress call and yields
        // the digest of no bytes.
        if (progress && size > 0) {
            // A file of 3 MiB is read in three chunks and reports 33, 66 and 100. Small files may
            // skip straight to 100.
            const int percent = int(done * 100 / size);
            if (percent != reported) {
                reported = percent;
                progress(percent);
            }
        }
    }
    // Reached only after a read returned 0, so a digest always covers everything read up to the
    // end of the file.
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace clouddisk
