#pragma once
// The disk page's commands as pure functions: the values a page posted in,
// the command the controller carries out out. A command array's element 0
// is the word; the first row whose word matches and whose minimum length the
// array meets decides, and arrays that meet no row are ignored. Elements
// are read as texts (a number as its decimal text, "5" and not "5.0");
// anything else (null, booleans, objects, arrays) reads as none.

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clouddisk {

// Alerts for names the requests cannot carry.
inline constexpr const char* kNameWithAmpersand = "名称不能包含字符 &";
inline constexpr const char* kNameNotUtf8 = "名称无效";

struct DiskCommand {
    enum Kind {
        Config,                  // args: word
        BaseParams,
        LoadDocsByID,            // args: folder id, sort code, page, isSynRemote, asyncLoadListId
        DeleteFile,              // args: ids
        GetCapacity,
        CreateFolder,            // args: decoded name, parent id
        BoxSetting,
        DisplayBuyDoc,           // args: page
        GetRecycleData,          // args: sort code
        DownloadList,            // args: keyword, sort code, page
        UploadList,              // args: keyword, sort code, page
        Upload,                  // args: target folder id
        Rename,                  // args: decoded name, item id
        FolderList,              // args: folder id (answered in the picker)
        DeleteUploadTasks,       // args: task ids joined by ","
        DeleteDownloadTasks,     // args: task ids joined by ","
        DeleteRecycleFile,       // args: ids
        RecoverFile,             // args: ids
        ClearRecycle,
        Download,                // args: document code, file name
        SearchList,              // args: keyword
        CopyFileOption,          // args: copy flag, target id, ids (answered in the picker)
        CloseCopyWindow,
        OpenFileByPcode,         // args: document code, file name, open-online flag
        OpenLocalFile,           // args: task id
        OpenLocalFileDir,        // args: task id
        UploadAgain,             // args: task id
        RecentRead,
        WindowsCopy,             // args: ids, copy flag
        // The older entry's words.
        OpenUrl,                 // args: address
        Copy,                    // args: text
        SaveCurrentParentID,     // args: folder id
        SearchUploads,           // args: keyword
        DeleteUploadByMd5,       // args: md5 id
        DeleteUploadsByMd5List,  // args: list text
        DeleteDownloadByIds,     // args: mId, md5 id
        DeleteDownloadsByIdList, // args: list text
        // A name the request cannot carry: `refusal` says why; nothing is sent.
        Refused,
    };
    Kind kind = Refused;
    QStringList args;
    QString callback;  // "" when the page named none
    QString refusal;

    bool operator==(const DiskCommand&) const = default;
};

// A value as the table reads it; none for null, booleans, objects, arrays.
std::optional<QString> commandText(const QJsonValue& value);
// Percent escapes decoded, the bytes read as strict UTF-8; none when they
// are not UTF-8.
std::optional<QString> percentDecodedName(const QString& text);

// The newer entry: one command array. None when nothing applies (empty,
// unknown word, too short, a word that is no text, a missing essential
// argument, or a word whose row does nothing).
std::optional<DiskCommand> dispatchMacCall(const QJsonArray& a);

// The older entry ("CppCallEx"): its first three values (absent ones as
// null). Either the unpacked array of "jscall_cloud_disk" for
// dispatchMacCall, or the commands of the word list followed by the
// transfer-task deletions, each tested on its own.
struct LegacyCall {
    std::optional<QJsonArray> macCall;
    std::vector<DiskCommand> commands;
};
LegacyCall dispatchCppCallEx(const QJsonValue& first, const QJsonValue& second, const QJsonValue& third);

}  // namespace clouddisk
