#pragma once
// The local database "reader.sqlite": reading history, collected pages and
// the cloud disk's transfer tasks. Every operation opens the file, runs one
// statement and closes it again, all under one lock, so the tool may be used
// from any thread. Failures never throw: they write one line to standard
// error and leave the tables as they were (a failed search gives no rows).

#include "service/store/records.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace service::store {

class SQLTool {
public:
    // The process's database in the cache root; made and set up on first use.
    static SQLTool& sharedSQLTool();
    // A database "reader.sqlite" in the given folder (tests); set up at once.
    explicit SQLTool(std::string folder);
    SQLTool(const SQLTool&) = delete;
    SQLTool& operator=(const SQLTool&) = delete;

    // Makes the folder, the file and the four tables, and adds "createTime"
    // to the tables of older files. False when the file cannot be set up (a
    // file that is no database is left as it is).
    bool initDataBase();
    const std::string& path() const { return path_; }

    // Collections.
    bool insertDataWithCollectionFileModel(const CollectionFileModel& model);
    bool updateDataWithCollectionFileModel(const CollectionFileModel& model);  // subTitle by createTime
    bool deleteDataWithCollectionFileModel(const CollectionFileModel& model);  // by createTime
    std::vector<CollectionFileModel> searchCollectionDatalist();
    // Kinds "web" and "local-xdf" match the key against fileId, others
    // against fileName.
    std::vector<CollectionFileModel> searchCollectionModelWithFileName(const std::string& key, const std::string& type);
    std::vector<CollectionFileModel> searchCollectionModelWithFileName(const std::string& key, std::uint64_t currentPage,
                                                                       const std::string& type);

    // History.
    bool insertDataWithHistoryFileModel(const HistoryFileModel& model);
    bool deleteDataWithHistoryFileModel(const HistoryFileModel& model);  // every row of its fileId
    std::vector<HistoryFileModel> searchHistoryFileModel();
    // "web" and "local-xdf": fileId, either kind; others: fileRealPath and kind.
    std::vector<HistoryFileModel> searchHistoryFileModelWithFileName(const std::string& key, const std::string& type);
    bool updateDataWithHistoryFileModel(const HistoryFileModel& model);  // createTime only
    bool deleteAllHistoryData();

    // Upload tasks, by taskId.
    bool insertDataWithUploadModel(const DiskUploadModel& model);
    bool deleteDataWithUploadModel(const DiskUploadModel& model);
    bool updateDataWithUploadModel(const DiskUploadModel& model);  // all but md5Id
    std::vector<DiskUploadModel> searchUploadModels();
    std::vector<DiskUploadModel> searchUploadModelsWithTaskId(const std::string& taskId);
    bool deleteAllUploadModels();

    // Download tasks, by taskId.
    bool insertDataWithDownloadModel(const DiskDownloadModel& model);
    bool deleteDataWithDownloadModel(const DiskDownloadModel& model);
    bool updateDataWithDownloadModel(const DiskDownloadModel& model);  // all but md5Id
    std::vector<DiskDownloadModel> searchDownloadModels();
    std::vector<DiskDownloadModel> searchDownloadModelsWithTaskId(const std::string& taskId);
    bool deleteAllDownloadModels();

    // A bound value: text or unsigned number.
    using Value = std::variant<std::string, std::uint64_t>;
    // One result row, its columns looked up by name.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement);
        std::string text(const char* column) const;        // NULL or missing: ""
        std::uint64_t number(const char* column) const;    // NULL or missing: 0
    private:
        int index(const char* column) const;
        sqlite3_stmt* statement_;
    };

private:
    bool update(const char* sql, const std::vector<Value>& values);
    bool query(const char* sql, const std::vector<Value>& values, const std::function<void(const Row&)>& row);
    template <typename Model>
    std::vector<Model> searchTasks(const char* sql, const std::vector<Value>& values);

    std::string folder_;
    std::string path_;
    std::mutex mutex_;
};

}  // namespace service::store
