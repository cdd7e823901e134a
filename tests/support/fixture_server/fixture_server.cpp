/*
 * Runs a small HTTP/1.1 server for tests on the loopback address: one plain listener and, when
 * test certificates can be had, two TLS ones, all on one thread of its own. A Connection cuts
 * whole requests out of its socket's bytes and passes each to Engine::handle, which logs it, picks
 * a handler, lays any fault for the path over the reply, and then sends, delays or holds it.
 * Handlers run on the server thread with the mutex released. Test threads reach the log, the
 * tables and the held count under that mutex, while sockets are touched only on the server thread.
 */
#include "tests/support/fixture_server/fixture_server.h"

#include "platform/service_address.h"
#include "platform/user_defaults.h"
#include "service/codec.h"
#include "tests/support/fixture_server/test_certificates.h"

#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

namespace fixture {

// ---------------------------------------------------------------- values

QByteArray Request::header(const QByteArray& name) const {
    // The first match in arrival order wins when a header is repeated. A missing header and an
    // empty one both come back empty; hasHeader tells them apart.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool Request::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Looks in the query, then the form body, then the pairs decoded from "vorlapod". A name that is
// present with an empty value still ends the search, so a later source can't fill it in.
QString Request::param(const QString& name) const {
    if (auto it = query.find(name); it != query.end())
        return *it;
    if (auto it = form.find(name); it != form.end())
        return *it;
    return vorlapod.value(name);
}

// Replaces the value in place when the name is there in any letter case, so the header keeps its
// position and first spelling and isn't sent twice.
Response& Response::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return *this;
        }
    }
    headers.append({name, value});
    return *this;
}

Response Response::text(const QByteArray& body, int status, const QByteArray& contentType) {
    Response r;
    r.status = status;
    r.body = body;
    r.setHeader("Content-Type", contentType);
    return r;
}

Response Response::json(const QByteArray& body, int status) {
    return text(body, status, "application/json");
}

// The view is built with an explicit size, so a zero byte in the body doesn't cut the text that
// gets encoded.
Response Response::codec(const QByteArray& plainBody, int status) {
    return text(QByteArray::fromStdString(service::codec::encode(std::string_view(plainBody.constData(), plainBody.size()))),
                status, "text/html; charset=utf-8");
}

Response Response::notFound() {
    return text("not found", 404);
}

namespace {

// Splits on "&" and "=" before percent-decoding, so escaped separators stay part of the data:
// "a=1&b=x%3Dy&c" gives a="1", b="x=y" and c="". Empty pieces are skipped, and the last of several
// equal keys wins.
QMap<QString, QString> parsePairsImpl(const QByteArray& text, bool plusIsSpace) {
    QMap<QString, QString> out;
    for (const QByteArray& piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        const int eq = piece.indexOf('=');
        QByteArray key = eq < 0 ? piece : piece.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : piece.mid(eq + 1);
        // Has to come before percent-decoding, or an escaped plus would turn into a space too:
        // "a+b%2Bc" becomes "a b+c".
        if (plusIsSpace) {
            key.replace('+', ' ');
            value.replace('+', ' ');
        }
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QString paramValue(const QByteArray& disposition, const QByteArray& name) {
    // name="value" inside a Content-Disposition header.
    const QByteArray marker = name + "=\"";
    // For "name" in 'form-data; filename="a.txt"; name="f"', the first hit lies inside "filename"
    // with an "e" before it and is passed over; the second follows a space and yields "f".
    int at = 0;
    while ((at = disposition.indexOf(marker, at)) >= 0) {
        // "filename=" also contains "name="; take whole words only.
        if (at == 0 || disposition[at - 1] == ' ' || disposition[at - 1] == ';') {
            const int start = at + marker.size();
            const int end = disposition.indexOf('"', start);
            if (end < 0)
                return {};
            return QString::fromUtf8(disposition.mid(start, end - start));
        }
        at += marker.size();
    }
    return {};
}

// Returns the parts read up to the first thing that doesn't fit: no boundary gives an empty list,
// and a part without a blank line after its headers or a delimiter after its body is left out
// along with whatever follows.
QList<Part> parseMultipart(const QByteArray& contentType, const QByteArray& body) {
    QList<Part> parts;
    const int b = contentType.indexOf("boundary=");
    if (b < 0)
        return parts;
    // Skips the 9 characters of "boundary=", then drops any later parameter and a pair of
    // surrounding quotes, since the delimiter in the body carries neither.
    QByteArray boundary = contentType.mid(b + 9);
    if (int semi = boundary.indexOf(';'); semi >= 0)
        boundary = boundary.left(semi);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after a delimiter mark the last one; what follows isn't a part.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            break;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the part's body. Starting right after the blank line
        // lets an empty body match as well.
        const int next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            break;
        Part part;
        for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const int colon = l.indexOf(':');
            if (colon > 0)
                part.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
        }
        for (const auto& [key, value] : part.headers) {
            if (key.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                part.name = paramValue(value, "name");
                part.fileName = paramValue(value, "filename");
            }
        }
        // With headEnd at 50 and next at 60, the body starts at 54 and is 6 bytes long.
        part.body = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Steps over the line break so that the search below finds this same delimiter again, now
        // as the start of the next part.
        pos = next + 2;
        pos = body.indexOf(delimiter, pos);
    }
    return parts;
}

// Fills the derived members of a request from its line, headers and body.
void completeRequest(Request& r) {
    QByteArray target = r.target;
    const int schemeEnd = target.indexOf("://");
    if (schemeEnd > 0 && schemeEnd < 8) {
        // Absolute form: a request sent through us as a proxy.
        const int pathStart = target.indexOf('/', schemeEnd + 3);
        r.host = target.mid(schemeEnd + 3, pathStart < 0 ? -1 : pathStart - schemeEnd - 3);
        target = pathStart < 0 ? QByteArray("/") : target.mid(pathStart);
    } else {
        r.host = r.header("Host");
    }
    const int q = target.indexOf('?');
    // The path is not percent-decoded, so routes, faults and requestsTo must spell it the way the
    // client sends it.
    r.path = q < 0 ? target : target.left(q);
    r.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    r.query = parsePairsImpl(r.rawQuery, true);
    const QByteArray contentType = r.header("Content-Type");
    if (contentType.startsWith("application/x-www-form-urlencoded"))
        r.form = parsePairsImpl(r.body, true);
    else if (contentType.startsWith("multipart/"))
        r.parts = parseMultipart(contentType, r.body);
    // The form value counts only when the query has none or an empty one, so the form must have
    // been parsed by now.
    QString field = r.query.value(QStringLiteral("vorlapod"));
    if (field.isEmpty())
        field = r.form.value(QStringLiteral("vorlapod"));
    if (!field.isEmpty()) {
        const QByteArray ascii = field.toLatin1();
        // When decoding fails the request still goes through, just without vorlapodText and its
        // pairs.
        if (auto text = service::codec::decode(std::string_view(ascii.constData(), ascii.size()))) {
            r.vorlapodText = QString::fromUtf8(QByteArray::fromStdString(*text));
            // The request text escapes only "%&=+#"; a "+" in it is a plus.
            r.vorlapod = parsePairsImpl(QByteArray::fromStdString(*text), false);
        }
    }
}

// Answers a single range, "bytes=a-b" or "bytes=a-". Other forms, such as "bytes=-5" or a list of
// ranges, fail to parse here and get the whole content with 200.
Response rangedResponse(const Request& request, const QByteArray& bytes, bool ignoreRange, const QByteArray& contentType) {
    const qint64 length = bytes.size();
    const QByteArray range = request.header("Range").trimmed();
    Response r;
    r.setHeader("Content-Type", contentType);
    r.setHeader("Accept-Ranges", "bytes");
    if (!ignoreRange && range.startsWith("bytes=")) {
        const QByteArray spec = range.mid(6);
        const int dash = spec.indexOf('-');
        bool okStart = false, okEnd = true;
        // The dash must not come first: a range without a start number leaves okStart false and
        // falls through to the whole content.
        const qint64 start = dash > 0 ? spec.left(dash).toLongLong(&okStart) : -1;
        qint64 end = length - 1;
        if (dash >= 0 && dash + 1 < spec.size())
            end = spec.mid(dash + 1).toLongLong(&okEnd);
        if (okStart && okEnd && start >= 0) {
            if (start >= length) {
                r.status = 416;
                r.setHeader("Content-Range", "bytes */" + QByteArray::number(length));
                return r;
            }
            // An end past the content is pulled back to the last byte: over 10 bytes, "bytes=2-99"
            // sends 8 bytes as "bytes 2-9/10". Both ends are inclusive, hence the + 1 in the
            // length below.
            end = std::min(end, length - 1);
            r.status = 206;
            r.body = bytes.mid(start, end - start + 1);
            r.setHeader("Content-Range", "bytes " + QByteArray::number(start) + "-" + QByteArray::number(end) + "/" +
                                             QByteArray::number(length));
            return r;
        }
    }
    r.status = 200;
    r.body = bytes;
    return r;
}

// Declared early because Engine and Connection refer to each other: Engine needs only the name
// here, while the inline methods of Connection need Engine complete.
class Connection;

}  // namespace

QMap<QString, QString> parsePairs(const QByteArray& text) {
    return parsePairsImpl(text, true);
}

// ---------------------------------------------------------------- engine

struct FixtureServer::Engine {
    QThread thread;
    QObject* home = nullptr;  // lives on `thread`; parent of servers and connections
    QTcpServer* http = nullptr;
    QSslServer* https = nullptr;
    QSslServer* wrongHost = nullptr;
    // Written inside start(), which blocks the constructor until it is done, so other threads read
    // them later without the mutex. The two TLS ports stay 0 when there are no certificates.
    quint16 httpPort = 0, httpsPort = 0, wrongHostPort = 0;

    // Guards the log, the handler and data tables, the fault counters and heldSize. It isn't
    // recursive, so nothing may call a handler or a locking method while holding it.
    mutable std::mutex mutex;
    // Signalled both for a logged request and for a newly held reply; each waiter checks its own
    // condition again after waking.
    mutable std::condition_variable arrived;
    QList<Request> log;
    // Keyed by method and path, where the method "*" stands for any. The acts below are keyed by
    // path and act and don't look at the method.
    std::map<std::pair<QByteArray, QByteArray>, Handler> routes;
    std::map<std::pair<QByteArray, QString>, Handler> acts;
    struct FaultEntry {
        Fault fault;
        int remaining;  // -1: every request
    };
    std::map<QByteArray, FaultEntry> faults;
    // Keyed by the decoded text of the page name, not by the encoded form seen in the URL.
    std::map<QString, QByteArray> ebt;
    struct Document {
        QByteArray info, download;
    };
    std::map<QString, Document> documents;
    struct Held {
        // Turns null when the client goes away while its reply is held, so releaseHeld can skip
        // it.
        QPointer<QObject> connection;
        Response response;
        bool keepAlive;
        QByteArray path;
    };
    QList<Held> held;  // server thread only; its size mirrored in heldSize
    int heldSize = 0;

    void start();
    void handle(Connection* connection, Request request, bool keepAlive);
    Handler findHandler(const Request& request);
    void applyFault(const QByteArray& path, Response& response);
    void releaseHeld(const QByteArray& path);
    void acceptFrom(QTcpServer* server, bool tls);

    // Runs fn on the server thread and waits for it.
    void onThread(std::function<void()> fn) {
        // A blocking queued call to the thread it is made from would never return, so a handler
        // that calls release() has to take this direct way.
        if (QThread::currentThread() == &thread) {
            fn();
            return;
        }
        QMetaObject::invokeMethod(home, std::move(fn), Qt::BlockingQueuedConnection);
    }
};

namespace {

// One client connection: reads requests one at a time (a pipelined request
// waits until the one before it is answered) and writes the answers.
class Connection : public QObject {
public:
    Connection(FixtureServer::Engine* engine, QTcpSocket* socket, bool tls)
        : QObject(engine->home), engine_(engine), socket_(socket), tls_(tls) {
        // The socket becomes a child of the connection, and the connection is a child of home, so
        // deleting either parent takes the rest along.
        socket_->setParent(this);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { readMore(); });
        // Deletion is put off to the event loop because the signal comes from the socket, which
        // would otherwise be destroyed in the middle of its own call.
        connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        // Bytes may have come in before readyRead was connected, and no further signal would
        // announce them.
        readMore();
    }

    // Ends the request in progress, whether called straight from handle, from the delay timer or
    // from releaseHeld. Clearing busy_ is what lets readMore take up the next request.
    void send(const Response& r, bool keepAlive) {
        busy_ = false;
        // The client may have left while the reply was delayed or held.
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            deleteLater();
            return;
        }
        if (r.closeBeforeReply) {
            drop();
            return;
        }
        // A reply whose end the client can't tell from its length, or that is cut on purpose, must
        // end with the connection; anything sent after it would be read as part of its body.
        const bool closeAfter = !keepAlive || r.noContentLength || r.closeAfterHeaders || r.cutAfter >= 0;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " " + reasonPhrase(r.status) + "\r\n";
        // A Content-Length set by the handler goes out unchanged, even if it doesn't match the
        // body; the true size is added only when there is none.
        bool hasLength = false;
        for (const auto& [key, value] : r.headers) {
            if (key.compare("Content-Length", Qt::CaseInsensitive) == 0)
                hasLength = true;
            head += key + ": " + value + "\r\n";
        }
        if (r.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!r.noContentLength && !hasLength)
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (closeAfter)
            head += "Connection: close\r\n";
        head += "\r\n";
        socket_->write(head);
        if (r.closeAfterHeaders) {
            finish();
            return;
        }
        QByteArray body = r.body;
        // The header above already gave the full size, so the client sees a broken transfer: with
        // 1000 bytes and cutAfter 300 it is promised 1000, gets 300, and then the connection
        // closes.
        if (r.cutAfter >= 0)
            body = body.left(r.cutAfter);
        if (r.chunked && r.cutAfter < 0) {
            constexpr qsizetype kChunk = 1000;
            // 2500 bytes go out as chunks of 1000, 1000 and 500, with the sizes written in hex as
            // 3e8, 3e8 and 1f4. An empty body writes no piece here, since a chunk of size 0 is the
            // end mark.
            for (qsizetype at = 0; at < body.size(); at += kChunk) {
                const QByteArray piece = body.mid(at, kChunk);
                socket_->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            }
            socket_->write("0\r\n\r\n");
        } else {
            socket_->write(body);
        }
        if (closeAfter) {
            finish();
            return;
        }
        // Picks up a request already in the buffer after a delayed or held reply, for which no new
        // readyRead may come. Going through the event loop avoids re-entering readMore when send
        // was called from inside its loop.
        QTimer::singleShot(0, this, [this] { readMore(); });
    }

private:
    void drop() {
        // Unlike finish(), this throws away output that is still waiting.
        socket_->abort();
        deleteLater();
    }
    // Closes once what was written has gone out.
    void finish() {
        // Keeps further requests from being read while the last output drains; the disconnected
        // signal then deletes the connection.
        closing_ = true;
        socket_->disconnectFromHost();
    }

    void readMore() {
        if (closing_)
            return;
        // Bytes are collected even while a request is being answered; only the parsing below
        // waits.
        buffer_ += socket_->readAll();
        while (!busy_ && !closing_) {
            std::optional<Request> request;
            bool keepAlive = true;
            if (!parseOne(request, keepAlive))
                return;
            // Must be set before handle, since an immediate reply clears it again before handle
            // returns and the loop goes on. A delayed or held reply leaves it set, which ends the
            // loop.
            busy_ = true;
            engine_->handle(this, std::move(*request), keepAlive);
        }
    }

    // One whole request off the front of the buffer; false when it is not all
    // there yet (or the connection was given up on).
    bool parseOne(std::optional<Request>& out, bool& keepAlive) {
        // Nothing is taken from the buffer until the whole request is there, so an incomplete one
        // is simply parsed again from its start when more bytes arrive.
        const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // Gives up on a client that sends more than 1 MiB without finishing its headers.
            if (buffer_.size() > 1024 * 1024)
                drop();
            return false;
        }
        Request r;
        const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
        r.rawLine = lines.value(0).trimmed();
        const QList<QByteArray> words = r.rawLine.split(' ');
        if (words.size() != 3) {
            drop();
            return false;
        }
        r.method = words[0];
        r.target = words[1];
        const QByteArray version = words[2];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        qsizetype consumed = headEnd + 4;
        // Chunked framing is checked first, so a Content-Length sent along with it is ignored.
        if (r.header("Transfer-Encoding").toLower().contains("chunked")) {
            QByteArray body;
            qsizetype at = consumed;
            for (;;) {
                const qsizetype lineEnd = buffer_.indexOf("\r\n", at);
                if (lineEnd < 0)
                    return false;
                QByteArray sizeText = buffer_.mid(at, lineEnd - at);
                if (qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                    sizeText = sizeText.left(semi);
                bool ok = false;
                // Chunk sizes are hex, with any extension after ";" cut off: "1f4;x" means 500
                // bytes.
                const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    drop();
                    return false;
                }
                at = lineEnd + 2;
                if (size == 0) {
                    const qsizetype end = buffer_.indexOf("\r\n", at);  // no trailers are sent to us
                    if (end < 0)
                        return false;
                    at = end + 2;
                    break;
                }
                // The 2 covers the line break after the data, which is skipped but not added to
                // the body.
                if (buffer_.size() < at + size + 2)
                    return false;
                body += buffer_.mid(at, size);
                at += size + 2;
            }
            r.body = body;
            consumed = at;
        } else {
            // A missing or unreadable length counts as 0, so such a request has no body.
            const qsizetype length = r.header("Content-Length").toLongLong();
            if (buffer_.size() < consumed + length)
                return false;
            r.body = buffer_.mid(consumed, length);
            consumed += length;
        }
        // What stays in the buffer is the start of the next request.
        buffer_.remove(0, consumed);
        r.tls = tls_;
        r.localPort = socket_->localPort();
        // Needs the headers and the body in place, as it derives the path, the form and the parts
        // from them.
        completeRequest(r);
        const QByteArray connection = r.header("Connection").toLower();
        // HTTP/1.1 keeps the connection open unless told to close; other versions close it unless
        // asked to keep it.
        keepAlive = version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
        out = std::move(r);
        return true;
    }

    FixtureServer::Engine* engine_;
    QTcpSocket* socket_;
    bool tls_;
    QByteArray buffer_;
    bool busy_ = false;
    bool closing_ = false;
};

}  // namespace

void FixtureServer::Engine::acceptFrom(QTcpServer* server, bool tls) {
    // Connected before listen(), so no client is missed. With home as the context the slot runs on
    // the server thread, and the loop is there because several clients may be waiting by the time
    // it runs.
    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, home, [this, server, tls] {
        while (QTcpSocket* socket = server->nextPendingConnection())
            new Connection(this, socket, tls);  // owns itself; goes with its socket
    });
}

void FixtureServer::Engine::start() {
    home = new QObject();
    // Done before the thread starts and by the thread that created the object, since an object can
    // only be pushed away from its own thread. onThread needs home to be in place.
    home->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, home, &QObject::deleteLater);
    thread.start();
    onThread([this] {
        http = new QTcpServer(home);
        acceptFrom(http, false);
        // Port 0 lets the system choose a free one, so several servers can run side by side. A
        // failure is only printed, and the port then stays 0.
        if (!http->listen(QHostAddress::LocalHost, 0))
            std::fprintf(stderr, "fixture server: cannot listen: %s\n", qPrintable(http->errorString()));
        httpPort = http->serverPort();

        const TestCertificates& certs = testCertificates();
        if (!certs.ok) {
            std::fprintf(stderr, "fixture server: no test certificates: %s\n", qPrintable(certs.error));
            // The plain server keeps working without certificates; only the two TLS servers are
            // left out.
            return;
        }
        const auto makeTls = [&](const QString& certFile, const QString& keyFile, quint16& port) -> QSslServer* {
            QFile keyIn(keyFile);
            keyIn.open(QIODevice::ReadOnly);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificateChain(QSslCertificate::fromPath(certFile, QSsl::Pem));
            // The key file must hold an elliptic-curve key in PEM form; other key types don't load
            // with these arguments.
            config.setPrivateKey(QSslKey(keyIn.readAll(), QSsl::Ec, QSsl::Pem));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            // Only HTTP/1.1, so the faults below act on one plain stream.
            config.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
            auto* server = new QSslServer(home);
            server->setSslConfiguration(config);
            acceptFrom(server, true);
            if (!server->listen(QHostAddress::LocalHost, 0))
                std::fprintf(stderr, "fixture server: cannot listen (tls): %s\n", qPrintable(server->errorString()));
            port = server->serverPort();
            return server;
        };
        https = makeTls(certs.leafCert, certs.leafKey, httpsPort);
        wrongHost = makeTls(certs.wrongCert, certs.wrongKey, wrongHostPort);
    });
}

// An act on the path wins over a route for the exact method, which wins over "*", and page names
// come last. The handler is returned as a copy, so it runs after the lock is gone and may take the
// mutex itself.
Handler FixtureServer::Engine::findHandler(const Request& request) {
    std::lock_guard lock(mutex);
    const QString act = request.act();
    if (auto it = acts.find({request.path, act}); it != acts.end())
        return it->second;
    if (auto it = routes.find({request.method, request.path}); it != routes.end())
        return it->second;
    if (auto it = routes.find({"*", request.path}); it != routes.end())
        return it->second;
    // Page files: the last path segment "getebt-<codec>.ebt".
    const QByteArray name = request.path.mid(request.path.lastIndexOf('/') + 1);
    if (name.startsWith("getebt-") && name.endsWith(".ebt")) {
        // Cuts off "getebt-" (7) in front and ".ebt" (4) behind, 11 together: "getebt-abc.ebt" has
        // 14 characters, which leaves 3, "abc".
        const QByteArray segment = name.mid(7, name.size() - 11);
        const auto text = service::codec::decode(std::string_view(segment.constData(), segment.size()));
        if (text) {
            if (auto found = ebt.find(QString::fromStdString(*text)); found != ebt.end()) {
                // Copied into the handler, so registering the same page again doesn't disturb a
                // reply in progress.
                const QByteArray bytes = found->second;
                return [bytes](const Request& r) { return rangedResponse(r, bytes, false, "application/octet-stream"); };
            }
        }
    }
    return {};
}

void FixtureServer::Engine::applyFault(const QByteArray& path, Response& response) {
    std::lock_guard lock(mutex);
    auto it = faults.find(path);
    if (it == faults.end())
        return;
    FaultEntry& entry = it->second;
    // A used-up fault stays in the table without effect: with a count of 2, the third request gets
    // the plain reply.
    if (entry.remaining == 0)
        return;
    if (entry.remaining > 0)
        --entry.remaining;
    const Fault& f = entry.fault;
    if (f.status)
        response.status = *f.status;
    if (f.delayMs)
        response.delayMs = f.delayMs;
    // The flags are only added, so a fault can't turn off what the handler set. Status, delay and
    // cut replace the handler's values, but only when the fault gives one.
    response.hold = response.hold || f.hold;
    response.closeBeforeReply = response.closeBeforeReply || f.closeBeforeReply;
    response.closeAfterHeaders = response.closeAfterHeaders || f.closeAfterHeaders;
    response.noContentLength = response.noContentLength || f.noContentLength;
    if (f.cutAfter >= 0)
        response.cutAfter = f.cutAfter;
}

void FixtureServer::Engine::handle(Connection* connection, Request request, bool keepAlive) {
    {
        std::lock_guard lock(mutex);
        // Set before the append so that both the logged copy and the one given to the handler
        // carry it. It starts from 0 again after clearLog.
        request.index = log.size();
        log.append(request);
    }
    arrived.notify_all();
    Response response;
    if (Handler handler = findHandler(request)) {
        // An exception must not escape into the Qt event loop, so the client gets a 500 instead.
        try {
            response = handler(request);
        } catch (...) {
            response = Response::text("handler threw", 500);
        }
    } else {
        response = Response::notFound();
    }
    // Also applied to the 404 above, so a fault works on a path that has no handler.
    applyFault(request.path, response);
    // Checked before the delay, so a reply with both is held, and goes out at once when released.
    if (response.hold) {
        std::lock_guard lock(mutex);
        held.append({QPointer<QObject>(connection), response, keepAlive, request.path});
        heldSize = held.size();
        arrived.notify_all();
        return;
    }
    if (response.delayMs > 0) {
        QPointer<Connection> target(connection);
        // With the connection as context, the timer is dropped if the client leaves first.
        QTimer::singleShot(response.delayMs, connection, [target, response, keepAlive] {
            if (target)
                target->send(response, keepAlive);
        });
        return;
    }
    connection->send(response, keepAlive);
}

void FixtureServer::Engine::releaseHeld(const QByteArray& path) {
    // Replies are taken off the list under the lock and sent after it, in the order they were
    // held. An empty path takes them all.
    QList<Held> ready;
    {
        std::lock_guard lock(mutex);
        for (auto it = held.begin(); it != held.end();) {
            if (path.isEmpty() || it->path == path) {
                ready.append(*it);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
        heldSize = held.size();
    }
    for (const Held& h : ready) {
        if (auto* c = static_cast<Connection*>(h.connection.data()))
            c->send(h.response, h.keepAlive);
    }
}

// ---------------------------------------------------------------- server

FixtureServer::FixtureServer() : engine_(std::make_unique<Engine>()) {
    engine_->start();
}

FixtureServer::~FixtureServer() {
    engine_->onThread([this] {
        // Connections go first: their sockets must close on this thread.
        for (QObject* child : engine_->home->children())
            delete child;
    });
    // The thread must have ended before engine_ is destroyed, because destroying a running QThread
    // aborts the program.
    engine_->thread.quit();
    engine_->thread.wait();
}

quint16 FixtureServer::httpPort() const { return engine_->httpPort; }
quint16 FixtureServer::httpsPort() const { return engine_->httpsPort; }
quint16 FixtureServer::wrongHostPort() const { return engine_->wrongHostPort; }
QString FixtureServer::httpUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(httpPort()); }
QString FixtureServer::httpsUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(httpsPort()); }
QString FixtureServer::wrongHostUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(wrongHostPort()); }
QString FixtureServer::caFile() { return testCertificates().caFile; }

// Replaces an earlier handler for the same method and path. A request whose handler was already
// looked up still finishes with the old one.
void FixtureServer::on(const QByteArray& method, const QByteArray& path, Handler handler) {
    std::lock_guard lock(engine_->mutex);
    engine_->routes[{method, path}] = std::move(handler);
}

void FixtureServer::onAct(const QByteArray& path, const QString& act, Handler handler) {
    std::lock_guard lock(engine_->mutex);
    engine_->acts[{path, act}] = std::move(handler);
}

// Takes away only the entry for exactly this method, so "*" has to be named to remove a catch-all
// route; acts on the path stay.
void FixtureServer::remove(const QByteArray& method, const QByteArray& path) {
    std::lock_guard lock(engine_->mutex);
    engine_->routes.erase({method, path});
}

// A negative count lasts until it is replaced or cleared. A count of 0 has no effect itself but
// still replaces the path's earlier fault, which ends it.
void FixtureServer::setFault(const QByteArray& path, const Fault& fault, int count) {
    std::lock_guard lock(engine_->mutex);
    engine_->faults[path] = {fault, count < 0 ? -1 : count};
}

void FixtureServer::clearFaults() {
    std::lock_guard lock(engine_->mutex);
    engine_->faults.clear();
}

// Returns only after the held replies have been written to their sockets on the server thread.
void FixtureServer::release(const QByteArray& path) {
    engine_->onThread([this, path] { engine_->releaseHeld(path); });
}

int FixtureServer::heldCount() const {
    std::lock_guard lock(engine_->mutex);
    return engine_->heldSize;
}

// Returns false when the time runs out. It must not be called from a handler, which would block
// the very thread that raises the count.
bool FixtureServer::waitForHeld(int count, int timeoutMs) const {
    std::unique_lock lock(engine_->mutex);
    return engine_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return engine_->heldSize >= count; });
}

void FixtureServer::serveBytes(const QByteArray& path, const QByteArray& bytes, bool ignoreRange, const QByteArray& contentType) {
    on("*", path, [bytes, ignoreRange, contentType](const Request& r) { return rangedResponse(r, bytes, ignoreRange, contentType); });
}

// The segment is the decoded text; findHandler decodes the page name from the URL before looking
// here.
void FixtureServer::registerEbt(const QString& segment, const QByteArray& bytes) {
    std::lock_guard lock(engine_->mutex);
    engine_->ebt[segment] = bytes;
}

void FixtureServer::registerDocument(const QString& pCode, const QByteArray& infoXml, const QByteArray& download) {
    std::lock_guard lock(engine_->mutex);
    engine_->documents[pCode] = {infoXml, download};
    // The handlers keep a plain pointer, which holds because they are stored in the engine and run
    // on its thread, and that thread ends before the engine goes.
    Engine* engine = engine_.get();
    // The two act routes look the code up in the table under the lock.
    engine_->acts[{"/doc.php", QStringLiteral("info")}] = [engine](const Request& r) {
        std::lock_guard tableLock(engine->mutex);
        auto it = engine->documents.find(r.param(QStringLiteral("p_code")));
        // An unknown code still gets status 200, with the result 1 inside the encoded XML; the
        // download act answers 404 instead.
        if (it == engine->documents.end())
            return Response::codec("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><result>1</result></root>");
        return Response::codec(it->second.info);
    };
    engine_->acts[{"/doc.php", QStringLiteral("download")}] = [engine](const Request& r) {
        std::lock_guard tableLock(engine->mutex);
        auto it = engine->documents.find(r.param(QStringLiteral("p_code")));
        if (it == engine->documents.end())
            return Response::notFound();
        return rangedResponse(r, it->second.download, false, "application/octet-stream");
    };
}

void FixtureServer::installServiceRoutes() {
    // Taken once, when the ports are already known, and copied into the upload handler below.
    const QString here = httpUrl();
    const auto codecJson = [](const QByteArray& json) {
        return QByteArray::fromStdString(service::codec::encode(std::string_view(json.constData(), json.size())));
    };
    const QByteArray client = "/api/client_api2.php";
    // Start-up: the account values in the codec.
    onAct(client, QStringLiteral("start5"), [](const Request&) {
        return Response::codec(R"({"result":0,"token":"fixture-token","m_id":"1001","iflogin":"0"})");
    });
    // Configuration: plain JSON whose "config_json" is in the codec.
    const QByteArray config = codecJson(
        R"({"iflogin":"1","m_id":"1001","upload_max_size":"100","enable_cloud_drive":"1","scode":"fixture-scode","headimgurl":""})");
    onAct(client, QStringLiteral("get_config_json"), [config](const Request&) {
        return Response::json(R"({"result":0,"config_json":")" + config + R"("})");
    });
    // Heartbeat: 0 ends the chain.
    onAct(client, QStringLiteral("heartbeat"), [](const Request&) { return Response::codec(R"({"result":0})"); });
    onAct(client, QStringLiteral("read"), [](const Request&) { return Response::json(R"({"result":0})"); });
    onAct(client, QStringLiteral("postil"), [](const Request&) { return Response::json(R"({"result":0})"); });
    onAct(client, QStringLiteral("updateshow"), [](const Request&) {
        return Response::text("<html><body>update</body></html>", 200, "text/html; charset=utf-8");
    });
    // The upload key points the fast-upload check and "u.do" back here.
    onAct(client, QStringLiteral("get_upload_key"), [here](const Request&) {
        return Response::json(R"({"result":1,"uploadkey":"fixture-key","upload_url":")" + here.toUtf8() + R"(/fastupload"})");
    });
    // Catches the acts that have no handler of their own, since findHandler tries acts before
    // routes. A test can replace any of these by registering the same key afterwards.
    on("*", client, [](const Request&) { return Response::json(R"({"result":1,"message":"unknown act"})"); });
    on("*", "/fastupload", [](const Request&) { return Response::json(R"({"result":1,"type":"0"})"); });
    on("*", "/u.do", [](const Request&) { return Response::json(R"({"result":0,"p_code":"fixture-upload"})"); });
    // Only GET is registered, so another method on this path gets the 404.
    on("GET", "/vorlapod/Mac_update.txt", [](const Request&) { return Response::codec(R"({"Latest":"9.9.9"})"); });
    on("*", "/api/boxapi2.php", [](const Request&) { return Response::json(R"({"result":0,"message":"","data":[]})"); });
    on("*", "/annotate.php", [](const Request&) { return Response::json(R"({"result":0,"postil":[]})"); });
    on("*", "/search/vqApi.do", [](const Request&) { return Response::json(R"([])"); });
}

// Writes to the shared standard settings as well as the service addresses, so the effect reaches
// beyond this object.
void FixtureServer::pointServiceAddressesHere() const {
    platform::setServiceAddress("site", httpUrl().toStdString());
    platform::setServiceAddress("secureSite", httpsUrl().toStdString());
    platform::UserDefaults::standard().setValue("network/extraCaFile", caFile().toStdString());
}

// Returns a copy, so the caller can go through it while new requests are being logged.
QList<Request> FixtureServer::requests() const {
    std::lock_guard lock(engine_->mutex);
    return engine_->log;
}

QList<Request> FixtureServer::requestsTo(const QByteArray& path) const {
    std::lock_guard lock(engine_->mutex);
    QList<Request> out;
    for (const Request& r : engine_->log) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

std::optional<Request> FixtureServer::lastRequest() const {
    std::lock_guard lock(engine_->mutex);
    if (engine_->log.isEmpty())
        return std::nullopt;
    return engine_->log.last();
}

int FixtureServer::requestCount() const {
    std::lock_guard lock(engine_->mutex);
    return engine_->log.size();
}

// Also restarts the count that waitForRequests compares with.
void FixtureServer::clearLog() {
    std::lock_guard lock(engine_->mutex);
    engine_->log.clear();
}

// Counts all requests since the last clearLog, not new ones: with two logged already, waiting for
// one more takes a count of 3. A request is logged before its handler runs, so success doesn't
// mean it has been answered.
bool FixtureServer::waitForRequests(int count, int timeoutMs) const {
    std::unique_lock lock(engine_->mutex);
    return engine_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return engine_->log.size() >= count; });
}

}  // namespace fixture
