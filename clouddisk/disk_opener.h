#pragma once
// Which way a cloud file opens: from a copy on this computer, online in a
// reader tab, by downloading it first, or not at all. The rules look at the
// transfer lists alone; carrying the answer out is the tab's.

#include "service/store/records.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace clouddisk {

inline constexpr const char* kDownloadingNotice = "正在下载中，请稍后打开。";
inline constexpr const char* kUnsupportedNotice = "此格式的文档暂不支持打开。";

struct OpenDecision {
    enum Kind {
        Nothing,      // no way to open is set
        OpenLocal,    // path
        OpenOnline,   // pcode
        Download,     // pcode, fileName; then the downloading notice
        Unsupported,  // the unsupported notice
    };
    Kind kind = Nothing;
    QString path, pcode, fileName;
    bool operator==(const OpenDecision&) const = default;
};

// The page's "openFileByPcode": a local copy of the code first (uploads,
// then finished downloads; an existing XDF or PDF file), looked for only
// when local opening is set; else, when online opening is set, the name's
// extension decides.
OpenDecision decideOpenByPcode(const std::vector<service::store::DiskUploadModel>& uploads,
                               const std::vector<service::store::DiskDownloadModel>& downloads,
                               const QString& pcode, const QString& fileName, bool canOpenLocal,
                               bool canOpenOnline);
// The page's "openLocalFile": the task's own file when it is a local copy,
// else its code and name ("<fileName>.<docType in lower case>") by the
// online rules; an unknown task id is an unsupported name.
OpenDecision decideOpenTask(const std::vector<service::store::DiskUploadModel>& uploads,
                            const std::vector<service::store::DiskDownloadModel>& downloads,
                            const QString& taskId, bool canOpenLocal, bool canOpenOnline);
// The page's "openLoaclFileDir": the file of the first upload, else download
// task of that id.
std::optional<QString> revealPathOfTask(const std::vector<service::store::DiskUploadModel>& uploads,
                                        const std::vector<service::store::DiskDownloadModel>& downloads,
                                        const QString& taskId);

// The cloud disk's notice: a window-modal warning titled "提示" with the
// text and one button "知道了". Tests record instead through the handler.
void showDiskNotice(QWidget* window, const QString& text);
void setDiskNoticeHandler(std::function<void(const QString& text)> handler);

// Shows the file selected in the desktop's file manager (its ShowItems
// call), else opens its folder. Tests replace it.
void revealInFileManager(const QString& path);
void setRevealHandler(std::function<void(const QString& path)> handler);

}  // namespace clouddisk
