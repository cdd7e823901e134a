// bench_service: one measured job per run, for bench/service/run.
//
//   bench_service make <dir>            writes data.bin (256 MiB), codec.txt
//                                       and standard.txt (16 MiB each, decoded)
//   bench_service md5 <file>            our file MD5
//   bench_service decode <file>         our codec decode of a codec text
//   bench_service qt-decode <file>      QByteArray::fromBase64 of a base64 text
#include "service/codec.h"
#include "service/doc_base64.h"
#include "service/md5_util.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstring>

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const char* mode = argv[1];
    if (std::strcmp(mode, "make") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        const QByteArray text = randomBytes(12 * 1024 * 1024, 7);  // 16 MiB of text once encoded
        const QByteArray codec = service::DocBase64::base64EncodedStringFrom(text).toLatin1();
        return writeFile(dir + "/data.bin", randomBytes(256 * 1024 * 1024, 3)) &&
                       writeFile(dir + "/codec.txt", codec) && writeFile(dir + "/standard.txt", text.toBase64())
                   ? 0
                   : 1;
    }
    if (std::strcmp(mode, "md5") == 0) {
        const auto digest = service::KLVMD5Util::getFileMD5WithPath(QString::fromLocal8Bit(argv[2]));
        if (!digest)
            return 1;
        std::printf("%s\n", qPrintable(*digest));
        return 0;
    }
    if (std::strcmp(mode, "decode") == 0) {
        // Through the codec's public text form, as answers are decoded.
        const QString text = QString::fromLatin1(readFile(argv[2]));
        const auto bytes = service::DocBase64::dataWithBase64EncodedString(text);
        return bytes && !bytes->isEmpty() ? 0 : 1;
    }
    if (std::strcmp(mode, "qt-decode") == 0) {
        const QString text = QString::fromLatin1(readFile(argv[2]));
        const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        return bytes.isEmpty() ? 1 : 0;
    }
    return 2;
}
