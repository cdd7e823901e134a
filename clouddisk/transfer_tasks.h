#pragma once
// The parts of the transfer lists that stand apart from the tab: the
// upload search the older disk page asks for, the older pages' deletions by
// MD5 id, and tasks that a closed client left looking as if they still ran.

#include "service/store/records.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace clouddisk {

// {"task_name":"task_box_upload","file_count":"<all>","file_list":[…]}: the
// upload tasks whose name contains the keyword whatever the letter case,
// each with "md5Id", "filePath", "fileName" (as stored, no extension),
// "fileSize", "type", "status", "docType", "uploadTime".
QByteArray uploadSearchJson(const std::vector<service::store::DiskUploadModel>& uploads, const QString& keyword);

// The first upload task whose md5Id is the id; never for an empty id (a
// task without one matches nothing).
std::optional<std::size_t> uploadIndexWithMd5Id(const std::vector<service::store::DiskUploadModel>& uploads,
                                                const QString& md5Id);
// The first download task whose mId and md5Id are the two; never when both
// are empty, as every download task of this client has them empty.
std::optional<std::size_t> downloadIndexWithIds(const std::vector<service::store::DiskDownloadModel>& downloads,
                                                const QString& mId, const QString& md5Id);
// "a_x,b_y": the first part of each piece (upload MD5 ids).
std::vector<QString> md5IdsOfList(const QString& list);
// "md5_…_mId,…": (first part, last part) of each piece.
std::vector<std::pair<QString, QString>> downloadIdsOfList(const QString& list);

// A move whose target folder is one of the moved items: refused before it
// is sent. The ids are joined by ",".
inline constexpr const char* kMoveIntoItself = "不能将文件夹移动到其自身";
bool movesIntoItself(const QString& targetId, const QString& idList);

// Tasks read at start-up as created ("1") or transferring ("4") run no more:
// they become failed ("6"; uploads also "0.00" done). Gives the indexes of
// the changed tasks, which the caller writes back to the database.
std::vector<std::size_t> markInterruptedUploads(std::vector<service::store::DiskUploadModel>& uploads);
std::vector<std::size_t> markInterruptedDownloads(std::vector<service::store::DiskDownloadModel>& downloads);

}  // namespace clouddisk
