/*
 * Stores collections, reading history and disk transfer tasks in one SQLite file. Each operation
 * goes through update or query, which lock mutex_, open a fresh Connection, run one statement with
 * bound values and close again, so no handle is kept between calls. The constructor prepares the
 * tables through initDataBase. Result rows arrive as Row, read by column name, and become plain
 * records. SQLite failures are printed to stderr and come back as false, or from a search as a
 * shorter list.
 */
#include "service/store/sql_tool.h"

#include "platform/paths.h"
#include "service/store/schema.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace service::store {
namespace {

bool isOnlineKind(const std::string& type) {
    return type == "web" || type == "local-xdf";
}

void report(const char* what, sqlite3* db, const char* sql) {
    std::fprintf(stderr, "reader.sqlite: %s failed (%s): %.60s\n", what, db ? sqlite3_errmsg(db) : "no database",
                 sql ? sql : "");
}

// One open connection for the length of one operation.
class Connection {
public:
    explicit Connection(const std::string& path) {
        // SQLite usually hands out a handle even when opening fails, and it carries the error
        // text, so it is reported first and then closed. The null left in db_ makes run return
        // false.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            report("open", db_, path.c_str());
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        // Another process (a second reader) may hold the file for a moment.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Connection() {
        if (db_)
            sqlite3_close(db_);
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

bool bindAll(sqlite3* db, sqlite3_stmt* statement, const std::vector<SQLTool::Value>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int place = int(i) + 1;
        int rc;
        // The length is passed, so text holding a zero byte goes in whole, and SQLITE_TRANSIENT
        // makes SQLite take its own copy. An empty string is bound as '' rather than NULL, which
        // the NOT NULL columns need.
        if (const auto* text = std::get_if<std::string>(&values[i]))
            rc = sqlite3_bind_text(statement, place, text->data(), int(text->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_int64(statement, place, sqlite3_int64(std::get<std::uint64_t>(values[i])));
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Runs one statement; rows go to `row` when given.
bool run(sqlite3* db, const char* sql, const std::vector<SQLTool::Value>& values,
         const std::function<void(sqlite3_stmt*)>& row) {
    if (!db)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        report("prepare", db, sql);
        return false;
    }
    // One value too many fails here, but one too few does not: its parameter stays NULL. Value
    // lists and question marks must be kept equal in number.
    bool ok = bindAll(db, statement, values);
    if (!ok)
        report("bind", db, sql);
    // A statement without result rows is done at the first step. If a later step fails, for
    // instance because the file stays locked past the timeout, rows already handed to the callback
    // are not taken back.
    while (ok) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            if (row)
                row(statement);
            continue;
        }
        if (rc != SQLITE_DONE) {
            report("step", db, sql);
            ok = false;
        }
        break;
    }
    // Needed after a failure too: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    return ok;
}

// A false result means "no such column" only when known is true; known is false when the look-up
// itself failed. Column 1 of each table_info row holds the column's name.
bool hasColumn(sqlite3* db, const char* table, const char* column, bool& known) {
    // The table name is one of the constants of the schema, never outside input.
    const std::string sql = std::string("PRAGMA table_info(") + table + ")";
    bool found = false;
    known = run(db, sql.c_str(), {}, [&](sqlite3_stmt* s) {
        const unsigned char* name = sqlite3_column_text(s, 1);
        if (name && std::strcmp(reinterpret_cast<const char*>(name), column) == 0)
            found = true;
    });
    return found;
}

}  // namespace

SQLTool::Row::Row(sqlite3_stmt* statement) : statement_(statement) {}

// Looking columns up by name lets the searches use "select *" without depending on column order. A
// missing name gives -1, which text and number turn into an empty value.
int SQLTool::Row::index(const char* column) const {
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        if (name && std::strcmp(name, column) == 0)
            return i;
    }
    return -1;
}

std::string SQLTool::Row::text(const char* column) const {
    const int i = index(column);
    // Rows older than an added createTime column hold NULL there and read as empty text.
    if (i < 0 || sqlite3_column_type(statement_, i) == SQLITE_NULL)
        return {};
    // An added createTime column is INTEGER, so "1700000000" is stored there as a number and
    // turned back into the same digits here. The byte count is asked for after that conversion, so
    // that it measures the text.
    const unsigned char* text = sqlite3_column_text(statement_, i);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(statement_, i)));
}

std::uint64_t SQLTool::Row::number(const char* column) const {
    const int i = index(column);
    if (i < 0 || sqlite3_column_type(statement_, i) == SQLITE_NULL)
        return 0;
    // Undoes the cast made in bindAll: 18446744073709551615 is stored as -1 and comes back as
    // 18446744073709551615.
    return std::uint64_t(sqlite3_column_int64(statement_, i));
}

SQLTool& SQLTool::sharedSQLTool() {
    static SQLTool tool(platform::cacheRoot());
    return tool;
}

// path_ is built from the member folder_, since the parameter has been moved from; folder_ must
// therefore be declared before path_.
SQLTool::SQLTool(std::string folder) : folder_(std::move(folder)), path_(folder_ + "/" + schema::kFileName) {
    initDataBase();
}

bool SQLTool::initDataBase() {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    Connection connection(path_);
    sqlite3* db = connection.get();
    if (!db)
        return false;
    const auto migrate = [db](const char* table) {
        for (const auto& m : schema::kMigrations) {
            if (std::strcmp(m.table, table) != 0)
                continue;
            bool known = false;
            // hasColumn has to be called first because it fills known. The column is added only
            // when it is surely absent; a failed look-up leaves the table as it is and the set-up
            // goes on.
            if (!hasColumn(db, m.table, m.column, known) && known && !run(db, m.alter, {}, nullptr))
                return false;
        }
        return true;
    };
    // Each table is created before its migration looks at it, and the first failure stops the
    // rest. On a file already up to date the whole chain changes nothing, so it can run at every
    // start.
    return run(db, schema::kCreateCollection, {}, nullptr) && migrate("reader_collection") &&
           run(db, schema::kCreateHistory, {}, nullptr) && migrate("reader_history") &&
           run(db, schema::kCreateUploads, {}, nullptr) && run(db, schema::kCreateDownloads, {}, nullptr);
}

// True means that the statement ran, not that it changed a row: an UPDATE or delete that matches
// nothing also gives true.
bool SQLTool::update(const char* sql, const std::vector<Value>& values) {
    std::lock_guard lock(mutex_);
    Connection connection(path_);
    return run(connection.get(), sql, values, nullptr);
}

bool SQLTool::query(const char* sql, const std::vector<Value>& values, const std::function<void(const Row&)>& row) {
    std::lock_guard lock(mutex_);
    Connection connection(path_);
    // The callback runs with mutex_ held, and its Row borrows the open statement, so values must
    // be copied out before it returns.
    return run(connection.get(), sql, values, [&](sqlite3_stmt* s) { row(Row(s)); });
}

// ---------------------------------------------------------------- collections

namespace {

CollectionFileModel collectionFrom(const SQLTool::Row& row) {
    CollectionFileModel m;
    m.fileId = row.text("fileId");
    m.type = row.text("type");
    m.fileName = row.text("fileName");
    m.fileCachePath = row.text("fileCachePath");
    m.fileRealPath = row.text("fileRealPath");
    m.fileFormat = row.text("fileFormat");
    m.pageCount = row.number("pageCount");
    m.currentPage = row.number("currentPage");
    m.subTitle = row.text("subTitle");
    m.createTime = row.text("createTime");
    return m;
}

HistoryFileModel historyFrom(const SQLTool::Row& row) {
    HistoryFileModel m;
    m.fileId = row.text("fileId");
    m.type = row.text("type");
    m.fileName = row.text("fileName");
    m.fileCachePath = row.text("fileCachePath");
    m.fileRealPath = row.text("fileRealPath");
    m.currentPage = row.number("currentPage");
    m.createTime = row.text("createTime");
    return m;
}

// Both task tables have the same stored columns.
template <typename Model>
Model taskFrom(const SQLTool::Row& row) {
    Model m;
    m.docType = row.text("docType");
    m.fileId = row.text("fileId");
    m.fileName = row.text("fileName");
    m.filePath = row.text("filePath");
    m.fileSize = row.text("fileSize");
    m.parentId = row.text("parentId");
    m.pcode = row.text("pcode");
    m.status = row.text("status");
    m.taskId = row.text("taskId");
    m.type = row.text("type");
    m.transRatio = row.text("transRatio");
    m.uploadTime = row.text("uploadTime");
    m.createTime = row.text("createTime");
    m.md5Id = row.text("md5Id");
    return m;
}

// Matched to the insert statement by position alone. The fields are all strings, so two swapped
// ones would land in the wrong columns without an error.
template <typename Model>
std::vector<SQLTool::Value> taskInsertValues(const Model& m) {
    return {m.docType, m.fileId, m.fileName, m.filePath, m.fileSize, m.parentId, m.pcode,
            m.status,  m.taskId, m.type,     m.transRatio, m.uploadTime, m.createTime, m.md5Id};
}

// Follows the UPDATE statement: taskId moves from ninth place to the end, for the WHERE clause,
// and md5Id is left out, so an update keeps the stored one.
template <typename Model>
std::vector<SQLTool::Value> taskUpdateValues(const Model& m) {
    return {m.docType, m.fileId, m.fileName,   m.filePath,   m.fileSize,   m.parentId, m.pcode,
            m.status,  m.type,   m.transRatio, m.uploadTime, m.createTime, m.taskId};
}

}  // namespace

bool SQLTool::insertDataWithCollectionFileModel(const CollectionFileModel& m) {
    return update("INSERT INTO reader_collection (fileId, type, fileName, fileCachePath, fileRealPath, fileFormat, "
                  "pageCount, currentPage, subTitle, createTime) VALUES (?,?,?,?,?,?,?,?,?,?)",
                  {m.fileId, m.type, m.fileName, m.fileCachePath, m.fileRealPath, m.fileFormat, m.pageCount,
                   m.currentPage, m.subTitle, m.createTime});
}

bool SQLTool::updateDataWithCollectionFileModel(const CollectionFileModel& m) {
    // Only subTitle is rewritten. createTime is not unique in the table, so entries sharing one
    // value are all renamed here, and all removed by the delete below.
    return update("UPDATE reader_collection SET subTitle = ? WHERE createTime = ?", {m.subTitle, m.createTime});
}

bool SQLTool::deleteDataWithCollectionFileModel(const CollectionFileModel& m) {
    return update("delete from reader_collection where createTime = ?", {m.createTime});
}

std::vector<CollectionFileModel> SQLTool::searchCollectionDatalist() {
    std::vector<CollectionFileModel> out;
    query("select * from reader_collection", {}, [&](const Row& row) { out.push_back(collectionFrom(row)); });
    return out;
}

// The type decides what key means: ("X1", "web") looks for fileId X1, while ("a.pdf", "local")
// looks for a file name. The type must match exactly, so "web" does not find "local-xdf" entries.
std::vector<CollectionFileModel> SQLTool::searchCollectionModelWithFileName(const std::string& key, const std::string& type) {
    std::vector<CollectionFileModel> out;
    const char* sql = isOnlineKind(type) ? "select * from reader_collection where fileId = ? and type = ?"
                                         : "select * from reader_collection where fileName = ? and type = ?";
    query(sql, {key, type}, [&](const Row& row) { out.push_back(collectionFrom(row)); });
    return out;
}

std::vector<CollectionFileModel> SQLTool::searchCollectionModelWithFileName(const std::string& key, std::uint64_t currentPage,
                                                                            const std::string& type) {
    std::vector<CollectionFileModel> out;
    const char* sql = isOnlineKind(type)
                          ? "select * from reader_collection where fileId = ? and type = ? and currentPage = ?"
                          : "select * from reader_collection where fileName = ? and type = ? and currentPage = ?";
    query(sql, {key, type, currentPage}, [&](const Row& row) { out.push_back(collectionFrom(row)); });
    return out;
}

// ---------------------------------------------------------------- history

bool SQLTool::insertDataWithHistoryFileModel(const HistoryFileModel& m) {
    return update("INSERT INTO reader_history (fileId, type, fileName, fileCachePath, fileRealPath, currentPage, "
                  "createTime) VALUES (?,?,?,?,?,?,?)",
                  {m.fileId, m.type, m.fileName, m.fileCachePath, m.fileRealPath, m.currentPage, m.createTime});
}

bool SQLTool::deleteDataWithHistoryFileModel(const HistoryFileModel& m) {
    return update("delete from reader_history where fileId = ?", {m.fileId});
}

std::vector<HistoryFileModel> SQLTool::searchHistoryFileModel() {
    std::vector<HistoryFileModel> out;
    query("select * from reader_history", {}, [&](const Row& row) { out.push_back(historyFrom(row)); });
    return out;
}

std::vector<HistoryFileModel> SQLTool::searchHistoryFileModelWithFileName(const std::string& key, const std::string& type) {
    std::vector<HistoryFileModel> out;
    const auto add = [&](const Row& row) { out.push_back(historyFrom(row)); };
    // Unlike the collection search, this treats both online types as one: a document stored as
    // "web" is also found when asked for as "local-xdf". Other files are matched by fileRealPath,
    // so two of the same name in different folders stay apart.
    if (isOnlineKind(type))
        query("select * from reader_history where fileId = ? and (type = ? or type = ?)",
              {key, std::string("web"), std::string("local-xdf")}, add);
    else
        query("select * from reader_history where fileRealPath = ? and type = ?", {key, type}, add);
    return out;
}

// Only the time is renewed; the stored currentPage stays as it was inserted.
bool SQLTool::updateDataWithHistoryFileModel(const HistoryFileModel& m) {
    if (isOnlineKind(m.type))
        return update("UPDATE reader_history SET createTime = ? WHERE fileId = ?", {m.createTime, m.fileId});
    return update("UPDATE reader_history SET createTime = ? WHERE fileRealPath = ?", {m.createTime, m.fileRealPath});
}

bool SQLTool::deleteAllHistoryData() {
    return update("delete from reader_history", {});
}

// ---------------------------------------------------------------- transfer tasks

namespace {

// The statements of one task table; both tables have the same columns.
struct TaskTable {
    const char* insert;
    const char* remove;
    const char* update;
    const char* all;
    const char* byTask;
    const char* clear;
};

// Filled by position, in the order of the fields. They all have the same type, so swapping remove
// and clear would still compile, yet clear has no WHERE and empties the table.
constexpr TaskTable kUploads{
    "INSERT INTO doc_disk_uploadlist (docType, fileId, fileName, filePath, fileSize, parentId, pcode, status, taskId, "
    "type, transRatio, uploadTime, createTime, md5Id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
    "delete from doc_disk_uploadlist where taskId = ?",
    "UPDATE doc_disk_uploadlist SET docType = ?, fileId = ?, fileName = ?, filePath = ?, fileSize = ?, parentId = ?, "
    "pcode = ?, status = ?, type = ?, transRatio = ?, uploadTime = ?, createTime = ? WHERE taskId = ?",
    "select * from doc_disk_uploadlist",
    "select * from doc_disk_uploadlist where taskId = ?",
    "delete from doc_disk_uploadlist",
};

constexpr TaskTable kDownloads{
    "INSERT INTO doc_disk_downloadlist (docType, fileId, fileName, filePath, fileSize, parentId, pcode, status, taskId, "
    "type, transRatio, uploadTime, createTime, md5Id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
    "delete from doc_disk_downloadlist where taskId = ?",
    "UPDATE doc_disk_downloadlist SET docType = ?, fileId = ?, fileName = ?, filePath = ?, fileSize = ?, parentId = ?, "
    "pcode = ?, status = ?, type = ?, transRatio = ?, uploadTime = ?, createTime = ? WHERE taskId = ?",
    "select * from doc_disk_downloadlist",
    "select * from doc_disk_downloadlist where taskId = ?",
    "delete from doc_disk_downloadlist",
};

}  // namespace

// Model chooses the record type and sql the table, and nothing ties the two together: either
// record type accepts rows of either table, so callers must pair them.
template <typename Model>
std::vector<Model> SQLTool::searchTasks(const char* sql, const std::vector<Value>& values) {
    std::vector<Model> out;
    query(sql, values, [&](const Row& row) { out.push_back(taskFrom<Model>(row)); });
    return out;
}

// taskId is not unique in the table: inserting a task twice gives two rows, and a later update or
// delete by that id reaches both.
bool SQLTool::insertDataWithUploadModel(const DiskUploadModel& m) { return update(kUploads.insert, taskInsertValues(m)); }
bool SQLTool::deleteDataWithUploadModel(const DiskUploadModel& m) { return update(kUploads.remove, {m.taskId}); }
bool SQLTool::updateDataWithUploadModel(const DiskUploadModel& m) { return update(kUploads.update, taskUpdateValues(m)); }
std::vector<DiskUploadModel> SQLTool::searchUploadModels() { return searchTasks<DiskUploadModel>(kUploads.all, {}); }
std::vector<DiskUploadModel> SQLTool::searchUploadModelsWithTaskId(const std::string& taskId) {
    return searchTasks<DiskUploadModel>(kUploads.byTask, {taskId});
}
bool SQLTool::deleteAllUploadModels() { return update(kUploads.clear, {}); }

// Downloads work as uploads do but in their own table, so one taskId may stand in both lists
// independently.
bool SQLTool::insertDataWithDownloadModel(const DiskDownloadModel& m) { return update(kDownloads.insert, taskInsertValues(m)); }
bool SQLTool::deleteDataWithDownloadModel(const DiskDownloadModel& m) { return update(kDownloads.remove, {m.taskId}); }
bool SQLTool::updateDataWithDownloadModel(const DiskDownloadModel& m) { return update(kDownloads.update, taskUpdateValues(m)); }
std::vector<DiskDownloadModel> SQLTool::searchDownloadModels() { return searchTasks<DiskDownloadModel>(kDownloads.all, {}); }
std::vector<DiskDownloadModel> SQLTool::searchDownloadModelsWithTaskId(const std::string& taskId) {
    return searchTasks<DiskDownloadModel>(kDownloads.byTask, {taskId});
}
bool SQLTool::deleteAllDownloadModels() { return update(kDownloads.clear, {}); }

}  // namespace service::store
