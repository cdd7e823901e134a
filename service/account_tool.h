#pragma once
// Who the user and the machine are: the login token, the device identifier
// and the account requests of the client API (start-up, configuration,
// heartbeat) with the update file. Everything learnt from the service goes
// into the user defaults in the codec form. Main thread only.
//
// The token travels with the requests and sits in the defaults file (0600);
// it is never written to any log.

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace service {

// Runs the next heartbeat later. The real one is a single-shot timer on the
// main thread; tests put in one they fire by hand.
class HeartbeatScheduler {
public:
    virtual ~HeartbeatScheduler() = default;
    // Replaces whatever is pending.
    virtual void schedule(std::chrono::seconds delay, std::function<void()> beat) = 0;
    virtual void cancel() = 0;
};

class AccountTool {
public:
    // The user-defaults keys written here.
    static constexpr const char* kTokenKey = "USER_CONFIG_TOKEN_ID";
    static constexpr const char* kNewVersionKey = "newversion";
    // The longest wait between two heartbeats, whatever the service asks.
    static constexpr std::chrono::seconds kLongestHeartbeat{24 * 60 * 60};

    static AccountTool& sharedInstance();

    // The device identifier "name|mac": the stored one when well formed,
    // else made afresh from the interfaces and saved.
    static QString getMacinfor();
    // "mac_infor" of "macInfor.plist": "" when the file does not exist, none
    // when it cannot be read or holds no text there.
    static std::optional<QString> getMacinforFromFile();
    // Twelve hexadecimal digits of the first addressed interface, or none.
    static std::optional<QString> deviceMacAddress();
    // Writes {"mac_infor": text}; nothing for an empty text.
    static void saveMacID(const QString& identifier);

    // The login token; "" when none is stored or it does not decode.
    static QString tokenID();

    // Start-up with an empty token. done(true) after a result of 0 (the
    // account values stored and the update file asked for); done(false)
    // for any other result, an unreadable answer or a failed request.
    static void start5RequestWithDoneBlock(std::function<void(bool)> done);
    // The start-up request's form fields for a token: the request text in
    // the codec as "vorlapod", and "debug" = "1". The shell's launch sends
    // the stored token with them; start5RequestWithDoneBlock an empty one.
    static QVariantMap start5Params(const QString& token);
    // Stores the account members of a start-up answer (result 0) by the
    // start-up table: "token", "m_id" and "iflogin" always (missing: ""),
    // the four version and drive members when they are non-empty texts.
    static void storeStart5Values(const QVariantMap& members);
    // Stores a configuration object by the configuration table: non-empty
    // texts, and "upload_max_size" whenever it is a text.
    static void storeConfigValues(const QVariantMap& config);
    // Configuration. done gets {"result": "1", "message": "sucess"} after a
    // stored answer, else {"result": "0", "message": "网络异常"}.
    static void getUserConfigWithDone(std::function<void(const QVariantMap&)> done);
    // Fetches the update file, stores "newversion" when readable and, after
    // any answer, starts the heartbeat.
    static void updataVersionFile();
    // Starts a new heartbeat chain: the pending beat of an older chain is
    // cancelled and its late answers are ignored.
    static void getheartbeat();

    static std::optional<QVariant> dictionaryWithJsonString(const QString& json);

    // Tests: the scheduler of the heartbeat (none restores the timer).
    static void setHeartbeatScheduler(std::shared_ptr<HeartbeatScheduler> scheduler);

private:
    AccountTool() = default;
};

}  // namespace service
