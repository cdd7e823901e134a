#pragma once
// One reader per user: the first start holds a lock file and listens on a
// local socket, both named by the bundle identifier in the runtime folder;
// a later start hands its arguments to the first over the socket, waits for
// the acknowledgement and ends without a window or a request.
//
// The socket is the user's own (owner-only permissions), and a message is a
// versioned list of at most 64 KiB: anything else is dropped unanswered.

#include "shell/forwarded_request.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace shell {

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Primary,     // this process is the reader; requests arrive at `received`
        Forwarded,   // another reader took the request
        Unguarded,   // no lock or socket could be set up: run alone
        Failed,      // another reader holds the lock but did not answer
    };

    // `name` names the lock and the socket (the bundle identifier).
    explicit InstanceGuard(QString name, QString runtimeDirectory = QString(), QObject* parent = nullptr);
    ~InstanceGuard() override;

    Outcome acquire(const QStringList& request);

    // A request from a later start, delivered on the main thread.
    std::function<void(const QStringList& request)> received;

    QString socketPath() const;
    QString lockPath() const;
    // $XDG_RUNTIME_DIR, else Qt's runtime location.
    static QString defaultRuntimeDirectory();

private:
    bool forward(const QStringList& request);
    bool listen();
    void accept();

    QString name_;
    QString dir_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace shell
