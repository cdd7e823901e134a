#pragma once
// The one downloader of whole files (the hosted pages' "download" command
// and the cloud disk). A caller names an address, its own task identifier and
// a destination, and hears of progress and of state changes through two
// blocks. A download continues the partial file "<destination>.part" when it
// was begun for the same address, asking only for the missing bytes; the
// part is renamed over the destination once the whole file is there. The
// expected total of each task identifier is kept in "totalLength.plist" in
// the user's documents folder. Whether the finished file may replace one
// that stands at the destination by then is the task's choice
// (DownloadPlacement); by default it does.
//
// Threads: requests come on any thread; their immediate answers (completed at
// once, the toggle, started) run the state blocks on that thread. The
// transfers run on the manager's own worker thread, and the progress block
// and the final states run there: callers move user-interface work to the
// main thread themselves. Needs a QCoreApplication.

#include "service/tq_session_model.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace service {

class TQDownloadWorker;

class TQDownloadManager {
public:
    enum State : qint64 { kStarted = 0, kSuspended = 1, kCompleted = 2, kFailed = 3 };

    // A registered download as the tables hold it.
    struct DataTask {
        quint64 taskIdentifier = 0;  // the key of its record in sessionModels
        bool running = false;        // false while suspended
    };

    static constexpr int kDefaultTimeoutMs = 60 * 1000;

    // The process's downloader, made on first call and ended (its transfers
    // stopped, its thread joined) when the application object goes.
    static TQDownloadManager& sharedInstance();

    // A downloader of its own (tests). Its transfers stop when it goes.
    TQDownloadManager();
    ~TQDownloadManager();
    TQDownloadManager(const TQDownloadManager&) = delete;
    TQDownloadManager& operator=(const TQDownloadManager&) = delete;

    // Starts, toggles or confirms a download (see the .cpp). `fileName` is
    // not used. An empty address does nothing; an address that is not http
    // or https gets state 3 at once. A task that never replaces is never
    // confirmed from a file already at the destination (it may be someone
    // else's).
    void downloadWithUrlString(const QString& url, const QString& taskId, const QString& fileName,
                               const QString& filePath, TQSessionModel::ProgressBlock progress,
                               TQSessionModel::StateBlock state, DownloadPlacement placement = {});

    // True when the total stored for the record's task identifier is above 0
    // and the destination holds exactly that many bytes.
    bool isCompletion(const TQSessionModel& record) const;
    // The stored total of the task identifier, 0 when there is none.
    qint64 fileTotalLength(const QString& taskId) const;

    // Toggles a registered download: pause when running, else start.
    void handle(const QString& taskId);
    // Resumes with a new ranged request; the record's state block gets 0.
    void start(const QString& taskId);
    // Drops the running transfer quietly and keeps the part; the record's
    // state block gets 1.
    void pause(const QString& taskId);

    std::optional<DataTask> getTask(const QString& taskId) const;
    // A copy of the record of the task number, if it is registered.
    std::optional<TQSessionModel> getSessionModel(quint64 taskIdentifier) const;

    // The user's documents folder, made when missing.
    static QString createCacheDirectory();
    // "<documents folder>/totalLength.plist".
    static QString totalLengthPath();
    // "12 bytes", "12 KB", "1.2 MB", "1.23 GB" (1000 per step, '.' always).
    static QString formatByteCount(qint64 bytes);

    // Stops the download of the record's task, deletes its destination and
    // part, forgets it and its stored total.
    void deleteFile(const TQSessionModel& record);
    // Stops every download, forgets them all and deletes "totalLength.plist".
    void deleteAllFile();

    // Time a transfer may go without receiving a byte before it fails.
    void setTransferTimeout(int milliseconds);

private:
    friend class TQDownloadWorker;

    struct Registered {
        DataTask task;
        std::shared_ptr<TQSessionModel> model;
    };

    void storeTotalLocked(const QString& taskId, qint64 total);
    void removeTotalLocked(const QString& taskId);
    qint64 storedTotalLocked(const QString& taskId) const;
    quint64 newTaskNumberLocked() const;
    // Sets the registered task's running flag; gives its number and state block.
    std::optional<std::pair<quint64, TQSessionModel::StateBlock>> markRunning(const QString& taskId, bool running);
    // Forgets the download of the task number; gives its record.
    std::shared_ptr<TQSessionModel> unregisterLocked(quint64 number);

    mutable std::mutex mutex_;
    // caller's task identifier -> its data task
    std::map<QString, DataTask> tasks_;
    // decimal text of the task number -> record
    std::map<QString, std::shared_ptr<TQSessionModel>> sessionModels_;

    QThread* thread_;
    TQDownloadWorker* worker_;
};

}  // namespace service
