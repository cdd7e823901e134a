#include "shell/app_delegate.h"
#include "shell/startup_answer.h"

#include "service/account_tool.h"
#include "service/device_identity.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

namespace {

using fixture::Request;
using fixture::Response;
using service::DocBase64;

const QByteArray kClientApi = "/api/client_api2.php";

std::string stored(const char* key) {
    return platform::UserDefaults::standard().string(key);
}
QString decoded(const char* key) {
    if (!platform::UserDefaults::standard().value(key))
        return "<missing>";
    return DocBase64::textFromBase64String(QString::fromStdString(stored(key))).value_or("<undecodable>");
}

struct Notice {
    QString text, button;
    std::function<void()> pressed;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationVersion("2.5.1");
        server.installServiceRoutes();
        server.pointServiceAddressesHere();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        service::HttpTool::sharedInstance().setTransferTimeout(3000);
        service::AccountTool::setHeartbeatScheduler(std::make_shared<shell_test::NoHeartbeat>());
        service::setNetworkInterfaceSource([] { return QList<service::NetworkInterfaceInfo>{{"eth0", "0a1b2c3d4e5f", true, false}}; });
        shell::AppDelegate::setNoticePresenter([this](QWidget*, const QString& text, const QString& button,
                                                      std::function<void()> pressed) {
            notices.push_back({text, button, std::move(pressed)});
        });
    }
    void TearDown() override {
        shell_test::waitUntilQuiet(server);
        shell::AppDelegate::setNoticePresenter(nullptr);
        service::AccountTool::setHeartbeatScheduler(nullptr);
        service::setNetworkInterfaceSource(nullptr);
    }
    QList<Request> acts(const QString& act) const {
        QList<Request> out;
        for (const Request& r : server.requestsTo(kClientApi))
            if (r.vorlapod.value("act") == act)
                out.append(r);
        return out;
    }
    // Sends the start-up request and waits for its answer to be handled.
    void start(shell::AppDelegate& app) {
        const int before = int(acts("start5").size());
        app.httpForStart();
        ASSERT_TRUE(shell_test::waitFor([&] { return acts("start5").size() > before; }));
        shell_test::pumpFor(300);
    }

    shell_test::IsolatedHome home;
    fixture::FixtureServer server;
    std::vector<Notice> notices;
};

TEST_F(StartupTest, AnswersBySheetsStoresAndFollowUps) {
    struct Case {
        const char* name;
        QByteArray plainAnswer;   // sent in the codec
        QStringList sheets;
        std::optional<QString> token;  // the stored token afterwards; none: untouched
        bool updateFile;
    } cases[] = {
        {"refusal", R"({"result": 1, "token": "new"})", {"请求错误"}, std::nullopt, false},
        {"refusal as leading-integer text", R"({"result": "2 busy", "token": "new"})", {"请求错误"}, std::nullopt, false},
        {"no result is a success", R"({"token": "new"})", {}, "new", true},
        {"result as text 0", R"({"result": "0", "token": "t0"})", {}, "t0", true},
        {"an array is no answer", R"([{"result": 0, "token": "new"}])", {"请求错误"}, std::nullopt, false},
        {"not JSON is no answer", "<html>proxy</html>", {"请求错误"}, std::nullopt, false},
        {"a number token as text", R"({"result": 0, "token": 12345})", {}, "12345", true},
        {"a null token stores empty", R"({"result": 0, "token": null})", {}, "", true},
        {"config token replaces the top-level one", R"({"result": 0, "token": "top", "config_json": {"token": "cfg"}})", {}, "cfg", true},
        {"an empty config token keeps it", R"({"result": 0, "token": "top", "config_json": {"token": ""}})", {}, "top", true},
    };
    shell::AppDelegate app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standard().setValue("login_infor_new_account_system_first", true);
        platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", DocBase64::base64StringFromText("old").toStdString());
        home.sheets.clear();
        const int updates = int(server.requestsTo("/vorlapod/Mac_update.txt").size());
        server.onAct(kClientApi, "start5", [answer = c.plainAnswer](const Request&) { return Response::codec(answer); });
        shell::AppDelegate fresh;  // each answer acts once per delegate
        start(fresh);
        EXPECT_EQ(home.sheets, c.sheets);
        EXPECT_EQ(decoded("USER_CONFIG_TOKEN_ID"), c.token.value_or("old"));
        EXPECT_EQ(int(server.requestsTo("/vorlapod/Mac_update.txt").size()) > updates, c.updateFile);
    }
}

TEST_F(StartupTest, TheRequestCarriesTheStoredTokenButOnceAnEmptyOne) {
    platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", DocBase64::base64StringFromText("older system").toStdString());
    server.onAct(kClientApi, "start5", [](const Request&) { return Response::codec(R"({"result": 1})"); });
    {
        shell::AppDelegate app;
        start(app);
    }
    // First start of the installation: the token is gone and "" was sent.
    EXPECT_FALSE(platform::UserDefaults::standard().value("USER_CONFIG_TOKEN_ID"));
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue("login_infor_new_account_system_first"));
    EXPECT_EQ(acts("start5").last().vorlapodText,
              "act=start5&client=1&macid=eth0|0a1b2c3d4e5f&token=&version=2.5.1&if_check_remote_login=1");
    EXPECT_EQ(acts("start5").last().form.value("debug"), "1");

    platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", DocBase64::base64StringFromText("t&k").toStdString());
    {
        shell::AppDelegate app;
        start(app);
    }
    EXPECT_EQ(acts("start5").last().vorlapod.value("token"), "t&k");
    EXPECT_EQ(decoded("USER_CONFIG_TOKEN_ID"), "t&k");
}

TEST_F(StartupTest, NoticesByTypeDoNotHoldUpStoring) {
    struct Case {
        const char* name;
        QByteArray answer;
        std::optional<QString> button;
    } cases[] = {
        {"1", R"({"result":0,"token":"a","notify_type":1,"notify_msg":"hello"})", "知道了"},
        {"2 as text", R"({"result":0,"token":"a","notify_type":"2","notify_msg":"bye"})", "退出软件"},
        {"3", R"({"result":0,"token":"a","notify_type":3,"notify_msg":"new"})", "升级软件"},
        {"4", R"({"result":0,"token":"a","notify_type":4,"notify_msg":"x"})", std::nullopt},
        {"empty text", R"({"result":0,"token":"a","notify_type":1,"notify_msg":""})", std::nullopt},
        {"null type", R"({"result":0,"token":"a","notify_type":null,"notify_msg":"x"})", std::nullopt},
        {"missing text", R"({"result":0,"token":"a","notify_type":2})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standard().setValue("login_infor_new_account_system_first", true);
        platform::UserDefaults::standard().removeValue("USER_CONFIG_TOKEN_ID");
        notices.clear();
        server.onAct(kClientApi, "start5", [answer = c.answer](const Request&) { return Response::codec(answer); });
        shell::AppDelegate app;
        start(app);
        ASSERT_EQ(notices.size(), c.button ? 1u : 0u);
        if (c.button)
            EXPECT_EQ(notices[0].button, *c.button);
        EXPECT_EQ(decoded("USER_CONFIG_TOKEN_ID"), "a");
        EXPECT_TRUE(home.sheets.isEmpty());
    }
}

TEST_F(StartupTest, TheUpdateButtonOpensTheDownloadPageAndRunsNothing) {
    shell_test::UrlRecorder recorder;
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    server.onAct(kClientApi, "start5", [](const Request&) {
        return Response::codec(R"({"result":0,"notify_type":3,"notify_msg":"new version"})");
    });
    platform::setServiceAddress("clientDownloadPage", "http://127.0.0.1:1/download");
    shell::AppDelegate app;
    start(app);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "new version");
    ASSERT_TRUE(notices[0].pressed);
    notices[0].pressed();
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(recorder.opened, QStringList{"http://127.0.0.1:1/download"});
}

TEST_F(StartupTest, ConfigRowsAndNumberMembers) {
    platform::UserDefaults::standard().setValue("login_infor_new_account_system_first", true);
    server.onAct(kClientApi, "start5", [](const Request&) {
        return Response::codec(R"({"result":0,"token":"t","m_id":1001,"iflogin":true,"dynamic_file_version":3,
            "cloud_disk_support_version":"","enable_cloud_drive":{"x":1},
            "config_json":{"iflogin":"1","m_id":"2002","upload_max_size":null,"scode":7.5,"headimgurl":"","enable_cloud_drive":"1"}})");
    });
    shell::AppDelegate app;
    start(app);
    EXPECT_EQ(decoded("new_account_system_m_id"), "1001");
    EXPECT_EQ(decoded("new_account_system_iflogin"), "");  // a boolean counts as missing
    EXPECT_EQ(decoded("dynamic_file_version"), "3");
    EXPECT_EQ(decoded("cloud_disk_support_version"), "<missing>");
    EXPECT_EQ(decoded("enable_cloud_drive"), "<missing>");
    EXPECT_EQ(decoded("USER_CONFIG_IS_LOGIN"), "1");
    EXPECT_EQ(decoded("USER_CONFIG_USERID"), "2002");
    EXPECT_EQ(decoded("USER_CONFIG_UPLOAD_MAX_SIZE"), "");  // present, null
    EXPECT_EQ(decoded("USER_CONFIG_SCODE"), "7.5");
    EXPECT_EQ(decoded("USER_CONFIG_HEAD_IMAGE_URL"), "<missing>");
    EXPECT_EQ(decoded("USER_CONFIG_ENABLE_CLOUD_DRIVE"), "1");
}

TEST_F(StartupTest, AFailedRequestShowsDomainAndCodeAndStopsThere) {
    platform::UserDefaults::standard().setValue("login_infor_new_account_system_first", true);
    server.onAct(kClientApi, "start5", [](const Request&) { return Response::text("down", 503); });
    shell::AppDelegate app;
    start(app);
    EXPECT_EQ(home.sheets, QStringList{"http 503"});
    shell_test::pumpFor(300);
    EXPECT_TRUE(server.requestsTo("/vorlapod/Mac_update.txt").isEmpty());
    EXPECT_TRUE(acts("heartbeat").isEmpty());
}

TEST(StartupAnswer, ReadsAnyBytesWithoutGuessing) {
    struct Case {
        const char* name;
        QByteArray body;
        bool refused;
    } cases[] = {
        {"empty", "", true},
        {"codec of a scalar", DocBase64::base64StringFromText("7").toUtf8(), true},
        {"codec of an object", DocBase64::base64StringFromText(R"({"result":0.9})").toUtf8(), false},
        {"result -1", DocBase64::base64StringFromText(R"({"result":-1})").toUtf8(), true},
        {"result true", DocBase64::base64StringFromText(R"({"result":true})").toUtf8(), false},
        {"result huge", DocBase64::base64StringFromText(R"({"result":"99999999999999999999999"})").toUtf8(), true},
        {"bytes that are no UTF-8", QByteArray("\xff\xfe\x00", 3), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::readStartupAnswer(c.body).refused, c.refused) << c.name;
}

}  // namespace

