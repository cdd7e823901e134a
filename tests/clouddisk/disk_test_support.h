/*
 * Connects a disk controller to a fixture server and records what comes out of it: sent scripts
 * land in scripts, those that parse as calls also in calls, and alert texts in alerts. SetUp
 * empties the shared database, points the service addresses at the server, installs the routes and
 * logs in before it builds the controller, so the controller starts out in the finished
 * surroundings. A test acts as the page through MacCall, lets the event loop run in waitForCall,
 * then looks at the recorded calls and the server's request log.
 */
#pragma once
// What the cloud-disk tests share: one database for the process (the shared
// database object keeps the folder it was first made in), a controller wired
// to the fixture service, and reading back the page calls it sends.

#include "clouddisk/vorla_disk_view_controller.h"
#include "platform/user_defaults.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/store/sql_tool.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/box_routes.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

namespace disk_test {

using service_test::pumpFor;
using service_test::waitFor;

inline const QString kToken = QStringLiteral("tok-1");

// One page call read back: the function and its texts (the inverse of the
// client's quoting; a bare argument, as init_history_data gets, is kept as
// it stands).
struct PageCall {
    QString name;
    QStringList args;
    bool picker = false;
};

// f('a\'b','c') gives the name f with the texts a'b and c. A script without a parenthesis, or with
// nothing before it, gives nullopt. f() takes the bare-argument branch and yields one empty
// argument, not an empty list.
inline std::optional<PageCall> parseCall(const QString& script, bool picker) {
    const qsizetype open = script.indexOf(QLatin1Char('('));
    if (open <= 0)
        return std::nullopt;
    PageCall call{script.left(open), {}, picker};
    qsizetype i = open + 1;
    if (script.at(i) != QLatin1Char('\'')) {
        // The last parenthesis closes the call, so parentheses inside the bare argument survive.
        const qsizetype close = script.lastIndexOf(QLatin1Char(')'));
        call.args << script.mid(i, close - i);
        return call;
    }
    while (i < script.size() && script.at(i) == QLatin1Char('\'')) {
        QString text;
        for (++i; i < script.size() && script.at(i) != QLatin1Char('\''); ++i) {
            QChar c = script.at(i);
            if (c == QLatin1Char('\\')) {
                // Stepping onto the escaped character here keeps an escaped quote from ending the
                // loop.
                const QChar e = script.at(++i);
                if (e == QLatin1Char('n')) c = QLatin1Char('\n');
                else if (e == QLatin1Char('r')) c = QLatin1Char('\r');
                else if (e == QLatin1Char('t')) c = QLatin1Char('\t');
                else if (e == QLatin1Char('u')) {
                    // i stands on the u: the four hex digits follow, and the loop's own ++i then
                    // leaves the last one.
                    c = QChar(script.mid(i + 1, 4).toUShort(nullptr, 16));
                    i += 4;
                } else c = e;
            }
            text += c;
        }
        call.args << text;
        ++i;  // closing quote
        if (i < script.size() && script.at(i) == QLatin1Char(','))
            ++i;
    }
    return call;
}

class ProcessDatabase : public ::testing::Environment {
public:
    // The variable has to be set before the first sharedSQLTool() call, which fixes the folder.
    void SetUp() override {
        ::setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
        service::store::SQLTool::sharedSQLTool();
    }

private:
    test_support::TempDir dir_;
};

class DiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& db = service::store::SQLTool::sharedSQLTool();
        // The database outlives a single test, so rows left by the previous one would show up in
        // the new controller's lists.
        db.deleteAllUploadModels();
        db.deleteAllDownloadModels();
        db.deleteAllHistoryData();
        server.pointServiceAddressesHere();
        platform::setServiceAddress("uploadHost", server.httpUrl().toStdString());
        platform::setServiceAddress("uploadUk", "0123456789ABCDEF0123456789ABCDEF");
        platform::setServiceAddress("uploadCc", "FEDCBA9876543210FEDCBA9876543210");
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        server.installServiceRoutes();
        disk.install(server);
        logIn(kToken);
        clouddisk::VorlaDiskViewController::setAlertHandler([this](const QString& text) { alerts << text; });
        controller = std::make_unique<clouddisk::VorlaDiskViewController>();
        QObject::connect(controller.get(), &clouddisk::VorlaDiskViewController::scriptSent,
                         [this](const QString& script, bool picker) {
                             scripts << script;
                             if (auto call = parseCall(script, picker))
                                 calls.push_back(*call);
                         });
    }
    void TearDown() override {
        // The controller goes while the alert handler and the recording lists still exist. The
        // handler is static and captures this fixture, so it must not stay set after the test.
        controller.reset();
        clouddisk::VorlaDiskViewController::setAlertHandler(nullptr);
    }

    static void logIn(const QString& token) {
        platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID",
                                                    service::DocBase64::base64StringFromText(token).toStdString());
    }
    void MacCall(const char* json) { controller->MacCall(QJsonDocument::fromJson(json).array()); }

    // The calls of one page function so far.
    std::vector<PageCall> callsOf(const QString& name) const {
        std::vector<PageCall> out;
        for (const PageCall& c : calls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    // Counts from the last calls.clear(), so calls that already arrived satisfy it at once.
    bool waitForCall(const QString& name, std::size_t count = 1, int ms = 5000) {
        return waitFor([&] { return callsOf(name).size() >= count; }, ms);
    }
    // Without a call it returns an empty PageCall; read its texts with args.value(0), which
    // tolerates that.
    PageCall lastCall(const QString& name) const {
        const auto all = callsOf(name);
        return all.empty() ? PageCall{} : all.back();
    }
    QList<fixture::Request> boxRequests() const { return server.requestsTo(fixture::BoxDisk::kBoxApi); }
    QList<fixture::Request> boxRequests(const QString& act) const {
        return requestsWithAct(fixture::BoxDisk::kBoxApi, act);
    }
    QList<fixture::Request> requestsWithAct(const QByteArray& path, const QString& act) const {
        QList<fixture::Request> out;
        for (const auto& r : server.requestsTo(path))
            if (r.act() == act)
                out << r;
        return out;
    }

    service_test::IsolatedHome home;
    fixture::FixtureServer server;
    fixture::BoxDisk disk;
    std::unique_ptr<clouddisk::VorlaDiskViewController> controller;
    QStringList scripts;
    std::vector<PageCall> calls;
    QStringList alerts;
};

}  // namespace disk_test
