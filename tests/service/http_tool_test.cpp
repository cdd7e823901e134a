#include "service/http_tool.h"

#include "service/network_settings.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QNetworkReply>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using service::HttpError;
using service::HttpTool;

struct Outcome {
    std::optional<QByteArray> body;
    std::optional<HttpError> error;
    int calls = 0;
    bool onMainThread = true;
};

class HttpToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpTool::sharedInstance().setTransferTimeout(3000);
        HttpTool::sharedInstance().reloadNetworkSettings();
    }
    void TearDown() override {
        HttpTool::sharedInstance().setTransferTimeout(HttpTool::kDefaultTimeoutMs);
        HttpTool::sharedInstance().reloadNetworkSettings();
    }

    Outcome run(bool post, const QString& url, const QVariantMap& params = {}) {
        auto outcome = std::make_shared<Outcome>();
        auto success = [outcome](const QByteArray& body) {
            outcome->body = body;
            ++outcome->calls;
            outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        auto failure = [outcome](const HttpError& error) {
            outcome->error = error;
            ++outcome->calls;
        };
        if (post)
            HttpTool::postWithURL(url, params, success, failure);
        else
            HttpTool::getWithURL(url, params, success, failure);
        EXPECT_TRUE(service_test::waitFor([&] { return outcome->calls > 0; }, 8000)) << url.toStdString();
        // A second block would come right behind the first.
        for (int i = 0; i < 5; ++i)
            service_test::pumpEvents();
        EXPECT_EQ(outcome->calls, 1);
        return *outcome;
    }

    service_test::IsolatedHome home;
    fixture::FixtureServer server;
};

TEST_F(HttpToolTest, ParametersGoSortedAndPercentEncodedWithClientOne) {
    server.on("*", "/p", [](const fixture::Request&) { return fixture::Response::text("ok"); });
    const QVariantMap params{{"b", "x y"}, {"a", "&=+%#/?"}, {"client", "0"}};
    const QByteArray expected = "a=%26%3D%2B%25%23/?&b=x%20y&client=1";

    EXPECT_EQ(run(false, server.httpUrl() + "/p", params).body, "ok");
    EXPECT_EQ(server.lastRequest()->rawQuery, expected);

    EXPECT_EQ(run(true, server.httpUrl() + "/p", params).body, "ok");
    EXPECT_EQ(server.lastRequest()->body, expected);
    EXPECT_EQ(server.lastRequest()->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(server.lastRequest()->rawQuery.isEmpty());

    run(false, server.httpUrl() + "/p");
    EXPECT_EQ(server.lastRequest()->rawQuery, "client=1");
    run(false, server.httpUrl() + "/p?act=x", {{"n", 5}, {"r", 0.5}});
    EXPECT_EQ(server.lastRequest()->rawQuery, "act=x&client=1&n=5&r=0.5");
    // A value that holds "&" and "=" arrives whole.
    run(false, server.httpUrl() + "/p", {{"folder", "a&b=c+d%e#f"}});
    EXPECT_EQ(server.lastRequest()->query.value("folder"), "a&b=c+d%e#f");
}

TEST_F(HttpToolTest, OnlyAWholeTwoHundredAnswerIsASuccess) {
    const QByteArray body(20000, 'b');
    server.on("GET", "/ok", [body](const fixture::Request&) { return fixture::Response::text(body); });
    server.on("GET", "/empty", [](const fixture::Request&) { return fixture::Response::text(""); });
    server.on("GET", "/missing", [](const fixture::Request&) { return fixture::Response::text("gone", 404); });
    server.on("POST", "/missing", [](const fixture::Request&) { return fixture::Response::text("gone", 404); });
    server.on("GET", "/moved", [&](const fixture::Request&) {
        return fixture::Response::text("", 302).setHeader("Location", (server.httpUrl() + "/ok").toUtf8());
    });
    server.on("GET", "/cut", [body](const fixture::Request&) {
        fixture::Response r = fixture::Response::text(body);
        r.cutAfter = 1000;
        return r;
    });
    server.on("GET", "/dropped", [](const fixture::Request&) {
        fixture::Response r;
        r.closeBeforeReply = true;
        return r;
    });
    server.on("GET", "/headers-only", [body](const fixture::Request&) {
        fixture::Response r = fixture::Response::text(body);
        r.closeAfterHeaders = true;
        return r;
    });
    server.on("GET", "/stalled", [](const fixture::Request&) {
        fixture::Response r = fixture::Response::text("late");
        r.hold = true;
        return r;
    });
    HttpTool::sharedInstance().setTransferTimeout(300);
    struct Case {
        const char* path;
        bool post;
        std::optional<QByteArray> body;
        QString domain;
        int code;
    } cases[] = {
        {"/ok", false, body, {}, 0},
        {"/empty", false, QByteArray(), {}, 0},
        {"/missing", false, std::nullopt, "http", 404},
        {"/missing", true, std::nullopt, "http", 404},
        {"/moved", false, std::nullopt, "http", 302},
        {"/cut", false, std::nullopt, "network", -1},
        {"/dropped", false, std::nullopt, "network", -1},
        {"/headers-only", false, std::nullopt, "network", -1},
        {"/stalled", false, std::nullopt, "network", int(QNetworkReply::OperationCanceledError)},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.post, server.httpUrl() + c.path);
        EXPECT_EQ(o.body, c.body) << c.path;
        if (c.body)
            continue;
        ASSERT_TRUE(o.error) << c.path;
        EXPECT_EQ(o.error->domain, c.domain) << c.path;
        if (c.code >= 0)
            EXPECT_EQ(o.error->code, c.code) << c.path;
        else
            EXPECT_NE(o.error->code, 0) << c.path;
    }
    server.release();
    // The redirect was not followed.
    EXPECT_EQ(server.requestsTo("/ok").size(), 1);
}

TEST_F(HttpToolTest, HttpsTrustsTheExtraAuthorityOnlyWhenSetAndChecksTheHost) {
    server.on("GET", "/s", [](const fixture::Request& r) { return fixture::Response::text(r.tls ? "tls" : "plain"); });
    const Outcome untrusted = run(false, server.httpsUrl() + "/s");
    ASSERT_TRUE(untrusted.error);
    EXPECT_EQ(untrusted.error->domain, "network");

    platform::UserDefaults::standard().setValue(service::kExtraCaFileSetting, fixture::FixtureServer::caFile().toStdString());
    HttpTool::sharedInstance().reloadNetworkSettings();
    EXPECT_EQ(run(false, server.httpsUrl() + "/s").body, "tls");

    const Outcome wrongHost = run(false, server.wrongHostUrl() + "/s");
    ASSERT_TRUE(wrongHost.error);
    EXPECT_EQ(wrongHost.error->code, int(QNetworkReply::SslHandshakeFailedError));

    platform::UserDefaults::standard().removeValue(service::kExtraCaFileSetting);
    HttpTool::sharedInstance().reloadNetworkSettings();
    EXPECT_TRUE(run(false, server.httpsUrl() + "/s").error);
}

TEST_F(HttpToolTest, CallsFromAnotherThreadAnswerOnTheMainThread) {
    server.on("GET", "/t", [](const fixture::Request&) { return fixture::Response::text("t"); });
    auto outcome = std::make_shared<Outcome>();
    std::thread caller([&] {
        HttpTool::getWithURL(server.httpUrl() + "/t", {}, [outcome](const QByteArray& body) {
            outcome->body = body;
            outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            ++outcome->calls;
        }, nullptr);
    });
    caller.join();
    ASSERT_TRUE(service_test::waitFor([&] { return outcome->calls > 0; }));
    EXPECT_EQ(outcome->body, "t");
    EXPECT_TRUE(outcome->onMainThread);
}

}  // namespace
