#pragma once
// A loopback HTTP and HTTPS server for tests, in process on a thread of its
// own: a test that blocks its main thread never stalls it. Routes are
// lambdas run on the server's thread; every request is logged in arrival
// order and can be read at any time. Listens on 127.0.0.1, ports chosen by
// the system. HTTPS uses a test authority made at start by the openssl tool;
// clients trust it only through the file caFile() names.
//
//     fixture::FixtureServer server;
//     server.on("GET", "/x", [](const fixture::Request&) { return fixture::Response::text("hi"); });
//     ... request server.httpUrl() + "/x" ...
//     EXPECT_EQ(server.requests().size(), 1);

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fixture {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body.
struct Part {
    HeaderList headers;
    QString name;      // Content-Disposition name
    QString fileName;  // Content-Disposition filename, "" when none
    QByteArray body;
};

struct Request {
    int index = 0;         // arrival order, from 0
    bool tls = false;
    quint16 localPort = 0;
    QByteArray rawLine;    // "GET /a?b=c HTTP/1.1"
    QByteArray method;
    QByteArray target;     // as sent; absolute form when sent through the proxy
    QByteArray host;       // Host header, or the authority of an absolute target
    QByteArray path;       // target without scheme, authority and query, as sent
    QByteArray rawQuery;   // after "?", as sent
    HeaderList headers;
    QByteArray body;       // chunked bodies joined
    QMap<QString, QString> query;     // decoded query pairs
    QMap<QString, QString> form;      // decoded urlencoded body pairs
    QMap<QString, QString> vorlapod;  // pairs of the decoded "vorlapod" field
    QString vorlapodText;             // the decoded request text itself
    QList<Part> parts;

    // First header of that name (any case), or empty.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // A parameter from the query, else the form, else "vorlapod".
    QString param(const QString& name) const;
    QString act() const { return param(QStringLiteral("act")); }
};

// An answer, with the faults it should show.
struct Response {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    bool chunked = false;          // Transfer-Encoding: chunked

    // Faults.
    int delayMs = 0;               // answer this much later
    bool hold = false;             // answer only when release() is called
    bool closeBeforeReply = false; // drop the connection without a byte
    bool closeAfterHeaders = false;// send the head, then drop
    bool noContentLength = false;  // body ends when the connection closes
    qint64 cutAfter = -1;          // announce the whole body, send this many bytes, drop

    Response& setHeader(const QByteArray& name, const QByteArray& value);

    static Response text(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/plain; charset=utf-8");
    static Response json(const QByteArray& body, int status = 200);
    // The body in the service text codec, as the service answers some acts.
    static Response codec(const QByteArray& plainBody, int status = 200);
    static Response notFound();
};

// Faults laid over whatever a route answers.
struct Fault {
    std::optional<int> status;
    int delayMs = 0;
    bool hold = false;
    bool closeBeforeReply = false;
    bool closeAfterHeaders = false;
    bool noContentLength = false;
    qint64 cutAfter = -1;
};

using Handler = std::function<Response(const Request&)>;

class FixtureServer {
public:
    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    quint16 httpPort() const;
    quint16 httpsPort() const;
    // An https port whose certificate names "wrong.invalid" (same authority).
    quint16 wrongHostPort() const;
    QString httpUrl() const;       // "http://127.0.0.1:<port>"
    QString httpsUrl() const;      // "https://127.0.0.1:<port>"
    QString wrongHostUrl() const;  // "https://127.0.0.1:<port>"
    // PEM file of the test authority (made once per process).
    static QString caFile();

    // Routes. `method` "*" matches any method; the path is matched exactly
    // against the request's path as sent. A later route replaces an earlier
    // one of the same key.
    void on(const QByteArray& method, const QByteArray& path, Handler handler);
    // A route for one "act" (from the query, the form or "vorlapod"); tried
    // before the plain routes of the path.
    void onAct(const QByteArray& path, const QString& act, Handler handler);
    void remove(const QByteArray& method, const QByteArray& path);

    // Faults for a path: every request to it, or its first `count` ones.
    void setFault(const QByteArray& path, const Fault& fault, int count = -1);
    void clearFaults();
    // Answers every held request (of the path, or all when empty).
    void release(const QByteArray& path = {});
    // Held requests waiting for release().
    int heldCount() const;
    // Waits until at least `count` requests are held; false on time-out.
    bool waitForHeld(int count, int timeoutMs = 5000) const;

    // Bytes served at a path with Range support: "bytes=N-" gives 206 and
    // "Content-Range: bytes N-(L-1)/L", N >= L gives 416; with ignoreRange the
    // whole body comes with 200.
    void serveBytes(const QByteArray& path, const QByteArray& bytes, bool ignoreRange = false,
                    const QByteArray& contentType = "application/octet-stream");

    // Canned routes of the service (see the .cpp for the default answers).
    // Each can be overridden afterwards with on() or onAct().
    void installServiceRoutes();
    // A page file: "/getebt-<codec of segment>.ebt" answers these bytes.
    void registerEbt(const QString& segment, const QByteArray& bytes);
    // doc.php act "info" for the document code answers the XML in the codec;
    // act "download" serves the bytes.
    void registerDocument(const QString& pCode, const QByteArray& infoXml, const QByteArray& download = {});

    // Points the "site" and "secureSite" addresses here and trusts the test
    // authority through "network/extraCaFile". The caller reloads the HTTP
    // client's settings afterwards.
    void pointServiceAddressesHere() const;

    // The log.
    QList<Request> requests() const;
    QList<Request> requestsTo(const QByteArray& path) const;
    std::optional<Request> lastRequest() const;
    int requestCount() const;
    void clearLog();
    // Waits (without pumping the caller's events) until `count` requests have
    // arrived; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    struct Engine;

private:
    std::unique_ptr<Engine> engine_;
};

// Decodes "a=b&c=d" with percent escapes ("+" as a space).
QMap<QString, QString> parsePairs(const QByteArray& text);

}  // namespace fixture
