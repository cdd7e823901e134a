#include "service/postil_sync.h"

#include "engine/annotation-file/ini_section_model.h"
#include "service/http_tool.h"
#include "service/network_settings.h"
#include "service/service_addresses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

namespace service {
namespace {

using annotation_file::INISectionModel;

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Percent-encoded as HttpTool encodes its parameters; the service decodes
// both the same way.
QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value, "/?");
}

// A "result" of 0, as a number or as text.
bool succeeded(const QJsonObject& answer) {
    const QJsonValue result = answer.value(QStringLiteral("result"));
    if (result.isDouble())
        return result.toDouble() == 0;
    return result.isString() && result.toString().trimmed() == QLatin1String("0");
}

}  // namespace

PostilSync::PostilSync(TokenProvider token, int reportTimeoutMs)
    : token_(std::move(token)), manager_(new QNetworkAccessManager()) {
    // The address holds the token: a redirect is never followed.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_->setTransferTimeout(reportTimeoutMs);
    applyTrustSettings();
}

PostilSync::~PostilSync() {
    // Replies still open are aborted with their manager; their handlers
    // touch nothing but the counter, which goes with this object.
    QObject::disconnect(manager_, nullptr, nullptr, nullptr);
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>())
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
    delete manager_;
}

void PostilSync::reloadNetworkSettings() {
    applyTrustSettings();
    manager_->clearConnectionCache();
    manager_->clearAccessCache();
}

QByteArray PostilSync::reportQuery(const char* what, const INISectionModel& record, const std::string& pcode,
                                   const QString& token) {
    const std::pair<const char*, QString> pairs[] = {
        {"act", QStringLiteral("postil")},       {"do", QString::fromLatin1(what)},
        {"id", fromStd(record.value("id"))},     {"pcode", fromStd(pcode)},
        {"token", token},                        {"type", QStringLiteral("json")},
        {"page", fromStd(record.value("page"))},
    };
    QByteArray query;
    for (const auto& [key, value] : pairs) {
        if (!query.isEmpty())
            query += '&';
        query += key;
        query += '=';
        query += encoded(value);
    }
    return query;
}

QByteArray PostilSync::reportBody(const INISectionModel& record) {
    QJsonObject body;
    body.insert(QStringLiteral("type"), fromStd(record.sectionName()));
    for (const char* key : annotation_file::kRecordKeys)
        body.insert(QString::fromLatin1(key), fromStd(record.value(key)));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void PostilSync::reportAdd(const INISectionModel& record, const std::string& pcode) {
    sendReport("add", record, pcode);
}

void PostilSync::reportDelete(const INISectionModel& record, const std::string& pcode) {
    sendReport("del", record, pcode);
}

void PostilSync::sendReport(const char* what, const INISectionModel& record, const std::string& pcode) {
    // Everything is taken from the record now: right after a removal the
    // caller gives it a new id.
    const QByteArray address =
        ServiceAddresses::clientApi().toUtf8() + '?' + reportQuery(what, record, pcode, token_ ? token_() : QString());
    QNetworkRequest request(QUrl::fromEncoded(address));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager_->post(request, reportBody(record));
    ++pending_;
    const QByteArray kind = what;
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, kind]() {
        reply->deleteLater();
        --pending_;
        // The answer's "result" is all the service says, and nothing acts on
        // it; a failure is only noted, without the address.
        if (reply->error() != QNetworkReply::NoError)
            std::fprintf(stderr, "postil sync: %s report failed (network error %d)\n", kind.constData(),
                         int(reply->error()));
        else
            (void)succeeded(QJsonDocument::fromJson(reply->readAll()).object());
    });
}

void PostilSync::askAnnotations(const std::string& pcode) {
    const QVariantMap params{{QStringLiteral("act"), QStringLiteral("postil")},
                             {QStringLiteral("token"), token_ ? token_() : QString()},
                             {QStringLiteral("pcode"), fromStd(pcode)}};
    // Neither the answer nor a failure is used.
    HttpTool::postWithURL(ServiceAddresses::annotate(), params, {}, {});
}

void PostilSync::askPageAnnotations(const std::string& pcode, int page, annotation_file::PostilListBlock back) {
    const QVariantMap params{{QStringLiteral("act"), QStringLiteral("postil")},
                             {QStringLiteral("token"), token_ ? token_() : QString()},
                             {QStringLiteral("do"), QStringLiteral("select")},
                             {QStringLiteral("type"), QStringLiteral("json")},
                             {QStringLiteral("pcode"), fromStd(pcode)},
                             {QStringLiteral("page"), QString::number(page)}};
    HttpTool::postWithURL(ServiceAddresses::clientApi(), params, [back](const QByteArray& body) {
        if (!back || !succeeded(QJsonDocument::fromJson(body).object()))
            return;
        const annotation_file::PostilList records = postilRecords(body);
        back(&records);
    }, {});
}

annotation_file::PostilList PostilSync::postilRecords(const QByteArray& answer) {
    annotation_file::PostilList out;
    const QJsonValue postil = QJsonDocument::fromJson(answer).object().value(QStringLiteral("postil"));
    QJsonArray items;
    if (postil.isArray()) {
        items = postil.toArray();
    } else if (postil.isObject()) {
        for (const QJsonValue& value : postil.toObject())
            items.append(value);
    }
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            continue;
        INISectionModel::Dictionary record;
        const QJsonObject object = item.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Values are text in the records; a number becomes its shortest
            // decimal form in the C locale.
            const QJsonValue v = it.value();
            const QString text = v.isString() || v.isDouble() ? v.toVariant().toString() : QString();
            record[it.key().toStdString()] = text.toStdString();
        }
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace service
