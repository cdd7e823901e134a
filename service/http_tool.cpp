#include "service/http_tool.h"

#include "service/network_settings.h"

#include "platform/app_lifetime.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

#include <memory>

namespace service {
namespace {

// Runs the task on the thread of `context` (the main thread), dropped unrun
// when the context is gone by its turn.
void runOnMainThread(QObject* context, std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        task();
    else
        QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

QByteArray encodePart(const QString& text) {
    return QUrl::toPercentEncoding(text, "/?");
}

}  // namespace

HttpTool& HttpTool::sharedInstance() {
    static platform::ApplicationScoped<HttpTool> tool;
    return tool.get([] { return std::unique_ptr<HttpTool>(new HttpTool()); });
}

HttpTool::HttpTool() : manager_(new QNetworkAccessManager()) {
    if (QCoreApplication* app = QCoreApplication::instance())
        manager_->moveToThread(app->thread());
    // A 3xx is a failure for the service's requests, never followed.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_->setTransferTimeout(kDefaultTimeoutMs);
    applyTrustSettings();
}

// Replies still open go with their manager, unanswered: nothing is left to
// hear them.
HttpTool::~HttpTool() {
    delete manager_;
}

void HttpTool::setTransferTimeout(int milliseconds) {
    manager_->setTransferTimeout(milliseconds);
}

void HttpTool::reloadNetworkSettings() {
    applyTrustSettings();
    manager_->clearConnectionCache();
    manager_->clearAccessCache();
}

QByteArray HttpTool::queryText(const QVariantMap& params) {
    QVariantMap all = params;
    all.insert(QStringLiteral("client"), QStringLiteral("1"));
    QByteArray out;
    // QVariantMap keeps its keys in ascending order.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += encodePart(it.key());
        out += '=';
        out += encodePart(it.value().toString());
    }
    return out;
}

QByteArray HttpTool::urlWithQuery(const QString& url, const QByteArray& query) {
    QByteArray out = url.toUtf8();
    out += url.contains(QLatin1Char('?')) ? '&' : '?';
    out += query;
    return out;
}

void HttpTool::getWithURL(const QString& url, const QVariantMap& params, Success success, Failure failure) {
    sharedInstance().send(false, url, params, std::move(success), std::move(failure));
}

void HttpTool::postWithURL(const QString& url, const QVariantMap& params, Success success, Failure failure) {
    sharedInstance().send(true, url, params, std::move(success), std::move(failure));
}

void HttpTool::send(bool post, const QString& url, const QVariantMap& params, Success success, Failure failure) {
    const QByteArray query = queryText(params);
    // The manager is the context: a request queued as the shared tool ends
    // (with the application) is dropped with it.
    runOnMainThread(manager_, [this, post, url, query, success = std::move(success), failure = std::move(failure)]() {
        const QUrl address = post ? QUrl(url) : QUrl::fromEncoded(urlWithQuery(url, query), QUrl::TolerantMode);
        QNetworkRequest request(address);
        // Answers are compared byte for byte; no compression, no cache.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply;
        if (post) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = manager_->post(request, query);
        } else {
            reply = manager_->get(request);
        }
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, success, failure]() {
            reply->deleteLater();
            const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
            HttpError error;
            if (statusAttribute.isValid() && (status < 200 || status > 299)) {
                error = {QString::fromLatin1(HttpError::kHttpDomain), status, QStringLiteral("HTTP status %1").arg(status)};
            } else if (reply->error() != QNetworkReply::NoError) {
                error = {QString::fromLatin1(HttpError::kNetworkDomain), int(reply->error()), reply->errorString()};
            } else if (!statusAttribute.isValid()) {
                error = {QString::fromLatin1(HttpError::kNetworkDomain), int(QNetworkReply::ProtocolFailure),
                         QStringLiteral("no HTTP status")};
            } else {
                const QByteArray body = reply->readAll();
                if (success)
                    success(body);
                return;
            }
            if (failure)
                failure(error);
        });
    });
}

}  // namespace service
