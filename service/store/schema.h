#pragma once
// The tables of "reader.sqlite" and how older files are brought up to date.
// Every statement of the database is a constant here or in sql_tool.cpp;
// values only ever go in through bound parameters.

namespace service::store::schema {

inline constexpr const char* kFileName = "reader.sqlite";

inline constexpr const char* kCreateCollection =
    "CREATE TABLE IF NOT EXISTS reader_collection ('id' integer PRIMARY KEY AUTOINCREMENT NOT NULL, fileId text NOT "
    "NULL, type text NOT NULL, fileName text NOT NULL, fileCachePath text NOT NULL, fileRealPath text NOT NULL, "
    "fileFormat text NOT NULL, pageCount integer NOT NULL, currentPage integer NOT NULL, subTitle text NOT NULL, "
    "createTime text NOT NULL);";
inline constexpr const char* kCreateHistory =
    "CREATE TABLE IF NOT EXISTS reader_history ('id' integer PRIMARY KEY AUTOINCREMENT NOT NULL, fileId text NOT "
    "NULL, type text NOT NULL, fileName text NOT NULL, fileCachePath text NOT NULL, fileRealPath text NOT NULL, "
    "currentPage integer NOT NULL, createTime text NOT NULL);";
inline constexpr const char* kCreateUploads =
    "CREATE TABLE IF NOT EXISTS doc_disk_uploadlist ('id' integer PRIMARY KEY AUTOINCREMENT NOT NULL, docType text "
    "NOT NULL, fileId text NOT NULL, fileName text NOT NULL, filePath text NOT NULL, fileSize text NOT NULL, "
    "parentId text NOT NULL, pcode text NOT NULL, status text NOT NULL, taskId text NOT NULL, type text NOT NULL, "
    "transRatio text NOT NULL, uploadTime text NOT NULL, createTime text NOT NULL, md5Id text NOT NULL);";
inline constexpr const char* kCreateDownloads =
    "CREATE TABLE IF NOT EXISTS doc_disk_downloadlist ('id' integer PRIMARY KEY AUTOINCREMENT NOT NULL, docType "
    "text NOT NULL, fileId text NOT NULL, fileName text NOT NULL, filePath text NOT NULL, fileSize text NOT NULL, "
    "parentId text NOT NULL, pcode text NOT NULL, status text NOT NULL, taskId text NOT NULL, type text NOT NULL, "
    "transRatio text NOT NULL, uploadTime text NOT NULL, createTime text NOT NULL, md5Id text NOT NULL);";

// Files from before "createTime" lack it in these two tables; it is added
// (as the last column) when missing.
struct Migration {
    const char* table;
    const char* column;
    const char* alter;
};
inline constexpr Migration kMigrations[] = {
    {"reader_collection", "createTime", "ALTER TABLE reader_collection ADD createTime INTEGER"},
    {"reader_history", "createTime", "ALTER TABLE reader_history ADD createTime INTEGER"},
};

}  // namespace service::store::schema
