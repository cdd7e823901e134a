/*
 * Runs the SQLite store for collections, history and transfer tasks against real files. A fixture
 * supplies a folder that does not exist yet, SQLTool builds its database there, and the tests
 * write models and read them back through the same tool. Where the layout itself matters, a helper
 * opens the file on its own connection, so the check does not depend on the tool's own reading.
 * The cases mostly pin down which field identifies a row, because that differs between tables,
 * between kinds of document and between searching, updating and deleting.
 */
#include "service/store/sql_tool.h"

#include "tests/support/test_support.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

namespace {

using namespace service::store;

// Runs raw SQL on the file, for setting up old layouts and looking inside.
std::vector<std::vector<std::string>> raw(const std::string& path, const std::string& sql) {
    // Only the first statement of the text is compiled, so a setup of two statements needs two
    // calls.
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    // After a failed prepare s is null: the loop is skipped, and sqlite3_finalize accepts the null
    // pointer. CREATE and INSERT finish in their first step without giving a row.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            // The text belongs to SQLite and is only valid until the next step, so it is copied
            // into the row. Integers arrive converted to text, and NULL gets a marker that tells
            // it from an empty string.
            const unsigned char* t = sqlite3_column_text(s, i);
            row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
        }
        rows.push_back(row);
    }
    // The statement has to go first, since sqlite3_close refuses a connection that still has one
    // open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CollectionFileModel collection(std::string fileId, std::string type, std::string fileName, std::uint64_t page,
                               std::string createTime) {
    CollectionFileModel m;
    m.fileId = std::move(fileId);
    m.type = std::move(type);
    m.fileName = std::move(fileName);
    // Built from the members, because the parameters were moved from above.
    m.fileCachePath = "/cache/" + m.fileId;
    m.fileRealPath = "/real/" + m.fileName;
    m.fileFormat = "PDF";
    m.pageCount = 12;
    m.currentPage = page;
    m.subTitle = "note";
    m.createTime = std::move(createTime);
    return m;
}

// The real path is a parameter of its own, unlike in collection(), so that two rows can share a
// fileId and still differ in path.
HistoryFileModel history(std::string fileId, std::string type, std::string realPath, std::uint64_t page,
                         std::string createTime) {
    HistoryFileModel m;
    m.fileId = std::move(fileId);
    m.type = std::move(type);
    m.fileName = "name-" + m.fileId;
    m.fileCachePath = "/cache/" + m.fileId;
    m.fileRealPath = std::move(realPath);
    m.currentPage = page;
    m.createTime = std::move(createTime);
    return m;
}

class SQLToolTest : public ::testing::Test {
protected:
    // Declared before folder, whose initializer uses it. The nested folder is not created here,
    // which leaves that to the tool or to a test that needs a file in place first.
    test_support::TempDir dir;
    std::string folder = dir.file("Caches/nested");
};

TEST_F(SQLToolTest, FreshFolderGetsTheFileAndFourTablesAndASecondStartChangesNothing) {
    SQLTool tool(folder);
    EXPECT_EQ(tool.path(), folder + "/reader.sqlite");
    const auto schema = raw(tool.path(), "select name, sql from sqlite_master where type = 'table' order by name");
    std::vector<std::string> names;
    for (const auto& row : schema)
        names.push_back(row[0]);
    // SQLite adds sqlite_sequence by itself once a table uses AUTOINCREMENT, so four tables of the
    // tool make five names.
    EXPECT_EQ(names, (std::vector<std::string>{"doc_disk_downloadlist", "doc_disk_uploadlist", "reader_collection",
                                               "reader_history", "sqlite_sequence"}));
    EXPECT_TRUE(tool.initDataBase());
    SQLTool again(folder);
    // The comparison includes the SQL text of each table, so a column added a second time would
    // show as well as an extra table.
    EXPECT_EQ(raw(tool.path(), "select name, sql from sqlite_master where type = 'table' order by name"), schema);
}

TEST_F(SQLToolTest, OldTablesGainCreateTimeAsTheirLastColumn) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/reader.sqlite";
    // The old table has to exist before the tool is constructed, since the constructor does the
    // upgrade.
    raw(path, "CREATE TABLE reader_history ('id' integer PRIMARY KEY AUTOINCREMENT NOT NULL, fileId text NOT NULL, "
              "type text NOT NULL, fileName text NOT NULL, fileCachePath text NOT NULL, fileRealPath text NOT NULL, "
              "currentPage integer NOT NULL)");
    raw(path, "INSERT INTO reader_history (fileId, type, fileName, fileCachePath, fileRealPath, currentPage) "
              "VALUES ('old', 'web', 'n', 'c', 'r', 3)");
    SQLTool tool(folder);
    const auto columns = raw(path, "PRAGMA table_info(reader_history)");
    ASSERT_FALSE(columns.empty());
    // In a table_info row, index 1 is the column name and index 2 its declared type.
    EXPECT_EQ(columns.back()[1], "createTime");
    EXPECT_EQ(columns.back()[2], "INTEGER");

    // The row from before the upgrade must survive it with its values in place.
    const auto old = tool.searchHistoryFileModel();
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].createTime, "");  // NULL reads as empty
    EXPECT_EQ(old[0].currentPage, 3u);
    // The column is an INTEGER while the model holds text, so the digits must come back unchanged
    // from the number stored.
    ASSERT_TRUE(tool.insertDataWithHistoryFileModel(history("new", "web", "r2", 0, "1767139200")));
    EXPECT_EQ(tool.searchHistoryFileModelWithFileName("new", "web").at(0).createTime, "1767139200");
}

TEST_F(SQLToolTest, CollectionsByKindKeyPageAndCreateTime) {
    SQLTool tool(folder);
    ASSERT_TRUE(tool.insertDataWithCollectionFileModel(collection("P1", "web", "Online", 2, "100")));
    ASSERT_TRUE(tool.insertDataWithCollectionFileModel(collection("P1", "local-xdf", "Packed", 2, "101")));
    ASSERT_TRUE(tool.insertDataWithCollectionFileModel(collection("1700", "local", "Book", 5, "102")));
    // Same id, type and createTime as the row before, with only the page different: both must be
    // kept as separate rows.
    ASSERT_TRUE(tool.insertDataWithCollectionFileModel(collection("1700", "local", "Book", 6, "102")));

    const auto all = tool.searchCollectionDatalist();
    ASSERT_EQ(all.size(), 4u);
    // Rows come back in the order they were inserted.
    const CollectionFileModel& first = all[0];
    EXPECT_EQ(first.fileId, "P1");
    EXPECT_EQ(first.fileFormat, "PDF");
    EXPECT_EQ(first.pageCount, 12u);
    EXPECT_EQ(first.currentPage, 2u);
    EXPECT_EQ(first.subTitle, "note");
    EXPECT_EQ(first.fileCachePath, "/cache/P1");
    EXPECT_EQ(first.fileRealPath, "/real/Online");

    // The type decides what the key is compared with: fileId for web and local-xdf, fileName for
    // local. So "Book" finds two local rows while their id "1700" finds none. The key with quotes
    // must be taken as plain text; pasted into the SQL, its condition would be true for every row.
    struct Case {
        std::string key, type;
        std::optional<std::uint64_t> page;
        std::size_t rows;
    } cases[] = {
        {"P1", "web", {}, 1},          {"P1", "local-xdf", {}, 1}, {"Book", "local", {}, 2},
        {"1700", "local", {}, 0},      {"Book", "local", 6, 1},    {"P1", "web", 3, 0},
        {"x' OR '1'='1", "local", {}, 0},
    };
    for (const Case& c : cases) {
        // A case without a page takes the overload that ignores pages. Page 6 narrows the two
        // "Book" rows to one, and page 3 misses the "P1" row stored with page 2.
        const auto found = c.page ? tool.searchCollectionModelWithFileName(c.key, *c.page, c.type)
                                  : tool.searchCollectionModelWithFileName(c.key, c.type);
        EXPECT_EQ(found.size(), c.rows) << c.key << " " << c.type;
        for (const auto& m : found)
            EXPECT_EQ(m.fileFormat, "PDF");
    }

    // Entries are named and removed by createTime, both of "102" at once.
    CollectionFileModel renamed = collection("", "", "", 0, "102");
    // The model has no id, type or name, so nothing but createTime can lead the update to its
    // rows.
    renamed.subTitle = "renamed";
    ASSERT_TRUE(tool.updateDataWithCollectionFileModel(renamed));
    EXPECT_EQ(tool.searchCollectionModelWithFileName("Book", "local").at(1).subTitle, "renamed");
    EXPECT_EQ(tool.searchCollectionModelWithFileName("P1", "web").at(0).subTitle, "note");
    ASSERT_TRUE(tool.deleteDataWithCollectionFileModel(renamed));
    // Of the four rows, those created at "100" and "101" remain.
    EXPECT_EQ(tool.searchCollectionDatalist().size(), 2u);
}

TEST_F(SQLToolTest, HistoryFindsOnlineDocumentsOfEitherKindAndUpdatesOnlyTheTime) {
    SQLTool tool(folder);
    ASSERT_TRUE(tool.insertDataWithHistoryFileModel(history("P1", "local-xdf", "/x/P1.xdf", 4, "10")));
    ASSERT_TRUE(tool.insertDataWithHistoryFileModel(history("F", "local", "/docs/a.pdf", 1, "11")));
    ASSERT_TRUE(tool.insertDataWithHistoryFileModel(history("F", "local", "/docs/b.pdf", 1, "12")));

    // The row was stored as local-xdf and is found as web, because online documents match on
    // fileId under either type. A local document matches on its real path, so its id "F" finds
    // nothing.
    EXPECT_EQ(tool.searchHistoryFileModelWithFileName("P1", "web").size(), 1u);
    EXPECT_EQ(tool.searchHistoryFileModelWithFileName("/docs/a.pdf", "local").size(), 1u);
    EXPECT_EQ(tool.searchHistoryFileModelWithFileName("F", "local").size(), 0u);

    // Type, path and page differ from the stored row on purpose. Only the time may change: page 4
    // must not become 99, nor local-xdf become web.
    HistoryFileModel touched = history("P1", "web", "", 99, "20");
    ASSERT_TRUE(tool.updateDataWithHistoryFileModel(touched));
    const auto online = tool.searchHistoryFileModelWithFileName("P1", "local-xdf");
    ASSERT_EQ(online.size(), 1u);
    EXPECT_EQ(online[0].createTime, "20");
    EXPECT_EQ(online[0].currentPage, 4u);
    EXPECT_EQ(online[0].type, "local-xdf");

    // Both local rows have the id "F", so the update must go by real path: b.pdf gets "30" and
    // a.pdf keeps "11".
    ASSERT_TRUE(tool.updateDataWithHistoryFileModel(history("F", "local", "/docs/b.pdf", 0, "30")));
    EXPECT_EQ(tool.searchHistoryFileModelWithFileName("/docs/a.pdf", "local").at(0).createTime, "11");

    // Unlike the update, deleting a local entry goes by id. The empty path does not matter, both
    // "F" rows go and only "P1" is left.
    ASSERT_TRUE(tool.deleteDataWithHistoryFileModel(history("F", "local", "", 0, "")));
    EXPECT_EQ(tool.searchHistoryFileModel().size(), 1u);
    ASSERT_TRUE(tool.deleteAllHistoryData());
    EXPECT_TRUE(tool.searchHistoryFileModel().empty());
}

// Works for the upload and the download model alike, as both have these field names.
template <typename Model>
Model task(const std::string& taskId) {
    Model m;
    m.docType = "pdf";
    m.fileId = "f";
    m.fileName = "name";
    m.filePath = "/p/name.pdf";
    m.fileSize = "1024";
    m.parentId = "0";
    m.status = "1";
    m.taskId = taskId;
    m.type = "0";
    m.transRatio = "0.00";
    m.uploadTime = "5";
    m.createTime = "5";
    m.md5Id = "abc";
    // Not stored: pcode stays empty, which must still insert.
    return m;
}

// The table's methods come in as member pointers, so one body covers both tables. A failed ASSERT
// leaves only this helper, and the calling test still goes on to the other table.
template <typename Model>
void checkTaskTable(SQLTool& tool, bool (SQLTool::*insert)(const Model&), bool (SQLTool::*update)(const Model&),
                    bool (SQLTool::*remove)(const Model&), std::vector<Model> (SQLTool::*all)(),
                    std::vector<Model> (SQLTool::*byTask)(const std::string&), bool (SQLTool::*clear)()) {
    ASSERT_TRUE((tool.*insert)(task<Model>("t1")));
    ASSERT_TRUE((tool.*insert)(task<Model>("t2")));
    // Changes four fields and leaves the rest, so the checks below can tell updated columns
    // (status, transRatio, pcode) from kept ones (md5Id, fileSize).
    Model changed = task<Model>("t1");
    changed.status = "5";
    changed.transRatio = "100.00";
    changed.md5Id = "other";
    changed.pcode = "P9";
    ASSERT_TRUE((tool.*update)(changed));
    const auto found = (tool.*byTask)("t1");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].status, "5");
    EXPECT_EQ(found[0].transRatio, "100.00");
    EXPECT_EQ(found[0].pcode, "P9");
    EXPECT_EQ(found[0].md5Id, "abc");  // never changed by an update
    EXPECT_EQ(found[0].fileSize, "1024");
    // The model passed in has an md5Id that the stored row lacks, so the match has to be on
    // taskId. The row of "t2" must stay.
    ASSERT_TRUE((tool.*remove)(changed));
    EXPECT_EQ((tool.*all)().size(), 1u);
    EXPECT_TRUE((tool.*byTask)("t1").empty());
    ASSERT_TRUE((tool.*clear)());
    EXPECT_TRUE((tool.*all)().empty());
}

TEST_F(SQLToolTest, TransferTasksByTaskId) {
    SQLTool tool(folder);
    checkTaskTable<DiskUploadModel>(tool, &SQLTool::insertDataWithUploadModel, &SQLTool::updateDataWithUploadModel,
                                    &SQLTool::deleteDataWithUploadModel, &SQLTool::searchUploadModels,
                                    &SQLTool::searchUploadModelsWithTaskId, &SQLTool::deleteAllUploadModels);
    checkTaskTable<DiskDownloadModel>(tool, &SQLTool::insertDataWithDownloadModel, &SQLTool::updateDataWithDownloadModel,
                                      &SQLTool::deleteDataWithDownloadModel, &SQLTool::searchDownloadModels,
                                      &SQLTool::searchDownloadModelsWithTaskId, &SQLTool::deleteAllDownloadModels);
}

TEST_F(SQLToolTest, AFileThatIsNoDatabaseIsLeftUntouched) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/reader.sqlite";
    // Some content is needed, since SQLite takes an empty file for a new database. This text lacks
    // the header a database file starts with, so it is refused.
    const std::string junk = "not a database, but somebody's notes\n" + std::string(5000, 'x');
    std::ofstream(path, std::ios::binary) << junk;
    // Capturing starts before the constructor, which already tries to open the file and may be the
    // one to report it.
    testing::internal::CaptureStderr();
    SQLTool tool(folder);
    EXPECT_FALSE(tool.initDataBase());
    // With no usable database, writes return false and searches return an empty list.
    EXPECT_FALSE(tool.insertDataWithHistoryFileModel(history("a", "web", "", 0, "1")));
    EXPECT_TRUE(tool.searchHistoryFileModel().empty());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("reader.sqlite"), std::string::npos);
    EXPECT_EQ(readAll(path), junk);
    // SQLite keeps its rollback journal under this name, so a leftover would show that a write had
    // been started.
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST_F(SQLToolTest, ConcurrentInsertsAreAllKept) {
    // 1600 separate writes each wait for the disk; a memory-backed folder,
    // where there is one, keeps the case quick without changing what it tests.
    std::string where = folder;
    std::optional<std::filesystem::path> shm;
    if (std::filesystem::is_directory("/dev/shm")) {
        // The process id in the name keeps test programs running at the same time out of each
        // other's folder.
        shm = std::filesystem::path("/dev/shm") / ("reader-sql-" + std::to_string(::getpid()));
        where = shm->string();
    }
    SQLTool tool(where);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // All threads share one tool, but t is copied, because the loop goes on changing it while
        // the threads run. The ids run from "0-0" to "7-199", so no two rows are alike.
        threads.emplace_back([&tool, t] {
            for (int i = 0; i < 200; ++i)
                tool.insertDataWithHistoryFileModel(
                    history(std::to_string(t) + "-" + std::to_string(i), "web", "", std::uint64_t(i), "1"));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The threads ignore the result of each insert, so a lost write shows only here: 8 threads
    // times 200 rows make 1600.
    EXPECT_EQ(tool.searchHistoryFileModel().size(), 1600u);
    // This folder lies outside the fixture's temporary one, so the test has to remove it itself.
    if (shm)
        std::filesystem::remove_all(*shm);
}

}  // namespace
