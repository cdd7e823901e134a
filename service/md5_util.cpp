#include "service/md5_util.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace service {

std::optional<QString> KLVMD5Util::getFileMD5WithPath(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    // QFile opens a folder on some systems; only regular files are read.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    char buffer[8192];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer, n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString KLVMD5Util::getmd5WithString(const QString& text) {
    return getMD5WithData(text.toUtf8());
}

QString KLVMD5Util::getMD5WithData(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace service
