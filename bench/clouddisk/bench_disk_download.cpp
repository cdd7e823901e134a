// bench_disk_download: the cloud disk's download road, one measured job per run.
//
//   bench_disk_download serve <file> <port file>   an HTTP server that sends the file
//                                                  whole to every GET
//   bench_disk_download download <url> <folder>    one download task through the
//                                                  download road into the folder;
//                                                  fails unless it ends finished
#include "clouddisk/disk_downloads.h"
#include "service/store/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

int serve(int argc, char** argv, const char* path, const char* portFile) {
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::ofstream(portFile) << server.serverPort() << "\n";
    const QString filePath = QString::fromLocal8Bit(path);
    QObject::connect(&server, &QTcpServer::newConnection, [&server, filePath] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Both are shared by the slots of one connection. The file stays closed until a full
            // request head has arrived.
            auto head = std::make_shared<QByteArray>();
            auto file = std::make_shared<QFile>(filePath);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Tops up the socket's send buffer. A chunk of at most 1 MiB is added only while less
            // than 4 MiB waits, so under 5 MiB is queued at a time and a large file is never held
            // whole in memory.
            auto pump = [socket, file] {
                while (socket->bytesToWrite() < (4 << 20)) {
                    const QByteArray chunk = file->read(1 << 20);
                    // An empty chunk means the end of the file or a failed read.
                    // disconnectFromHost still sends what is queued before it closes.
                    if (chunk.isEmpty()) {
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(chunk);
                }
            };
            // Each time the socket passes bytes on, the freed room is filled again; this carries
            // the transfer after the first pump() call.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, file, pump] {
                head->append(socket->readAll());
                // An open file doubles as the mark that the answer has begun, so later input on
                // this connection is ignored. A head split over several reads waits here for its
                // blank line.
                if (file->isOpen() || !head->contains("\r\n\r\n"))
                    return;
                if (!file->open(QIODevice::ReadOnly)) {
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
                // Has to be queued before the first pump(), or file bytes would precede the
                // header.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                              "Content-Length: " + QByteArray::number(file->size()) + "\r\n\r\n");
                pump();
            });
        }
    });
    return app.exec();
}

int download(int argc, char** argv, const char* url, const char* folder) {
    QCoreApplication app(argc, argv);
    std::vector<service::store::DiskDownloadModel> tasks;
    clouddisk::DiskDownloads::Hooks hooks;
    // Remains 1 unless a task reaches status "5", so an alert or status "6" makes the run fail.
    int rc = 1;
    // Ends the event loop. The code given to exit() is not used, since the function returns rc.
    hooks.alert = [&](const QString& text) {
        std::fprintf(stderr, "download: %s\n", qPrintable(text));
        app.exit(1);
    };
    hooks.push = [&] {
        // push looks at the newest task in the vector handed to the road. The emptiness test must
        // come first because back() on an empty vector is undefined.
        if (!tasks.empty() && (tasks.back().status == "5" || tasks.back().status == "6")) {
            rc = tasks.back().status == "5" ? 0 : 1;
            // Quitting through a zero timer waits for the event loop. A direct quit() would have
            // no effect if push were called before exec(), and this way the caller of the hook
            // also returns first.
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        }
    };
    clouddisk::DiskDownloads road(tasks, hooks);
    // A fresh name every run: earlier runs' files stay out of the way.
    road.downloadWithUrl(QString::fromLocal8Bit(url), QString::fromLocal8Bit(folder), QStringLiteral("BENCH"),
                         QStringLiteral("bench.bin"));
    // Blocks until one of the hooks ends the loop; hooks, tasks and rc are locals they refer to,
    // so they must outlive this call.
    app.exec();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && !std::strcmp(argv[1], "serve"))
        return serve(argc, argv, argv[2], argv[3]);
    if (argc >= 4 && !std::strcmp(argv[1], "download"))
        return download(argc, argv, argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_disk_download serve|download ...\n");
    return 2;
}
