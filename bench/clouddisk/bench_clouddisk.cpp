// bench_clouddisk: one measured job per run.
//
//   bench_clouddisk make <file> <MiB>      writes a file of pseudo-random bytes
//   bench_clouddisk md5 <file>             the upload's digest of it
//   bench_clouddisk sink <port file>       an HTTP server that reads and drops
//                                          request bodies, answering {"result":0}
//   bench_clouddisk upload <file> <url>    one multipart upload as the disk tab
//                                          sends it; prints the growth of the
//                                          resident set to standard error
#include "clouddisk/upload_parts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Finds the VmRSS line of /proc/self/status, which the kernel gives in kB. stol skips the blanks
// after the six-character label and stops at the unit, so "VmRSS:   5120 kB" gives 5120. The
// result is 0 when no such line can be read.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Reads VmHWM, the highest resident set since the process began. It does not fall when memory is
// released, so it catches a short peak that a later residentKiB() call would miss.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

int make(const char* path, long mib) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The fixed seed makes the same size give the same bytes on every run, which keeps timings of
    // different runs comparable.
    std::mt19937_64 random(42);
    // One MiB held as 131072 eight-byte words. It is refilled for each MiB written, so memory use
    // does not grow with the file size.
    std::vector<std::uint64_t> block((1 << 20) / 8);
    for (long i = 0; i < mib; ++i) {
        for (auto& word : block)
            word = random();
        if (file.write(reinterpret_cast<const char*>(block.data()), 1 << 20) != (1 << 20))
            return 1;
    }
    return 0;
}

int md5(const char* path) {
    const auto digest = clouddisk::fileMd5(QString::fromLocal8Bit(path), nullptr);
    if (!digest)
        return 1;
    std::printf("%s\n", qPrintable(*digest));
    return 0;
}

// Reads each request's head, drops Content-Length bytes of body, answers.
int sink(int argc, char** argv, const char* portFile) {
    QCoreApplication app(argc, argv);
    QTcpServer server;
    // Port 0 lets the system pick a free port. The number is written out only once the server
    // listens, so whoever reads the file can connect at once.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    {
        // The unnamed stream is destroyed at the end of the statement, which puts the port on disk
        // before exec() blocks.
        std::ofstream(portFile) << server.serverPort() << "\n";
    }
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Parsing state for one connection, shared because the slot outlives this scope. While
            // left is negative the head is still being collected; otherwise it counts the body
            // bytes yet to come.
            auto head = std::make_shared<QByteArray>();
            auto left = std::make_shared<qint64>(-1);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, left] {
                for (;;) {
                    if (*left < 0) {
                        // This read may also take the beginning of the body. With a Content-Length
                        // of 1000 and 300 bytes already behind the blank line, left becomes 1000 -
                        // 300 = 700.
                        head->append(socket->readAll());
                        const qsizetype end = head->indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        // Stays 0 for a request without Content-Length, which is then answered as
                        // soon as its head is complete.
                        qint64 length = 0;
                        for (const QByteArray& line : head->left(end).split('\n'))
                            if (line.toLower().startsWith("content-length:"))
                                length = line.mid(15).trimmed().toLongLong();
                        // A client that sends this header holds its body back until it gets the
                        // interim answer, or until its own timeout.
                        if (head->toLower().contains("expect: 100-continue"))
                            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                        *left = length - (head->size() - (end + 4));
                        // Emptied so that the next request on a kept-open connection starts with a
                        // fresh head.
                        head->clear();
                    } else {
                        *left -= socket->read(1 << 20).size();
                    }
                    // Checked after the head as well as after body reads: a body that came along
                    // with its head may bring no further readyRead. Content-Length 12 is the exact
                    // size of the JSON answer.
                    if (*left <= 0) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 12\r\n\r\n"
                                      "{\"result\":0}");
                        *left = -1;
                    }
                    // Goes round until the buffer is empty, because readyRead announces new data
                    // only and would not fire again for bytes left behind.
                    if (socket->bytesAvailable() == 0)
                        return;
                }
            });
        }
    });
    return app.exec();
}

int upload(int argc, char** argv, const char* path, const char* url) {
    QCoreApplication app(argc, argv);
    // Taken after the application object exists, so Qt's start-up is not counted as growth caused
    // by the upload.
    const long before = residentKiB();
    auto* file = new QFile(QString::fromLocal8Bit(path));
    if (!file->open(QIODevice::ReadOnly))
        return 1;
    const QFileInfo info(file->fileName());
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, clouddisk::uploadMimeType(info.suffix()));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   clouddisk::contentDisposition(info.completeBaseName(), info.fileName()));
    // The part reads from the device while sending instead of holding the contents, so the file
    // must stay open until the reply is finished.
    part.setBodyDevice(file);
    // setBodyDevice takes no ownership. The chain is file, multipart, reply, manager, so
    // destroying the manager at the end of the function frees them all, and none goes before the
    // transfer is over.
    file->setParent(multiPart);
    multiPart->append(part);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(QNetworkRequest(QUrl(QString::fromLocal8Bit(url))), multiPart);
    multiPart->setParent(reply);
    int rc = 1;
    // Capturing locals by reference works here because exec() below keeps this frame alive until
    // the slot has run.
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        rc = reply->error() == QNetworkReply::NoError ? 0 : 1;
        app.quit();
    });
    app.exec();
    // Peak minus starting size, so buffers already released by now still count.
    std::fprintf(stderr, "upload: resident set grew by %ld KiB (peak %ld KiB)\n", peakKiB() - before, peakKiB());
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && !std::strcmp(argv[1], "make"))
        return make(argv[2], std::stol(argv[3]));
    if (argc >= 3 && !std::strcmp(argv[1], "md5"))
        return md5(argv[2]);
    if (argc >= 3 && !std::strcmp(argv[1], "sink"))
        return sink(argc, argv, argv[2]);
    if (argc >= 4 && !std::strcmp(argv[1], "upload"))
        return upload(argc, argv, argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_clouddisk make|md5|sink|upload ...\n");
    return 2;
}
