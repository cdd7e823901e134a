#pragma once
// The site's search suggestions for tests: POST "/search/vqApi.do" answers
// a JSON array of results made from the "q" field, or a body set per text;
// answers for chosen texts can be held until release().
//
//     fixture::SearchRoutes search;
//     search.install(server);
//     search.setResults("ab", 12);

#include "tests/support/fixture_server/fixture_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <mutex>

namespace fixture {

class SearchRoutes {
public:
    static constexpr const char* kPath = "/search/vqApi.do";

    // n results for a text: titles "<q> i", codes "c<i>", formats by turn.
    void setResults(const QString& q, int n) {
        static const char* const kFormats[] = {"PDF", "doc", "ppt", "xls", "zip", "txt"};
        QJsonArray results;
        for (int i = 1; i <= n; ++i)
            results.append(QJsonObject{{"title", QStringLiteral("%1 %2").arg(q).arg(i)},
                                       {"docformat", QString::fromLatin1(kFormats[(i - 1) % 6])},
                                       {"pagecount", i * 10},
                                       {"p_code", QStringLiteral("c%1").arg(i)}});
        setBody(q, QJsonDocument(results).toJson(QJsonDocument::Compact));
    }
    void setBody(const QString& q, const QByteArray& body) {
        std::lock_guard lock(mutex_);
        bodies_[q] = body;
    }
    // The answer for this text waits for server.release().
    void hold(const QString& q) {
        std::lock_guard lock(mutex_);
        held_.insert(q);
    }

    void install(FixtureServer& server) {
        server.on("POST", kPath, [this](const Request& request) {
            const QString q = request.form.value(QStringLiteral("q"));
            std::lock_guard lock(mutex_);
            Response response = Response::json(bodies_.value(q, "[]"));
            response.hold = held_.contains(q);
            return response;
        });
    }

private:
    std::mutex mutex_;
    QMap<QString, QByteArray> bodies_;
    QSet<QString> held_;
};

}  // namespace fixture
