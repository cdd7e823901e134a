// The fixture server's own checks: what other test folders rely on when they
// script answers and read the log.
#include "tests/support/fixture_server/fixture_server.h"

#include "tests/support/fixture_server/box_routes.h"
#include "tests/support/fixture_server/disk_download_routes.h"
#include "tests/support/fixture_server/search_routes.h"

#include "service/codec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Result {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentRange;
    QString errorText;
};

Result fetch(QNetworkAccessManager& manager, QNetworkRequest request, const QByteArray& method = "GET",
             const QByteArray& body = {}, QHttpMultiPart* multipart = nullptr) {
    request.setTransferTimeout(5000);
    QNetworkReply* reply = multipart ? manager.post(request, multipart) : manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Result r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.error = reply->error();
    r.contentRange = reply->rawHeader("Content-Range");
    r.errorText = reply->errorString();
    reply->deleteLater();
    return r;
}

QNetworkRequest at(const QString& url) {
    return QNetworkRequest(QUrl(url));
}

class FixtureServerTest : public ::testing::Test {
protected:
    fixture::FixtureServer server;
    QNetworkAccessManager manager;
};

TEST_F(FixtureServerTest, RoutesAnswerAndTheLogKeepsTheRequestWhole) {
    server.on("POST", "/echo", [](const fixture::Request& r) { return fixture::Response::text("got " + r.body); });
    QNetworkRequest request = at(server.httpUrl() + "/echo?x=1%262&y=a+b");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("X-Probe", "yes");
    const Result r = fetch(manager, request, "POST", "k=v%3D&vorlapod=" +
                                                         QUrl::toPercentEncoding(QString::fromStdString(
                                                             service::codec::encode("act=start5&dir=a%26b"))));
    EXPECT_EQ(r.status, 200);
    ASSERT_EQ(server.requestCount(), 1);
    const fixture::Request logged = server.requests().first();
    EXPECT_EQ(logged.rawLine, "POST /echo?x=1%262&y=a+b HTTP/1.1");
    EXPECT_EQ(logged.path, "/echo");
    EXPECT_EQ(logged.query.value("x"), "1&2");
    EXPECT_EQ(logged.query.value("y"), "a b");
    EXPECT_EQ(logged.form.value("k"), "v=");
    EXPECT_EQ(logged.header("x-probe"), "yes");
    EXPECT_EQ(logged.vorlapodText, "act=start5&dir=a%26b");
    EXPECT_EQ(logged.vorlapod.value("dir"), "a&b");
    EXPECT_EQ(logged.act(), "start5");
    EXPECT_EQ(fetch(manager, at(server.httpUrl() + "/nothing")).status, 404);
}

TEST_F(FixtureServerTest, ActRoutesComeBeforeThePlainRouteOfThePath) {
    server.on("*", "/api", [](const fixture::Request&) { return fixture::Response::text("plain"); });
    server.onAct("/api", "ping", [](const fixture::Request&) { return fixture::Response::text("pong"); });
    EXPECT_EQ(fetch(manager, at(server.httpUrl() + "/api?act=ping")).body, "pong");
    EXPECT_EQ(fetch(manager, at(server.httpUrl() + "/api?act=other")).body, "plain");
}

TEST_F(FixtureServerTest, RangesOfServedBytes) {
    const QByteArray bytes = "0123456789";
    server.serveBytes("/file", bytes);
    server.serveBytes("/whole", bytes, true);
    struct Case {
        const char* path;
        const char* range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    } cases[] = {
        {"/file", nullptr, 200, bytes, ""},
        {"/file", "bytes=4-", 206, "456789", "bytes 4-9/10"},
        {"/file", "bytes=9-", 206, "9", "bytes 9-9/10"},
        {"/file", "bytes=10-", 416, "", "bytes */10"},
        {"/whole", "bytes=4-", 200, bytes, ""},
    };
    for (const Case& c : cases) {
        QNetworkRequest request = at(server.httpUrl() + c.path);
        if (c.range)
            request.setRawHeader("Range", c.range);
        const Result r = fetch(manager, request);
        EXPECT_EQ(r.status, c.status) << c.path << " " << (c.range ? c.range : "");
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.contentRange, c.contentRange) << c.path;
    }
}

TEST_F(FixtureServerTest, FaultsReachTheClientAsWritten) {
    const QByteArray body(5000, 'x');
    server.on("GET", "/f", [body](const fixture::Request&) { return fixture::Response::text(body); });
    struct Case {
        const char* name;
        fixture::Fault fault;
        bool fails;
        QByteArray expected;
    };
    fixture::Fault status;
    status.status = 503;
    fixture::Fault cut;
    cut.cutAfter = 100;
    fixture::Fault noLength;
    noLength.noContentLength = true;
    fixture::Fault headersOnly;
    headersOnly.closeAfterHeaders = true;
    fixture::Fault delayed;
    delayed.delayMs = 50;
    const Case cases[] = {
        {"status", status, true, {}},
        {"cut", cut, true, {}},
        {"no length", noLength, false, body},
        {"headers only", headersOnly, true, {}},
        {"delay", delayed, false, body},
    };
    for (const Case& c : cases) {
        server.setFault("/f", c.fault);
        const Result r = fetch(manager, at(server.httpUrl() + "/f"));
        EXPECT_EQ(r.error != QNetworkReply::NoError, c.fails) << c.name << " " << r.error;
        if (!c.fails)
            EXPECT_EQ(r.body, c.expected) << c.name;
    }
    // A fault for the first request only: the second is answered normally.
    fixture::Fault dropped;
    dropped.closeBeforeReply = true;
    server.setFault("/f", dropped, 1);
    server.clearLog();
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, server.httpPort());
    ASSERT_TRUE(raw.waitForConnected(2000));
    raw.write("GET /f HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(raw.waitForDisconnected(2000));
    EXPECT_TRUE(raw.readAll().isEmpty());
    EXPECT_EQ(fetch(manager, at(server.httpUrl() + "/f")).body, body);
}

TEST_F(FixtureServerTest, HeldAnswersWaitForReleaseWhileTheLogFills) {
    server.on("GET", "/slow", [](const fixture::Request&) {
        fixture::Response r = fixture::Response::text("late");
        r.hold = true;
        return r;
    });
    QNetworkReply* reply = manager.get(at(server.httpUrl() + "/slow"));
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] { finished = true; });
    // The request goes out from this thread's event loop; then the server
    // answers the log and the held count while this thread blocks.
    for (int i = 0; i < 20 && server.requestCount() == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        server.waitForRequests(1, 20);
    }
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(server.heldCount(), 1);
    EXPECT_FALSE(finished);
    server.release("/slow");
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!finished)
        loop.exec();
    EXPECT_TRUE(finished);
    EXPECT_EQ(reply->readAll(), "late");
    reply->deleteLater();
}

TEST_F(FixtureServerTest, ChunkedBodiesBothWaysAndKeepAlive) {
    server.on("POST", "/c", [](const fixture::Request& r) {
        fixture::Response response = fixture::Response::text(r.body + r.body);
        response.chunked = true;
        return response;
    });
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, server.httpPort());
    ASSERT_TRUE(raw.waitForConnected(2000));
    raw.write("POST /c HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    raw.write("POST /c HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nz");
    QByteArray got;
    for (int i = 0; i < 100 && got.count("0\r\n\r\n") < 2; ++i) {
        raw.waitForReadyRead(50);
        got += raw.readAll();
    }
    EXPECT_TRUE(got.contains("Transfer-Encoding: chunked"));
    EXPECT_TRUE(got.contains("a\r\nabcdeabcde\r\n0\r\n\r\n")) << got.constData();
    EXPECT_TRUE(got.contains("2\r\nzz\r\n0\r\n\r\n")) << got.constData();
    EXPECT_EQ(server.requests().value(0).body, "abcde");
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(FixtureServerTest, MultipartPartsAreParsed) {
    server.on("POST", "/u.do", [](const fixture::Request&) { return fixture::Response::json("{}"); });
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"a b.pdf\"");
    part.setBody("%PDF-1.4\r\n--not a boundary\r\n");
    multi->append(part);
    fetch(manager, at(server.httpUrl() + "/u.do"), "POST", {}, multi);
    delete multi;
    const auto logged = server.lastRequest();
    ASSERT_TRUE(logged);
    ASSERT_EQ(logged->parts.size(), 1);
    EXPECT_EQ(logged->parts[0].name, "file");
    EXPECT_EQ(logged->parts[0].fileName, "a b.pdf");
    EXPECT_EQ(logged->parts[0].body, "%PDF-1.4\r\n--not a boundary\r\n");
}

TEST_F(FixtureServerTest, HttpsTrustsOnlyTheTestAuthorityAndChecksTheHost) {
    server.on("GET", "/s", [](const fixture::Request& r) { return fixture::Response::text(r.tls ? "tls" : "plain"); });
    ASSERT_FALSE(fixture::FixtureServer::caFile().isEmpty());
    QNetworkRequest untrusted = at(server.httpsUrl() + "/s");
    EXPECT_EQ(fetch(manager, untrusted).error, QNetworkReply::SslHandshakeFailedError);

    // Qt keeps the failed connection and its configuration; start afresh.
    manager.clearConnectionCache();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromPath(fixture::FixtureServer::caFile()));
    QNetworkRequest trusted = at(server.httpsUrl() + "/s");
    trusted.setSslConfiguration(config);
    const Result ok = fetch(manager, trusted);
    EXPECT_EQ(ok.error, QNetworkReply::NoError) << ok.errorText.toStdString();
    EXPECT_EQ(ok.body, "tls");

    QNetworkRequest wrongHost = at(server.wrongHostUrl() + "/s");
    wrongHost.setSslConfiguration(config);
    EXPECT_EQ(fetch(manager, wrongHost).error, QNetworkReply::SslHandshakeFailedError);
}

TEST_F(FixtureServerTest, ServesMadeUpHostsAsAProxy) {
    server.on("GET", "/com/p/x", [](const fixture::Request& r) { return fixture::Response::text(r.host); });
    QNetworkAccessManager proxied;
    proxied.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.httpPort()));
    const Result r = fetch(proxied, at("http://www.nuvex-test.com/com/p/x?q=1"));
    EXPECT_EQ(r.body, "www.nuvex-test.com");
    EXPECT_EQ(server.lastRequest()->target, "http://www.nuvex-test.com/com/p/x?q=1");
    EXPECT_EQ(server.lastRequest()->query.value("q"), "1");
}

TEST_F(FixtureServerTest, PageFilesByTheirDecodedSegment) {
    server.registerEbt("7-0-1-0", "page bytes");
    const QString segment = QString::fromStdString(service::codec::encode("7-0-1-0"));
    EXPECT_EQ(fetch(manager, at(server.httpUrl() + "/ebt/getebt-" + segment + ".ebt")).body, "page bytes");
    const QString unknown = QString::fromStdString(service::codec::encode("8-0-1-0"));
    EXPECT_EQ(fetch(manager, at(server.httpUrl() + "/getebt-" + unknown + ".ebt")).status, 404);
}

// A test object's members end in reverse order, so the route helpers
// declared after its server are gone while the server still runs, and a
// request the code under test sent just before can still arrive then. The
// helpers' routes must answer it from what they hold, not from the dead
// object (that wrote into freed memory and corrupted the heap).
TEST_F(FixtureServerTest, RouteHelpersGoneBeforeTheServerStillAnswer) {
    // Ended in place, as members are: the storage stays, the object is gone.
    std::optional<fixture::BoxDisk> disk(std::in_place);
    disk->install(server);
    fixture::BoxDisk::Item item;
    item.name = QStringLiteral("kept.pdf");
    disk->addItem(QStringLiteral("tok"), item);
    std::optional<fixture::SearchRoutes> search(std::in_place);
    search->install(server);
    search->setResults(QStringLiteral("ab"), 1);
    std::optional<fixture::DiskDownloadService> files(std::in_place);
    files->install(server);
    files->addFile(server, QStringLiteral("C1"), "file bytes");
    disk.reset();
    search.reset();
    files.reset();

    const Result list = fetch(manager, at(server.httpUrl() + fixture::BoxDisk::kBoxApi + "?act=get_list&token=tok&id=0"));
    const auto listText = service::codec::decode(std::string_view(list.body.constData(), list.body.size()));
    ASSERT_TRUE(listText) << list.body.toStdString();
    EXPECT_NE(listText->find("kept.pdf"), std::string::npos) << *listText;

    QNetworkRequest form = at(server.httpUrl() + fixture::SearchRoutes::kPath);
    form.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    EXPECT_TRUE(fetch(manager, form, "POST", "q=ab").body.contains("\"ab 1\""));

    const Result address = fetch(manager, at(server.httpUrl() + fixture::DiskDownloadService::kDocApi + "?act=download&pcode=C1"));
    EXPECT_TRUE(address.body.contains(fixture::DiskDownloadService::filePath(QStringLiteral("C1")))) << address.body.toStdString();
}

}  // namespace
