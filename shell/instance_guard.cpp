/*
 * Decides whether this process serves requests or passes its own to the process that does.
 * acquire() tries the lock first: the holder goes on to listen(), while the others call forward()
 * and retry. On the serving side accept() gathers each connection's bytes until a whole
 * length-prefixed message is there, answers with one byte and queues the request for `received`.
 * forward() and accept() must agree on the message form and on kAck.
 */
#include "shell/instance_guard.h"

#include "platform/main_queue.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace shell {
namespace {

constexpr char kAck = 0x06;
// Limits each single wait, not the whole exchange: connecting, writing and reading the answer may
// each take this long.
constexpr int kWaitMs = 5000;

}  // namespace

QString InstanceGuard::defaultRuntimeDirectory() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative path would depend on the working directory, so two starts could look for each
    // other in different places.
    if (!xdg.isEmpty() && QFileInfo(xdg).isAbsolute() && QFileInfo(xdg).isDir())
        return xdg;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

InstanceGuard::InstanceGuard(QString name, QString runtimeDirectory, QObject* parent)
    : QObject(parent), name_(std::move(name)), dir_(runtimeDirectory.isEmpty() ? defaultRuntimeDirectory() : runtimeDirectory) {}

InstanceGuard::~InstanceGuard() {
    // Closed while lock_ is still held. The server object is a child and would otherwise go only
    // after the members, when the lock is already free.
    if (server_)
        server_->close();
}

QString InstanceGuard::socketPath() const {
    return dir_ + QLatin1Char('/') + name_ + QStringLiteral(".socket");
}

QString InstanceGuard::lockPath() const {
    return dir_ + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

InstanceGuard::Outcome InstanceGuard::acquire(const QStringList& request) {
    if (dir_.isEmpty() || !QDir().mkpath(dir_))
        return Outcome::Unguarded;
    lock_ = std::make_unique<QLockFile>(lockPath());
    // A lock whose owner is gone is taken over by tryLock.
    if (!lock_->tryLock(0)) {
        // Any other error says nothing about a second reader, so there is nobody to forward to.
        if (lock_->error() != QLockFile::LockFailedError)
            return Outcome::Unguarded;
        // The first reader may still be setting up its socket.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (forward(request))
                return Outcome::Forwarded;
            QThread::msleep(100);
            // The holder may have ended between two tries; this process then takes its place
            // instead of failing.
            if (lock_->tryLock(0))
                return listen() ? Outcome::Primary : Outcome::Unguarded;
        }
        return Outcome::Failed;
    }
    return listen() ? Outcome::Primary : Outcome::Unguarded;
}

bool InstanceGuard::forward(const QStringList& request) {
    const QByteArray message = encodeForwardedRequest(request);
    if (message.size() > kMaxForwardedRequest)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // A receiver that rejects the message aborts the connection, which ends this wait with false.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kWaitMs))
            return false;
    }
    char ack = 0;
    return socket.read(&ack, 1) == 1 && ack == kAck;
}

bool InstanceGuard::listen() {
    // We hold the lock; a socket still there is a stale one only if nobody
    // answers on it.
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (!probe.waitForConnected(200))
            QLocalServer::removeServer(socketPath());
        else
            probe.abort();
    }
    server_ = new QLocalServer(this);
    // The option applies only to a later listen(), so it has to come first.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        QLocalServer::removeServer(socketPath());
        if (!server_->listen(socketPath()))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::accept);
    return true;
}

void InstanceGuard::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // One buffer per connection, kept alive by the lambda, because a message may arrive in
        // several pieces.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxForwardedRequest) {
                socket->abort();
                return;
            }
            if (buffer->size() < 4)
                return;
            QDataStream in(*buffer);
            quint32 length = 0;
            in >> length;
            // A longer message could never be completed within the limit, so it is dropped at the
            // prefix.
            if (length > quint32(kMaxForwardedRequest - 4)) {
                socket->abort();
                return;
            }
            // The prefix does not count itself: a length of 100 waits for 104 bytes.
            if (buffer->size() < qsizetype(length) + 4)
                return;
            const auto request = decodeForwardedRequest(*buffer);
            if (!request) {
                socket->abort();
                return;
            }
            // Acknowledges receipt, not execution; the sender may end before the request has run.
            socket->write(&kAck, 1);
            socket->flush();
            socket->disconnectFromServer();
            // The request runs after the socket's own handling.
            const QStringList copy = *request;
            platform::mainAsync(this, [this, copy] {
                if (received)
                    received(copy);
            });
        });
    }
}

}  // namespace shell
