/*
 * Registers handlers on a FixtureServer that read and change one shared State, which the test
 * fills and inspects through the public methods. Box acts go through a helper that takes the lock
 * and picks the disk by token; listings are sent through the codec, while changes get plain JSON.
 * An upload first obtains a key, which the fast check and the upload endpoint both require.
 * Storing bytes does not create a disk item: only "insert" or addItem() does.
 */
#pragma once
// The cloud disk's side of the service for tests, on top of the fixture
// server: the box API over an in-memory disk per token (the "vorlapod" field
// decoded by the server), the upload key, the fast-upload check over a set of
// known digests and the multipart endpoint "u.do", which keeps the bytes of
// each file part it receives. The routes share the disk with this object,
// so a request that arrives after it is gone (it often ends before the
// server, and a client may still be asking) is answered from that disk.
//
//     fixture::FixtureServer server;
//     fixture::BoxDisk disk;
//     disk.install(server);
//     disk.addItem("tok", {...});

#include "service/codec.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <memory>
#include <mutex>

namespace fixture {

class BoxDisk {
public:
    // The defaults describe a live document at the top level, folder 0. An id of 0 asks addItem()
    // to assign one.
    struct Item {
        qint64 id = 0;
        QString name;
        int type = 2;  // 1 folder, 2 document
        qint64 parentId = 0;
        qint64 createTime = 0;
        qint64 size = 0;
        QString pCode;
        bool recycled = false;
    };
    // One accepted upload: token and key come from the request's query, the rest from its single
    // file part.
    struct Upload {
        QString token, key, partName, fileName, contentType;
        QByteArray bytes;
    };

    static constexpr const char* kBoxApi = "/api/boxapi2.php";
    static constexpr const char* kClientApi = "/api/client_api2.php";
    static constexpr const char* kFastCheck = "/fastcheck";
    // The key reply names kFastCheck as its upload address, not this path.
    static constexpr const char* kUploadPath = "/u.do";

    BoxDisk() = default;
    // A copy would share state_, so two objects would silently change the same disks.
    BoxDisk(const BoxDisk&) = delete;
    BoxDisk& operator=(const BoxDisk&) = delete;

    // A generated id goes into this by-value copy, so the caller finds it through items(). Given
    // ids are not checked for duplicates and do not advance the counter, which starts at 100; ids
    // chosen by a test should stay below that.
    void addItem(const QString& token, Item item) {
        std::lock_guard lock(state_->mutex);
        if (item.id == 0)
            item.id = state_->nextId++;
        state_->disks[token].items.append(item);
    }
    // These figures are simply reported: adding, inserting or deleting items does not change them.
    void setCapacity(const QString& token, qint64 used, qint64 total) {
        std::lock_guard lock(state_->mutex);
        state_->disks[token].used = used;
        state_->disks[token].total = total;
    }
    // A digest (upper case) the service holds already, with its code.
    void addKnownMd5(const QString& md5, const QString& pCode) {
        std::lock_guard lock(state_->mutex);
        // Stored as given and looked up exactly, so a digest differing only in case does not
        // match. Adding it again replaces its code.
        state_->knownMd5.insert(md5, pCode);
    }
    // Returns a snapshot in insertion order, recycled items included. An unknown token gives an
    // empty list and, unlike operator[], leaves no new disk behind.
    QList<Item> items(const QString& token) const {
        std::lock_guard lock(state_->mutex);
        return state_->disks.value(token).items;
    }
    QList<Upload> uploads() const {
        std::lock_guard lock(state_->mutex);
        return state_->uploads;
    }
    QStringList issuedKeys() const {
        std::lock_guard lock(state_->mutex);
        return state_->keys;
    }

    void install(FixtureServer& server) {
        const QByteArray box = kBoxApi;
        // Every route holds the state; none touches this object.
        const std::shared_ptr<State> state = state_;
        // The local references are used only while installing. The handler that stays in the
        // server captures the state and the answer by value, so it depends on neither this frame
        // nor this object.
        auto act = [&](const char* name, std::function<Response(Disk&, const Request&)> answer) {
            server.onAct(box, QString::fromLatin1(name), [state, answer](const Request& r) {
                // Held for the whole answer, which keeps the Disk reference valid. The mutex is
                // not recursive, so an answer must not lock it again, for example by calling
                // addItem().
                std::lock_guard lock(state->mutex);
                // The first request with a new token creates an empty disk for it.
                return answer(state->disks[r.param(QStringLiteral("token"))], r);
            });
        };
        act("get_list", [](Disk& disk, const Request& r) {
            // An absent or non-numeric id converts to 0 and lists the top level. The folder is not
            // looked up, so an unknown id gives an empty list, and the reply's parent_id repeats
            // the id asked for.
            const qint64 folder = r.param(QStringLiteral("id")).toLongLong();
            QJsonArray info;
            for (const Item& item : disk.items)
                if (!item.recycled && item.parentId == folder)
                    info.append(itemJson(item));
            QJsonObject out{{"info", info}, {"parent_id", QString::number(folder)}, {"name", "folder"}};
            return codecResponse(QJsonDocument(out).toJson(QJsonDocument::Compact));
        });
        act("get_disk_capacity", [](Disk& disk, const Request&) {
            return Response::json(QJsonDocument(QJsonObject{{"result", "0"},
                                                             {"countSize", QString::number(disk.used)},
                                                             {"totalSize", QString::number(disk.total)}})
                                      .toJson(QJsonDocument::Compact));
        });
        // Runs under the state's lock, taken by act().
        act("insert", [state](Disk& disk, const Request& r) {
            Item item;
            // One counter serves all tokens, so generated ids are unique across disks.
            item.id = state->nextId++;
            item.name = r.param(QStringLiteral("name"));
            item.type = r.param(QStringLiteral("type")).toInt();
            item.parentId = r.param(QStringLiteral("parent_id")).toLongLong();
            // Derived from the id instead of the clock, so results repeat: id 100 gets 1700000100,
            // and later items get later times.
            item.createTime = 1700000000 + item.id;
            item.size = r.param(QStringLiteral("size")).toLongLong();
            item.pCode = r.param(QStringLiteral("p_code"));
            disk.items.append(item);
            return Response::json(QJsonDocument(QJsonObject{{"result", "0"},
                                                            {"name", item.name},
                                                            {"last_id", QString::number(item.id)},
                                                            {"time", QString::number(item.createTime)}})
                                      .toJson(QJsonDocument::Compact));
        });
        // Renames the first item whose id matches as text, recycled or not. The time in the reply
        // is fixed and createTime stays as it was.
        act("update_box", [](Disk& disk, const Request& r) {
            for (Item& item : disk.items)
                if (QString::number(item.id) == r.param(QStringLiteral("id"))) {
                    item.name = r.param(QStringLiteral("name"));
                    // The code is pasted into the JSON unescaped, so test codes must not contain
                    // quotes or backslashes.
                    return Response::json(R"({"result":"0","time":"1700000999","p_code":")" + item.pCode.toUtf8() + "\"}");
                }
            return Response::json(R"({"result":"1"})");
        });
        auto byIds = [](Disk& disk, const Request& r, const std::function<void(Item&)>& change) {
            // The id field may hold several ids, such as "100,102". Splitting compares whole ids,
            // so "10" does not touch 100. Ids that match nothing are skipped and the reply still
            // reports success.
            const QStringList ids = r.param(QStringLiteral("id")).split(QLatin1Char(','));
            for (Item& item : disk.items)
                if (ids.contains(QString::number(item.id)))
                    change(item);
        };
        // Only marks the named items. The contents of a recycled folder keep their own flag, so
        // listing that folder or searching still finds them.
        act("delete_box", [byIds](Disk& disk, const Request& r) {
            byIds(disk, r, [](Item& item) { item.recycled = true; });
            return Response::json(R"({"result":"0","message":"已删除"})");
        });
        // The parent was never changed, so a restored item reappears in its old folder.
        act("get_recycle_back", [byIds](Disk& disk, const Request& r) {
            byIds(disk, r, [](Item& item) { item.recycled = false; });
            return Response::json(R"({"result":"0","message":"已还原"})");
        });
        act("get_recycle_delete", [](Disk& disk, const Request& r) {
            const QStringList ids = r.param(QStringLiteral("id")).split(QLatin1Char(','));
            // The recycled test protects live items: an id that is not in the recycle bin stays on
            // the disk even when named.
            disk.items.removeIf([&](const Item& item) { return item.recycled && ids.contains(QString::number(item.id)); });
            return Response::json(R"({"result":"0","message":"已彻底删除"})");
        });
        act("recycle_delete_all", [](Disk& disk, const Request&) {
            disk.items.removeIf([](const Item& item) { return item.recycled; });
            return Response::json(R"({"result":"0","message":"回收站已清空"})");
        });
        act("get_recycle", [](Disk& disk, const Request&) {
            QJsonArray info;
            for (const Item& item : disk.items)
                if (item.recycled)
                    info.append(itemJson(item));
            return codecResponse(QJsonDocument(QJsonObject{{"info", info}}).toJson(QJsonDocument::Compact));
        });
        act("search_box", [](Disk& disk, const Request& r) {
            QJsonArray info;
            // Searches every folder and respects case. An empty keyword is contained in any name
            // and so returns all live items.
            for (const Item& item : disk.items)
                if (!item.recycled && item.name.contains(r.param(QStringLiteral("keyword"))))
                    info.append(itemJson(item));
            return codecResponse(QJsonDocument(QJsonObject{{"info", info}}).toJson(QJsonDocument::Compact));
        });
        act("user_buy", [](Disk&, const Request& r) {
            return codecResponse(R"({"info":[],"page":")" + r.param(QStringLiteral("page")).toUtf8() + "\"}");
        });
        // A flat list of the live folders at all levels; parent_id is what links them.
        act("get_floder_list", [](Disk& disk, const Request&) {
            QJsonArray info;
            for (const Item& item : disk.items)
                if (!item.recycled && item.type == 1)
                    info.append(itemJson(item));
            return codecResponse(QJsonDocument(QJsonObject{{"info", info}}).toJson(QJsonDocument::Compact));
        });
        // Copy and move are only acknowledged, so items() shows no change after them.
        auto confirm = [](Disk&, const Request&) { return Response::json(R"({"result":"0","message":"完成"})"); };
        act("get_copy_confirm", confirm);
        act("get_move_confirm", confirm);

        server.onAct(kClientApi, QStringLiteral("get_upload_key"), [state, &server](const Request&) {
            std::lock_guard lock(state->mutex);
            // Keys are never removed, so the numbers run on without repeats: "key-1", then
            // "key-2". They are not tied to a token.
            const QString key = QStringLiteral("key-%1").arg(state->keys.size() + 1);
            state->keys << key;
            return Response::json(QJsonDocument(QJsonObject{{"result", 1},
                                                            {"uploadkey", key},
                                                            {"upload_url", server.httpUrl() + kFastCheck}})
                                      .toJson(QJsonDocument::Compact));
        });
        server.on("POST", kFastCheck, [state](const Request& r) {
            std::lock_guard lock(state->mutex);
            const QString md5 = r.param(QStringLiteral("md5"));
            if (!state->keys.contains(r.param(QStringLiteral("uploadkey"))))
                return Response::json(R"({"result":"1","message":"bad key"})");
            const bool known = state->knownMd5.contains(md5);
            // With "ce" set to 1 the request only asks whether the digest is known, and type
            // answers 1 or 0. Without it a known digest returns its code, and an unknown one gets
            // result 1.
            if (r.param(QStringLiteral("ce")) == QLatin1String("1"))
                return Response::json(known ? R"({"result":"0","type":"1"})" : R"({"result":"0","type":"0"})");
            if (!known)
                return Response::json(R"({"result":"1"})");
            return Response::json(R"({"result":"0","type":"1","p_code":")" + state->knownMd5.value(md5).toUtf8() + "\"}");
        });
        server.on("POST", kUploadPath, [state](const Request& r) {
            std::lock_guard lock(state->mutex);
            // Checking does not use the key up, so one key serves both the fast check and the
            // upload. A body without exactly one part is refused and nothing is recorded.
            if (!state->keys.contains(r.query.value(QStringLiteral("uploadkey"))) || r.parts.size() != 1)
                return Response::json(R"({"result":2})");
            const Part& part = r.parts.first();
            state->uploads.append(Upload{r.query.value(QStringLiteral("token")), r.query.value(QStringLiteral("uploadkey")),
                                   part.name, part.fileName, QString::fromUtf8(contentTypeOf(part)), part.body});
            // Counted after the append, so the first upload gets "up-1". The digest is not added
            // to knownMd5, so a later fast check of the same bytes still misses.
            return Response::json(R"({"result":0,"p_code":"up-)" + QByteArray::number(state->uploads.size()) + "\"}");
        });
    }

private:
    struct Disk {
        QList<Item> items;
        qint64 used = 0;
        // 1073741824, which fits an int; a shift of 31 or more would need a 64-bit literal.
        qint64 total = 1 << 30;
    };

    // id and size go out as numbers, the other numeric fields as text. The format is whatever
    // follows the last dot, "pdf" for "a.b.pdf"; a name without a dot is returned whole, and a
    // folder has none.
    static QJsonObject itemJson(const Item& item) {
        return QJsonObject{{"id", item.id},
                           {"name", item.name},
                           {"type", QString::number(item.type)},
                           {"format", item.type == 1 ? QString() : item.name.section(QLatin1Char('.'), -1)},
                           {"create_time", QString::number(item.createTime)},
                           {"parent_id", QString::number(item.parentId)},
                           {"p_code", item.pCode},
                           {"size", item.size}};
    }
    static Response codecResponse(const QByteArray& json) { return Response::codec(json); }
    // Header names are compared without regard to case, and a part without the header is recorded
    // with an empty type.
    static QByteArray contentTypeOf(const Part& part) {
        for (const auto& [name, value] : part.headers)
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }

    // The one mutex guards every field here, and both the public methods and the handlers take it.
    struct State {
        std::mutex mutex;
        QMap<QString, Disk> disks;
        QMap<QString, QString> knownMd5;
        QStringList keys;
        QList<Upload> uploads;
        qint64 nextId = 100;
    };
    // Shared with each installed handler, so the State lives until the last of them is gone.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace fixture
