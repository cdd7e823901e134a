#include "service/account_tool.h"

#include "platform/paths.h"
#include "platform/property_list.h"
#include "service/device_identity.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/network_settings.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using service::AccountTool;
using service::DocBase64;
using service::NetworkInterfaceInfo;
using fixture::Request;
using fixture::Response;

const QByteArray kClientApi = "/api/client_api2.php";

// Heartbeats by hand: remembers what is pending.
class ManualScheduler : public service::HeartbeatScheduler {
public:
    void schedule(std::chrono::seconds delay, std::function<void()> beat) override {
        delays.push_back(delay);
        pending = std::move(beat);
    }
    void cancel() override {
        ++cancels;
        pending = nullptr;
    }
    void fire() {
        auto beat = std::move(pending);
        pending = nullptr;
        if (beat)
            beat();
    }
    std::vector<std::chrono::seconds> delays;
    std::function<void()> pending;
    int cancels = 0;
};

std::string stored(const char* key) {
    return platform::UserDefaults::standard().string(key);
}

QString decodedStore(const char* key) {
    return DocBase64::textFromBase64String(QString::fromStdString(stored(key))).value_or("<undecodable>");
}

class AccountToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationVersion("2.5.1");
        server.installServiceRoutes();
        server.pointServiceAddressesHere();
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        service::HttpTool::sharedInstance().setTransferTimeout(3000);
        AccountTool::setHeartbeatScheduler(scheduler);
        service::setNetworkInterfaceSource([this] { return interfaces; });
    }
    void TearDown() override {
        // Chains still running (start-up, update file, heartbeat) finish here,
        // against this test's server, before the next test's server is up.
        int seen = -1;
        while (seen != server.requestCount()) {
            seen = server.requestCount();
            service_test::pumpFor(150);
        }
        AccountTool::setHeartbeatScheduler(nullptr);
        service::setNetworkInterfaceSource(nullptr);
        platform::UserDefaults::standard().removeValue(service::kExtraCaFileSetting);
        service::HttpTool::sharedInstance().reloadNetworkSettings();
    }

    int beatsLogged() const {
        int n = 0;
        for (const Request& r : server.requestsTo(kClientApi))
            n += r.vorlapod.value("act") == "heartbeat";
        return n;
    }
    // Lets every answer in flight arrive.
    void settle() { service_test::pumpFor(200); }
    QList<Request> acts(const QString& act) const {
        QList<Request> out;
        for (const Request& r : server.requestsTo(kClientApi)) {
            if (r.vorlapod.value("act") == act)
                out.append(r);
        }
        return out;
    }

    service_test::IsolatedHome home;
    fixture::FixtureServer server;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    QList<NetworkInterfaceInfo> interfaces{{"eth0", "0a1b2c3d4e5f", true, false}};
};

TEST_F(AccountToolTest, StartUpSendsItsTextOverTlsAndStoresTheAnswer) {
    platform::UserDefaults::standard().setValue("dynamic_file_version", "kept");
    server.onAct(kClientApi, "start5", [](const Request&) {
        return Response::codec(R"({"result": 0, "token": "tok&1", "iflogin": "1", "cloud_disk_support_version": "3",
                                   "enable_cloud_drive": "", "cloud_disk_resource_version": 7})");
    });
    std::optional<bool> done;
    AccountTool::start5RequestWithDoneBlock([&](bool ok) { done = ok; });
    ASSERT_TRUE(service_test::waitFor([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);

    const Request start = acts("start5").first();
    EXPECT_TRUE(start.tls);
    EXPECT_EQ(start.vorlapodText, "act=start5&client=1&macid=eth0|0a1b2c3d4e5f&token=&version=2.5.1&if_check_remote_login=1");
    EXPECT_EQ(start.form.value("debug"), "1");
    EXPECT_EQ(start.form.value("client"), "1");

    EXPECT_EQ(decodedStore("USER_CONFIG_TOKEN_ID"), "tok&1");
    EXPECT_EQ(AccountTool::tokenID(), "tok&1");
    EXPECT_EQ(stored("new_account_system_m_id"), "");  // missing: the empty text
    EXPECT_EQ(decodedStore("new_account_system_iflogin"), "1");
    EXPECT_EQ(decodedStore("cloud_disk_support_version"), "3");
    EXPECT_EQ(stored("dynamic_file_version"), "kept");
    EXPECT_FALSE(platform::UserDefaults::standard().value("enable_cloud_drive"));
    EXPECT_FALSE(platform::UserDefaults::standard().value("cloud_disk_resource_version"));

    // The update file follows, then the first heartbeat.
    ASSERT_TRUE(service_test::waitFor([&] { return beatsLogged() == 1; }));
    EXPECT_EQ(server.requestsTo("/vorlapod/Mac_update.txt").first().rawQuery, "client=1");
    EXPECT_FALSE(server.requestsTo("/vorlapod/Mac_update.txt").first().tls);
    EXPECT_EQ(decodedStore("newversion"), "9.9.9");
}

TEST_F(AccountToolTest, StartUpFailuresReportNoAndKeepTheToken) {
    platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", DocBase64::base64StringFromText("old").toStdString());
    struct Case {
        const char* name;
        Response answer;
    } cases[] = {
        {"result 1", Response::codec(R"({"result": 1, "token": "new"})")},
        {"result as text 1", Response::codec(R"({"result": "1", "token": "new"})")},
        {"no result", Response::codec(R"({"token": "new"})")},
        {"not in the codec", Response::json(R"({"result": 0, "token": "new"})")},
        {"server error", Response::text("oops", 500)},
    };
    for (const Case& c : cases) {
        server.onAct(kClientApi, "start5", [answer = c.answer](const Request&) { return answer; });
        std::optional<bool> done;
        AccountTool::start5RequestWithDoneBlock([&](bool ok) { done = ok; });
        ASSERT_TRUE(service_test::waitFor([&] { return done.has_value(); })) << c.name;
        EXPECT_FALSE(*done) << c.name;
        EXPECT_EQ(AccountTool::tokenID(), "old") << c.name;
    }
    settle();
    EXPECT_TRUE(server.requestsTo("/vorlapod/Mac_update.txt").isEmpty());
}

TEST_F(AccountToolTest, PlainHttpWhenTheApiTlsSettingIsOff) {
    platform::UserDefaults::standard().setValue(service::kApiOverTlsSetting, false);
    std::optional<bool> done;
    AccountTool::start5RequestWithDoneBlock([&](bool ok) { done = ok; });
    ASSERT_TRUE(service_test::waitFor([&] { return done.has_value(); }));
    EXPECT_FALSE(server.requestsTo(kClientApi).first().tls);
}

TEST_F(AccountToolTest, ConfigurationStoresByTheTableAndReportsFailuresAsSuch) {
    platform::UserDefaults::standard().setValue("USER_CONFIG_TOKEN_ID", DocBase64::base64StringFromText("t+k").toStdString());
    platform::UserDefaults::standard().setValue("USER_CONFIG_IS_LOGIN", "kept");
    const auto config = [](const QByteArray& json) {
        return Response::json(R"({"result": 0, "config_json": ")" + DocBase64::base64EncodedStringFrom(json).toLatin1() +
                              R"("})");
    };
    struct Case {
        const char* name;
        Response answer;
        QString result;
    } cases[] = {
        {"stored", config(R"({"iflogin": "", "upload_max_size": "", "m_id": "77", "scode": 5, "headimgurl": "h"})"), "1"},
        {"refused", Response::json(R"({"result": 1})"), "0"},
        {"not JSON", Response::text("<html>"), "0"},
        {"config does not decode", Response::json(R"({"result": 0, "config_json": "{}"})"), "0"},
        {"server error", Response::text("", 502), "0"},
    };
    for (const Case& c : cases) {
        server.onAct(kClientApi, "get_config_json", [answer = c.answer](const Request&) { return answer; });
        std::optional<QVariantMap> done;
        AccountTool::getUserConfigWithDone([&](const QVariantMap& result) { done = result; });
        ASSERT_TRUE(service_test::waitFor([&] { return done.has_value(); })) << c.name;
        EXPECT_EQ(done->value("result").toString(), c.result) << c.name;
        EXPECT_EQ(done->value("message").toString(), c.result == "1" ? "sucess" : "网络异常") << c.name;
    }
    const Request first = acts("get_config_json").first();
    EXPECT_EQ(first.vorlapodText, "act=get_config_json&token=t%2Bk&version=2.5.1");
    EXPECT_EQ(first.form.value("debug"), "1");
    EXPECT_EQ(stored("USER_CONFIG_IS_LOGIN"), "kept");
    EXPECT_EQ(stored("USER_CONFIG_UPLOAD_MAX_SIZE"), "");
    EXPECT_TRUE(platform::UserDefaults::standard().value("USER_CONFIG_UPLOAD_MAX_SIZE"));
    EXPECT_EQ(decodedStore("USER_CONFIG_USERID"), "77");
    EXPECT_EQ(decodedStore("USER_CONFIG_HEAD_IMAGE_URL"), "h");
    EXPECT_FALSE(platform::UserDefaults::standard().value("USER_CONFIG_SCODE"));
    EXPECT_EQ(AccountTool::tokenID(), "t+k");
}

TEST_F(AccountToolTest, HeartbeatFollowsTheIntervalsUntilZero) {
    // Owned by the route as well: the server may still answer a late beat
    // after the test body has ended.
    auto answers = std::make_shared<std::vector<QByteArray>>(
        std::vector<QByteArray>{R"({"result": 30})", R"({"result": "0"})"});
    server.onAct(kClientApi, "heartbeat", [answers](const Request&) {
        const QByteArray next = answers->empty() ? QByteArray(R"({"result": 0})") : answers->front();
        if (!answers->empty())
            answers->erase(answers->begin());
        return Response::codec(next);
    });
    AccountTool::getheartbeat();
    ASSERT_TRUE(service_test::waitFor([&] { return scheduler->pending != nullptr; }));
    EXPECT_EQ(scheduler->delays, std::vector<std::chrono::seconds>{std::chrono::seconds(30)});
    scheduler->fire();
    ASSERT_TRUE(service_test::waitFor([&] { return beatsLogged() == 2; }));
    settle();
    EXPECT_EQ(scheduler->pending, nullptr);
    EXPECT_EQ(scheduler->delays.size(), 1u);
    const Request beat = acts("heartbeat").first();
    EXPECT_EQ(beat.vorlapodText, "act=heartbeat&token=");
    EXPECT_FALSE(beat.form.contains("debug"));
}

TEST_F(AccountToolTest, HeartbeatIntervalsOutsideReasonEndOrAreClamped) {
    struct Case {
        QByteArray answer;
        std::optional<std::chrono::seconds> next;
    } cases[] = {
        {R"({"result": -5})", std::nullopt},
        {R"({"result": "soon"})", std::nullopt},
        {R"({"result": 99999999999})", AccountTool::kLongestHeartbeat},
        {R"({"result": 1})", std::chrono::seconds(1)},
    };
    for (const Case& c : cases) {
        server.onAct(kClientApi, "heartbeat", [answer = c.answer](const Request&) { return Response::codec(answer); });
        scheduler->delays.clear();
        const int before = beatsLogged();
        AccountTool::getheartbeat();
        ASSERT_TRUE(service_test::waitFor([&] { return beatsLogged() == before + 1; }));
        if (c.next)
            service_test::waitFor([&] { return !scheduler->delays.empty(); });
        else
            settle();
        if (c.next)
            EXPECT_EQ(scheduler->delays, std::vector<std::chrono::seconds>{*c.next}) << c.answer.constData();
        else
            EXPECT_TRUE(scheduler->delays.empty()) << c.answer.constData();
    }
}

TEST_F(AccountToolTest, ASecondStartKeepsOneChain) {
    server.onAct(kClientApi, "heartbeat", [](const Request&) {
        Response r = Response::codec(R"({"result": 30})");
        r.hold = true;
        return r;
    });
    // Two update-file answers each start a chain; both first beats are in flight.
    AccountTool::updataVersionFile();
    AccountTool::updataVersionFile();
    ASSERT_TRUE(service_test::waitFor([&] { return server.heldCount() == 2; }));
    server.release();
    ASSERT_TRUE(service_test::waitFor([&] { return !scheduler->delays.empty(); }));
    settle();
    EXPECT_EQ(scheduler->delays.size(), 1u);  // the older chain's answer was dropped
}

TEST_F(AccountToolTest, UpdateFileStoresTheVersionAndAnyAnswerStartsTheHeartbeat) {
    struct Case {
        const char* name;
        Response answer;
        std::optional<QString> version;  // none: left as it was
        bool beats;
    } cases[] = {
        {"latest", Response::codec(R"({"Latest": "3.0"})"), "3.0", true},
        {"no latest", Response::codec(R"({"URL": "x"})"), "", true},
        {"unreadable", Response::text("garbage!"), std::nullopt, true},
        {"not found", Response::text("", 404), std::nullopt, false},
    };
    for (const Case& c : cases) {
        platform::UserDefaults::standard().setValue("newversion", "before");
        server.on("GET", "/vorlapod/Mac_update.txt", [answer = c.answer](const Request&) { return answer; });
        const int before = beatsLogged();
        const int fetches = server.requestsTo("/vorlapod/Mac_update.txt").size();
        AccountTool::updataVersionFile();
        ASSERT_TRUE(service_test::waitFor([&] { return server.requestsTo("/vorlapod/Mac_update.txt").size() > fetches; }));
        settle();
        if (c.beats)
            ASSERT_TRUE(service_test::waitFor([&] { return beatsLogged() == before + 1; })) << c.name;
        else
            EXPECT_EQ(beatsLogged(), before) << c.name;
        if (c.version)
            EXPECT_EQ(decodedStore("newversion"), *c.version) << c.name;
        else
            EXPECT_EQ(stored("newversion"), "before") << c.name;
    }
}

TEST_F(AccountToolTest, DeviceIdentifierTable) {
    const std::string file = platform::cachePath("macInfor.plist");
    const auto storedId = [&]() -> std::string {
        auto dict = platform::readPlistDictionary(file);
        if (!dict || !dict->count("mac_infor") || !dict->at("mac_infor").asString())
            return "<none>";
        return *dict->at("mac_infor").asString();
    };
    struct Case {
        const char* name;
        std::optional<std::string> fileText;  // raw file content; none: no file
        QList<NetworkInterfaceInfo> interfaces;
        QString expected;
    };
    const QList<NetworkInterfaceInfo> two = {{"eth1", "111111111111", true, false}, {"enp0s3", "222222222222", true, false},
                                             {"lo", "", false, true}};
    const QList<NetworkInterfaceInfo> virtualOnly = {{"lo", "000000000000", false, true}, {"veth9", "999999999999", false, false}};
    const Case cases[] = {
        {"stored and well formed", platform::plistXml({{"mac_infor", "en1|abcdefabcdef"}}), two, "en1|abcdefabcdef"},
        {"stored too short", platform::plistXml({{"mac_infor", "en1|abcdefabcde"}}), two, "eth1|111111111111"},
        {"fresh: last physical by name", std::nullopt, two, "eth1|111111111111"},
        {"no physical interface", std::nullopt, virtualOnly, "veth9|999999999999"},
        {"unreadable file", std::string("\x01\x02 not a list"), two, "eth1|111111111111"},
        {"nothing at all", std::nullopt, {}, "en0|"},
        {"stored kept when no interface", platform::plistXml({{"mac_infor", "x|y"}}), {}, "x|y"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.fileText)
            std::ofstream(file, std::ios::binary) << *c.fileText;
        interfaces = c.interfaces;
        EXPECT_EQ(AccountTool::getMacinfor(), c.expected) << c.name;
        EXPECT_EQ(storedId(), c.expected.toStdString()) << c.name;
    }
    // A well-formed stored identifier is not rewritten.
    std::filesystem::remove(file);
    const std::string xml = platform::plistXml({{"mac_infor", "en1|abcdefabcdef"}}) + "\n<!-- untouched -->";
    std::ofstream(file, std::ios::binary) << xml;
    AccountTool::getMacinfor();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), xml);
    EXPECT_EQ(AccountTool::getMacinforFromFile(), "en1|abcdefabcdef");
    std::filesystem::remove(file);
    EXPECT_EQ(AccountTool::getMacinforFromFile(), "");
}

TEST_F(AccountToolTest, DefaultsFileStaysPrivateAndAnUnreadableOneIsMovedAside) {
    auto& defaults = platform::UserDefaults::standard();
    const std::string path = defaults.path();
    for (const char* value : {"a", "b", "c"}) {
        defaults.setValue("USER_CONFIG_TOKEN_ID", DocBase64::base64StringFromText(value).toStdString());
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << value;
        ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    defaults.reload();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<plist>broken";
    defaults.reload();
    EXPECT_EQ(AccountTool::tokenID(), "");
    defaults.setValue("newversion", "x");
    std::ifstream aside(path + ".corrupt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "<plist>broken");
    EXPECT_TRUE(platform::readPlistDictionary(path));
}

}  // namespace
