#include "service/account_tool.h"

#include "platform/paths.h"
#include "platform/property_list.h"
#include "platform/user_defaults.h"
#include "service/account_answers.h"
#include "service/codec.h"
#include "service/device_identity.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/service_addresses.h"
#include "widgets/text_helpers.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace service {
namespace {

constexpr const char* kMacInforFile = "macInfor.plist";
constexpr const char* kMacInforKey = "mac_infor";

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

void storeCodec(const char* key, const QString& text) {
    defaults().setValue(key, DocBase64::base64StringFromText(text).toStdString());
}

// Stores the member when it is a non-empty text.
void storeIfText(const QVariantMap& members, const char* member, const char* key) {
    const auto text = memberText(members, QString::fromLatin1(member));
    if (text && widgets::klv_isNotAnEmptyString(QVariant(*text)))
        storeCodec(key, *text);
}

QString escaped(const QString& value) {
    return QString::fromStdString(codec::escapeRequestValue(value.toStdString()));
}

QString appVersion() {
    return QCoreApplication::applicationVersion();
}

// The default heartbeat timer: one single-shot timer on the main thread.
class TimerScheduler : public HeartbeatScheduler {
public:
    void schedule(std::chrono::seconds delay, std::function<void()> beat) override {
        cancel();
        timer_ = new QTimer(QCoreApplication::instance());
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this, beat] {
            timer_->deleteLater();
            timer_ = nullptr;
            beat();
        });
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
    }
    void cancel() override {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
            timer_ = nullptr;
        }
    }

private:
    QTimer* timer_ = nullptr;
};

struct HeartbeatState {
    std::shared_ptr<HeartbeatScheduler> scheduler;
    // Each chain has its own number; answers of an older chain are dropped.
    quint64 generation = 0;
};

HeartbeatState& heartbeat() {
    static HeartbeatState state;
    return state;
}

HeartbeatScheduler& scheduler() {
    auto& state = heartbeat();
    if (!state.scheduler)
        state.scheduler = std::make_shared<TimerScheduler>();
    return *state.scheduler;
}

void beat(quint64 generation) {
    const QString text = QStringLiteral("act=heartbeat&token=%1").arg(escaped(AccountTool::tokenID()));
    const QVariantMap params{{QStringLiteral("vorlapod"), DocBase64::base64StringFromText(text)}};
    HttpTool::postWithURL(
        ServiceAddresses::clientApi(), params,
        [generation](const QByteArray& body) {
            if (generation != heartbeat().generation)
                return;
            const auto seconds = parseHeartbeatAnswer(body);
            // 0 ends the chain; so does a negative or unreadable interval.
            if (!seconds || *seconds <= 0)
                return;
            const auto delay = std::min(std::chrono::seconds(*seconds), AccountTool::kLongestHeartbeat);
            scheduler().schedule(delay, [generation] {
                if (generation == heartbeat().generation)
                    beat(generation);
            });
        },
        nullptr);
}

QVariantMap configResult(bool ok) {
    if (ok)
        return {{QStringLiteral("result"), QStringLiteral("1")}, {QStringLiteral("message"), QStringLiteral("sucess")}};
    return {{QStringLiteral("result"), QStringLiteral("0")}, {QStringLiteral("message"), QStringLiteral("网络异常")}};
}

}  // namespace

AccountTool& AccountTool::sharedInstance() {
    static AccountTool tool;
    return tool;
}

// ---------------------------------------------------------------- device

std::optional<QString> AccountTool::getMacinforFromFile() {
    const std::string path = platform::cachePath(kMacInforFile);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return QString();
    const auto dict = platform::readPlistDictionary(path);
    if (!dict)
        return std::nullopt;
    return macInforOf(*dict);
}

void AccountTool::saveMacID(const QString& identifier) {
    if (identifier.isEmpty())
        return;
    const std::string xml = platform::plistXml({{kMacInforKey, identifier.toStdString()}});
    QSaveFile file(QString::fromStdString(platform::cachePath(kMacInforFile)));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(xml.data(), qint64(xml.size()));
    file.commit();
}

std::optional<QString> AccountTool::deviceMacAddress() {
    if (const auto iface = firstAddressedInterface(networkInterfaces()))
        return iface->hardwareHex;
    return std::nullopt;
}

QString AccountTool::getMacinfor() {
    const std::optional<QString> stored = getMacinforFromFile();
    if (stored && isWellFormedDeviceIdentifier(*stored))
        return *stored;
    const QList<NetworkInterfaceInfo> interfaces = networkInterfaces();
    std::optional<QString> candidate = physicalInterfaceIdentifier(interfaces);
    if (!candidate && stored && !stored->isEmpty())
        candidate = *stored;
    if (!candidate) {
        // No physical interface: the first one with an address. With none at
        // all the identifier has nothing after the bar; it fails the form test
        // and is made again at the next call.
        const auto iface = firstAddressedInterface(interfaces);
        candidate = iface ? iface->name + QLatin1Char('|') + iface->hardwareHex : QStringLiteral("en0|");
    }
    saveMacID(*candidate);
    return *candidate;
}

// ---------------------------------------------------------------- account

QString AccountTool::tokenID() {
    const std::string stored = defaults().string(kTokenKey);
    if (stored.empty())
        return {};
    return DocBase64::textFromBase64String(QString::fromStdString(stored)).value_or(QString());
}

std::optional<QVariant> AccountTool::dictionaryWithJsonString(const QString& json) {
    return DocBase64::dictionaryWithJsonString(json);
}

QVariantMap AccountTool::start5Params(const QString& token) {
    const QString text = QStringLiteral("act=start5&client=1&macid=%1&token=%2&version=%3&if_check_remote_login=%4")
                             .arg(escaped(getMacinfor()), escaped(token), escaped(appVersion()), QStringLiteral("1"));
    return {{QStringLiteral("vorlapod"), DocBase64::base64StringFromText(text)},
            {QStringLiteral("debug"), QStringLiteral("1")}};
}

void AccountTool::storeStart5Values(const QVariantMap& m) {
    storeCodec("USER_CONFIG_TOKEN_ID", memberText(m, QStringLiteral("token")).value_or(QString()));
    storeCodec("new_account_system_m_id", memberText(m, QStringLiteral("m_id")).value_or(QString()));
    storeCodec("new_account_system_iflogin", memberText(m, QStringLiteral("iflogin")).value_or(QString()));
    storeIfText(m, "dynamic_file_version", "dynamic_file_version");
    storeIfText(m, "cloud_disk_resource_version", "cloud_disk_resource_version");
    storeIfText(m, "enable_cloud_drive", "enable_cloud_drive");
    storeIfText(m, "cloud_disk_support_version", "cloud_disk_support_version");
}

void AccountTool::storeConfigValues(const QVariantMap& c) {
    storeIfText(c, "token", "USER_CONFIG_TOKEN_ID");
    storeIfText(c, "iflogin", "USER_CONFIG_IS_LOGIN");
    storeIfText(c, "m_id", "USER_CONFIG_USERID");
    if (const auto size = memberText(c, QStringLiteral("upload_max_size")))
        storeCodec("USER_CONFIG_UPLOAD_MAX_SIZE", *size);
    storeIfText(c, "enable_cloud_drive", "USER_CONFIG_ENABLE_CLOUD_DRIVE");
    storeIfText(c, "scode", "USER_CONFIG_SCODE");
    storeIfText(c, "headimgurl", "USER_CONFIG_HEAD_IMAGE_URL");
}

void AccountTool::start5RequestWithDoneBlock(std::function<void(bool)> done) {
    HttpTool::postWithURL(
        ServiceAddresses::clientApi(), start5Params(QString()),
        [done](const QByteArray& body) {
            const auto answer = parseStart5Answer(body);
            if (!answer || answer->result != 0) {
                // Nothing stored; the stored token stays. Callers that wait for
                // an outcome get one.
                if (done)
                    done(false);
                return;
            }
            storeStart5Values(answer->members);
            // The defaults are written through on every change: already on disk.
            updataVersionFile();
            if (done)
                done(true);
        },
        [done](const HttpError&) {
            if (done)
                done(false);
        });
}

void AccountTool::getUserConfigWithDone(std::function<void(const QVariantMap&)> done) {
    const QString text = QStringLiteral("act=get_config_json&token=%1&version=%2").arg(escaped(tokenID()), escaped(appVersion()));
    const QVariantMap params{{QStringLiteral("vorlapod"), DocBase64::base64StringFromText(text)},
                             {QStringLiteral("debug"), QStringLiteral("1")}};
    HttpTool::postWithURL(
        ServiceAddresses::clientApi(), params,
        [done](const QByteArray& body) {
            const auto answer = parseConfigAnswer(body);
            // An answer that is not JSON, or whose configuration does not
            // decode, is a failure, not a success with nothing in it.
            if (!answer || answer->result != 0 || !answer->config) {
                if (done)
                    done(configResult(false));
                return;
            }
            storeConfigValues(*answer->config);
            if (done)
                done(configResult(true));
        },
        [done](const HttpError&) {
            if (done)
                done(configResult(false));
        });
}

void AccountTool::updataVersionFile() {
    HttpTool::getWithURL(
        ServiceAddresses::updateFile(), {},
        [](const QByteArray& body) {
            if (const auto answer = parseUpdateFileAnswer(body))
                storeCodec(kNewVersionKey, answer->latest);
            getheartbeat();
        },
        nullptr);
}

void AccountTool::getheartbeat() {
    auto& state = heartbeat();
    ++state.generation;
    scheduler().cancel();
    beat(state.generation);
}

void AccountTool::setHeartbeatScheduler(std::shared_ptr<HeartbeatScheduler> replacement) {
    auto& state = heartbeat();
    if (state.scheduler)
        state.scheduler->cancel();
    ++state.generation;
    state.scheduler = std::move(replacement);
}

}  // namespace service
