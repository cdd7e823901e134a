#pragma once
// The one HTTP client of the service requests: GET and form POST of a
// parameter dictionary, answers as raw bytes, exactly one of the two blocks
// run on the main thread. Needs a QCoreApplication.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;

namespace service {

// What went wrong: domain "network" with a QNetworkReply::NetworkError
// code, or "http" with a status outside 200-299 (redirects included).
struct HttpError {
    QString domain;
    int code = 0;
    QString description;

    static inline const char* kNetworkDomain = "network";
    static inline const char* kHttpDomain = "http";
};

class HttpTool {
public:
    using Success = std::function<void(const QByteArray& body)>;
    using Failure = std::function<void(const HttpError& error)>;

    static constexpr int kDefaultTimeoutMs = 60 * 1000;

    // Made on first use; lives on the main thread until the application
    // object goes (its manager's connection thread must not outlive it).
    static HttpTool& sharedInstance();
    ~HttpTool();

    // Sends the parameters with "client" = "1" (replacing the caller's) as the
    // address's query. Callable from any thread; the request starts and the
    // blocks run on the main thread.
    static void getWithURL(const QString& url, const QVariantMap& params, Success success, Failure failure);
    // The same as an "application/x-www-form-urlencoded" body.
    static void postWithURL(const QString& url, const QVariantMap& params, Success success, Failure failure);

    // The wire form of the parameters, "client" = "1" included: pairs by
    // ascending key, key and value percent-encoded but for letters, digits,
    // "-._~/?", joined by "&".
    static QByteArray queryText(const QVariantMap& params);
    // The address with the query appended after "?" or, when it has a query
    // already, "&".
    static QByteArray urlWithQuery(const QString& url, const QByteArray& query);

    QNetworkAccessManager* manager() const { return manager_; }
    // Whole-transfer time-out; tests lower it.
    void setTransferTimeout(int milliseconds);
    // Reads the trust settings again and forgets open connections, so the next
    // request sees them (tests change them between cases).
    void reloadNetworkSettings();

private:
    HttpTool();
    void send(bool post, const QString& url, const QVariantMap& params, Success success, Failure failure);

    QNetworkAccessManager* manager_;
};

}  // namespace service
