#pragma once
// The download road of the cloud-disk tab: the download-folder sheet, the
// file's address from the document API, the task record with its database
// row, and the transfer through the shared resumable downloader with the
// progress and state reports carried to the main thread.
//
// A task's bytes go to "<final>.part" beside a final name that no other
// file, partial or running transfer holds; the task is "5" only once the
// whole file sits at that name. A new download of a code whose earlier task
// failed with its partial still there continues that partial.
//
// Main thread only. The tab owns the task list; this object changes it and
// asks the tab to push it to the page after every change.

#include "clouddisk/vorla_disk_setup_controller.h"
#include "service/store/records.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace service {
class TQDownloadManager;
}

namespace clouddisk {

class DiskDownloads : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& text)> alert;
        std::function<void()> push;  // the download list changed
        std::function<QString()> currentParentID;
        std::function<QWidget*()> window;  // what the sheet sits on
    };

    DiskDownloads(std::vector<service::store::DiskDownloadModel>& models, Hooks hooks, QObject* parent = nullptr);
    ~DiskDownloads() override;

    // The page's "boxDownload" (code, file name with extension).
    void boxSigDownloadWithPcode(const QString& pcode, const QString& fileName);
    // The page's "boxSetting": the sheet alone, downloading nothing.
    void boxSetting();
    // The file's address from the document API; `done` runs only with one.
    void getdownloadpathWithPcode(const QString& pcode, std::function<void(const QString& address)> done);
    // Makes the task in `folder` and starts it.
    void downloadWithUrl(const QString& url, const QString& folder, const QString& pcode, const QString& name);

    // The sheet of the last download or "boxSetting" (null before).
    VorlaDiskSetupController* setupC() const { return setupC_; }
    // Runs `fn` once the sheet is closed (at once when none is up): window-
    // modal notices wait for the sheet as sheets queue on a window.
    void afterSheet(std::function<void()> fn);

    // Tests use a downloader of their own; the shared one otherwise.
    void setDownloader(service::TQDownloadManager* downloader) { downloader_ = downloader; }

    // The downloader's reports, on the main thread (tests feed them too).
    void onProgress(const QString& taskId, qint64 total, double fraction);
    void onState(const QString& taskId, qint64 state);

private:
    struct Run {
        QString url, fileName;
        bool reported = false;   // first progress seen
        bool hadPart = false;    // a partial was there when the transfer began
        bool restarted = false;  // the one restart from byte 0 was used
    };

    service::store::DiskDownloadModel* task(const QString& taskId);
    VorlaDiskSetupController* loadSheet();
    void fetchAndDownload(const QString& pcode, const QString& fileName, bool needAccess);
    void startTransfer(const QString& taskId);
    void finish(const QString& taskId, bool ok);
    bool pathTaken(const QString& path) const;
    service::TQDownloadManager& downloader() const;

    std::vector<service::store::DiskDownloadModel>& models_;
    Hooks hooks_;
    QPointer<VorlaDiskSetupController> setupC_;
    service::TQDownloadManager* downloader_ = nullptr;
    std::map<QString, Run> runs_;  // task id -> transfer still under way
};

}  // namespace clouddisk
