/*
 * Searches the stored transfer lists, reads the id lists that pages send, and marks tasks left
 * unfinished. The lookups return an index into the caller's vector, so it holds only until that
 * vector is reordered or shortened. Only the two marking functions change the records, and they do
 * so in memory.
 */
#include "clouddisk/transfer_tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace clouddisk {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QByteArray uploadSearchJson(const std::vector<service::store::DiskUploadModel>& uploads, const QString& keyword) {
    // Both sides are put in upper case before comparing. An empty keyword is contained in every
    // name and so lists all uploads.
    const QString key = keyword.toUpper();
    QJsonArray list;
    for (const auto& m : uploads) {
        if (!q(m.fileName).toUpper().contains(key))
            continue;
        QJsonObject entry;
        entry.insert(QStringLiteral("md5Id"), q(m.md5Id));
        entry.insert(QStringLiteral("filePath"), q(m.filePath));
        entry.insert(QStringLiteral("fileName"), q(m.fileName));
        entry.insert(QStringLiteral("fileSize"), q(m.fileSize));
        entry.insert(QStringLiteral("type"), q(m.type));
        entry.insert(QStringLiteral("status"), q(m.status));
        entry.insert(QStringLiteral("docType"), q(m.docType));
        entry.insert(QStringLiteral("uploadTime"), q(m.uploadTime));
        list.append(entry);
    }
    QJsonObject out;
    out.insert(QStringLiteral("task_name"), QStringLiteral("task_box_upload"));
    // Counts all uploads, not the matches, and is sent as a string: one match among three gives
    // "3" with one entry in the list.
    out.insert(QStringLiteral("file_count"), QString::number(uploads.size()));
    out.insert(QStringLiteral("file_list"), list);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

std::optional<std::size_t> uploadIndexWithMd5Id(const std::vector<service::store::DiskUploadModel>& uploads,
                                                const QString& md5Id) {
    if (md5Id.isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < uploads.size(); ++i)
        if (q(uploads[i].md5Id) == md5Id)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> downloadIndexWithIds(const std::vector<service::store::DiskDownloadModel>& downloads,
                                                const QString& mId, const QString& md5Id) {
    if (mId.isEmpty() && md5Id.isEmpty())
        return std::nullopt;
    // Both ids must agree. When just one is given, the task's other id must be empty too.
    for (std::size_t i = 0; i < downloads.size(); ++i)
        if (q(downloads[i].mId) == mId && q(downloads[i].md5Id) == md5Id)
            return i;
    return std::nullopt;
}

std::vector<QString> md5IdsOfList(const QString& list) {
    std::vector<QString> out;
    // split() returns at least one piece, so first() is valid even for an empty list. Empty pieces
    // are kept: "a_x,,b" gives "a", "" and "b", and uploadIndexWithMd5Id finds nothing for the
    // empty one.
    for (const QString& piece : list.split(QLatin1Char(',')))
        out.push_back(piece.split(QLatin1Char('_')).first());
    return out;
}

std::vector<std::pair<QString, QString>> downloadIdsOfList(const QString& list) {
    std::vector<std::pair<QString, QString>> out;
    for (const QString& piece : list.split(QLatin1Char(','))) {
        const QStringList parts = piece.split(QLatin1Char('_'));
        // "a_b_c" gives ("a", "c"), and a piece without "_" gives the same text twice. The pair
        // holds the MD5 id first, while downloadIndexWithIds takes mId first, so the two must be
        // swapped when passed on.
        out.emplace_back(parts.first(), parts.last());
    }
    return out;
}

bool movesIntoItself(const QString& targetId, const QString& idList) {
    const QString target = targetId.trimmed();
    // Without this, an empty target would equal an empty piece of the list, as in "a,,b".
    if (target.isEmpty())
        return false;
    for (const QString& id : idList.split(QLatin1Char(',')))
        if (id.trimmed() == target)
            return true;
    return false;
}

// Meant for start-up only, as a task really running has the same status and would be marked
// failed. A second call changes nothing, since "6" is not among the states looked for.
std::vector<std::size_t> markInterruptedUploads(std::vector<service::store::DiskUploadModel>& uploads) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        auto& m = uploads[i];
        if (m.status == "1" || m.status == "4") {
            m.status = "6";
            m.transRatio = "0.00";
            changed.push_back(i);
        }
    }
    return changed;
}

// Works as for uploads, but leaves transRatio as it was stored.
std::vector<std::size_t> markInterruptedDownloads(std::vector<service::store::DiskDownloadModel>& downloads) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        auto& m = downloads[i];
        if (m.status == "1" || m.status == "4") {
            m.status = "6";
            changed.push_back(i);
        }
    }
    return changed;
}

}  // namespace clouddisk
