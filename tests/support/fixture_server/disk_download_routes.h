#pragma once
// The document API's "download" act as the cloud disk uses it, on top of
// the fixture server: a reply {"result":1,"data":"<https file address>"}
// for each registered code, the file itself served with ranges at that
// address (faults through the server's setFault on filePath()), and canned
// refusals. The route shares its table with this object, so it still
// answers safely once the object is gone before the server.
//
//     fixture::DiskDownloadService files;
//     files.install(server);
//     files.addFile(server, "C1", bytes);

#include "tests/support/fixture_server/download_routes.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QMap>

#include <memory>
#include <mutex>

namespace fixture {

class DiskDownloadService {
public:
    static constexpr const char* kDocApi = "/doc.php";

    DiskDownloadService() = default;
    DiskDownloadService(const DiskDownloadService&) = delete;
    DiskDownloadService& operator=(const DiskDownloadService&) = delete;

    // The file path of a code: "/disk-files/<code>/file.bin".
    static QByteArray filePath(const QString& pcode) { return "/disk-files/" + pcode.toUtf8() + "/file.bin"; }

    void install(FixtureServer& server) {
        server.onAct(kDocApi, QStringLiteral("download"), [state = state_](const Request& r) {
            std::lock_guard lock(state->mutex);
            const QString pcode = r.param(QStringLiteral("pcode"));
            if (state->replies.contains(pcode))
                return Response::json(state->replies.value(pcode));
            if (!state->addresses.contains(pcode))
                return Response::json(R"({"result":0,"message":"此文档不存在。"})");
            return Response::json("{\"result\":1,\"data\":\"" + state->addresses.value(pcode).toUtf8() + "\"}");
        });
    }
    // Serves the bytes for the code; its address is the https file route
    // unless `address` names another one.
    void addFile(FixtureServer& server, const QString& pcode, const QByteArray& bytes, DownloadRoute route = {},
                 const QString& address = {}) {
        route.bytes = bytes;
        serveDownload(server, filePath(pcode), route);
        std::lock_guard lock(state_->mutex);
        state_->addresses[pcode] = address.isEmpty() ? server.httpsUrl() + QString::fromUtf8(filePath(pcode)) : address;
    }
    // The document API answers this JSON for the code.
    void setReply(const QString& pcode, const QByteArray& json) {
        std::lock_guard lock(state_->mutex);
        state_->replies[pcode] = json;
    }

private:
    struct State {
        std::mutex mutex;
        QMap<QString, QString> addresses;
        QMap<QString, QByteArray> replies;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace fixture
