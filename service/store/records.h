#pragma once
// The rows of the local database as plain records. Text fields are
// std::string, so an empty field is stored as '' (the columns are NOT NULL);
// numbers are unsigned 64-bit.

#include <cstdint>
#include <string>

namespace service::store {

// A collected page of a document ("reader_collection").
struct CollectionFileModel {
    std::string fileId;         // document code ("web", "local-xdf") or a time text ("local")
    std::string type;           // "local", "web", "local-xdf"
    std::string fileName;
    std::string fileCachePath;
    std::string fileRealPath;
    std::string fileFormat;     // upper case, "PDF"
    std::uint64_t pageCount = 0;
    std::uint64_t currentPage = 0;  // from 0
    std::string subTitle;       // the user's name for the entry
    std::string createTime;     // seconds since 1970; identifies the entry
};

// A document read lately ("reader_history").
struct HistoryFileModel {
    std::string fileId;
    std::string type;
    std::string fileName;
    std::string fileCachePath;
    std::string fileRealPath;
    std::uint64_t currentPage = 0;
    std::string createTime;     // seconds since 1970 of the last opening
};

// A cloud-disk upload task ("doc_disk_uploadlist"); pid, mId, server and url
// are not stored.
struct DiskUploadModel {
    std::string docType, fileId, fileName, filePath, fileSize, parentId, pcode, pid, status, taskId, type,
        transRatio, uploadTime, mId, md5Id, server, url, createTime;
};

// A cloud-disk download task ("doc_disk_downloadlist"); mId, upSize, server
// and url are not stored.
struct DiskDownloadModel {
    std::string docType, fileId, fileName, filePath, fileSize, parentId, pcode, status, taskId, type, transRatio,
        uploadTime, mId, md5Id, upSize, server, url, createTime;
};

}  // namespace service::store
