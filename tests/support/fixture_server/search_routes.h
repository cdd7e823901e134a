#pragma once
// The site's search suggestions for tests: POST "/search/vqApi.do" answers
// a JSON array of results made from the "q" field, or a body set per text;
// answers for chosen texts can be held until release(). The route shares
// what it answers with this object, so it still answers safely once the
// object is gone before the server.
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

#include <memory>
#include <mutex>

namespace fixture {

class SearchRoutes {
public:
    static constexpr const char* kPath = "/search/vqApi.do";

    SearchRoutes() = default;
    SearchRoutes(const SearchRoutes&) = delete;
    SearchRoutes& operator=(const SearchRoutes&) = delete;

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
        std::lock_guard lock(state_->mutex);
        state_->bodies[q] = body;
    }
    // The answer for this text waits for server.release().
    void hold(const QString& q) {
        std::lock_guard lock(state_->mutex);
        state_->held.insert(q);
    }

    void install(FixtureServer& server) {
        server.on("POST", kPath, [state = state_](const Request& request) {
            const QString q = request.form.value(QStringLiteral("q"));
            std::lock_guard lock(state->mutex);
            Response response = Response::json(state->bodies.value(q, "[]"));
            response.hold = state->held.contains(q);
            return response;
        });
    }

private:
    struct State {
        std::mutex mutex;
        QMap<QString, QByteArray> bodies;
        QSet<QString> held;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace fixture
