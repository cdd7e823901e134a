/*
 * Takes a download from the page's request to a finished or failed task. The request passes the
 * folder sheet, unless its box is ticked, then asks the service for an address, picks a path and
 * records the task in the database, in models_ and in runs_ before the transfer starts. Reports
 * from the downloader are queued to this object's thread, where they update the task and tell the
 * page. A task has an entry in runs_ only while its transfer is going, so reports that come after
 * its end, or after the task was deleted, are dropped.
 */
#include "clouddisk/disk_downloads.h"

#include "clouddisk/download_names.h"
#include "clouddisk/vorla_disk_setup_controller.h"
#include "service/account_tool.h"
#include "service/http_tool.h"
#include "service/scoped_bookmark.h"
#include "service/service_addresses.h"
#include "service/store/sql_tool.h"
#include "service/tq_download_manager.h"
#include "widgets/text_helpers.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace clouddisk {

using service::store::DiskDownloadModel;
using service::store::SQLTool;

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

// "result" read as an integer: the number 1 or the text "1".
bool resultIsOne(const QJsonValue& result) {
    // The number must be exactly 1, so 1.5 fails.
    if (result.isDouble())
        return result.toDouble() == 1.0;
    if (result.isString()) {
        bool ok = false;
        // Spaces around the digit are allowed, but "1.0" isn't an integer text and fails. The
        // conversion stands left of && so that ok is set before it is read.
        return result.toString().trimmed().toLongLong(&ok) == 1 && ok;
    }
    return false;
}

bool isWebAddress(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A task starts as "1" and becomes "4" with its first progress report. The ends, "5" for done and
// "6" for failed, don't count as running.
bool isRunningStatus(const std::string& status) {
    return status == "1" || status == "4";
}

}  // namespace

DiskDownloads::DiskDownloads(std::vector<DiskDownloadModel>& models, Hooks hooks, QObject* parent)
    : QObject(parent), models_(models), hooks_(std::move(hooks)) {}

// The sheet may have a window as parent, which can destroy it first. The guarded pointer is null
// then, so it isn't deleted twice.
DiskDownloads::~DiskDownloads() {
    if (setupC_)
        delete setupC_.data();
}

// A downloader set on this object comes before the shared one.
service::TQDownloadManager& DiskDownloads::downloader() const {
    return downloader_ ? *downloader_ : service::TQDownloadManager::sharedInstance();
}

// The pointer leads into the vector, so it is good only until models_ gains or loses an element.
// Look the task up again after anything that may change the list.
DiskDownloadModel* DiskDownloads::task(const QString& taskId) {
    for (DiskDownloadModel& m : models_)
        if (q(m.taskId) == taskId)
            return &m;
    return nullptr;
}

// --- The sheet -------------------------------------------------------------------

VorlaDiskSetupController* DiskDownloads::loadSheet() {
    // The old sheet goes when control returns to the event loop, so one that is still running its
    // own handler isn't destroyed under it.
    if (setupC_)
        setupC_->deleteLater();
    QWidget* window = hooks_.window ? hooks_.window() : nullptr;
    setupC_ = new VorlaDiskSetupController(window);
    // Closing must not destroy the sheet: it stays until the next loadSheet or the destructor
    // removes it.
    setupC_->setAttribute(Qt::WA_DeleteOnClose, false);
    return setupC_;
}

void DiskDownloads::boxSetting() {
    loadSheet()->open();
}

// Without a visible sheet fn runs at once. Otherwise it runs when the sheet finishes, one time
// only even if the same sheet is opened again, and not at all if this object is destroyed before
// that.
void DiskDownloads::afterSheet(std::function<void()> fn) {
    if (!setupC_ || !setupC_->isVisible()) {
        fn();
        return;
    }
    connect(setupC_.data(), &QDialog::finished, this, [fn = std::move(fn)](int) { fn(); },
            Qt::SingleShotConnection);
}

void DiskDownloads::boxSigDownloadWithPcode(const QString& pcode, const QString& fileName) {
    // A name that cannot be one file in the folder is refused before anything
    // is asked of the user or the service.
    if (!downloadNameOf(fileName)) {
        if (hooks_.alert)
            hooks_.alert(QString::fromUtf8(kBadFileName));
        return;
    }
    // The sheet is built even if it won't be shown, because its check button tells whether the
    // user still has to be asked.
    VorlaDiskSetupController* sheet = loadSheet();
    if (sheet->checkButton()->isChecked()) {
        fetchAndDownload(pcode, fileName, false);
        return;
    }
    // The sheet keeps this callback and may outlive the object, so the callback holds a guarded
    // pointer instead of this.
    QPointer<DiskDownloads> self(this);
    sheet->ensureClick = [self, pcode, fileName] {
        if (self)
            self->fetchAndDownload(pcode, fileName, true);
    };
    sheet->open();
}

void DiskDownloads::fetchAndDownload(const QString& pcode, const QString& fileName, bool needAccess) {
    QPointer<DiskDownloads> self(this);
    getdownloadpathWithPcode(pcode, [self, pcode, fileName, needAccess](const QString& address) {
        if (!self)
            return;
        // Read when the address arrives, not when the user clicked, so a folder stored in the
        // meantime is the one used.
        const QString folder = storedDownloadFolder();
        auto& bookmarks = service::KLVScopedBookMark::defaultShareBookmark();
        const bool access = bookmarks.bookmarkStartAccessingSecurityScopedResourceWithFilePath(folder);
        // The bookmark is saved only when access failed and the sheet was skipped. The download
        // goes on in every case, since downloadWithUrl does its own check of the folder.
        if (!access && !needAccess)
            bookmarks.saveOpenFileToBookmarkWithFilePath(folder);
        // Either road: a folder that cannot take the file is said plainly
        // (downloadWithUrl checks it), never left to fail in the downloader.
        self->downloadWithUrl(address, folder, pcode, fileName);
    });
}

// Calls done only with a usable web address. In all other cases the chain ends here, with an alert
// if there is a text to show, and no task is created.
void DiskDownloads::getdownloadpathWithPcode(const QString& pcode, std::function<void(const QString&)> done) {
    QVariantMap params;
    params.insert(QStringLiteral("act"), QStringLiteral("download"));
    params.insert(QStringLiteral("pcode"), pcode);
    params.insert(QStringLiteral("token"), service::AccountTool::tokenID());
    QPointer<DiskDownloads> self(this);
    service::HttpTool::getWithURL(
        service::ServiceAddresses::docDownload(), params,
        [self, done](const QByteArray& body) {
            if (!self)
                return;
            // A body that isn't a JSON object gives an empty one, which fails the test below and,
            // having no message, ends silently.
            const QJsonObject reply = QJsonDocument::fromJson(body).object();
            const QJsonValue data = reply.value(QLatin1String("data"));
            if (resultIsOne(reply.value(QLatin1String("result"))) && data.isString() &&
                isWebAddress(data.toString())) {
                done(data.toString());
                return;
            }
            // Refused, or an address the downloader could not use.
            QString message;
            // "message" wins over "msg" when both are there. Going through a variant lets a number
            // be shown as text too.
            if (reply.contains(QLatin1String("message")))
                message = reply.value(QLatin1String("message")).toVariant().toString();
            else if (reply.contains(QLatin1String("msg")))
                message = reply.value(QLatin1String("msg")).toVariant().toString();
            else
                return;
            if (self->hooks_.alert)
                self->hooks_.alert(message);
        },
        [self](const service::HttpError& error) {
            // A failed request has no reply to quote, so the alert shows the error's domain and
            // code.
            if (self && self->hooks_.alert)
                self->hooks_.alert(QStringLiteral("%1 %2").arg(error.domain).arg(error.code));
        });
}

// --- The task --------------------------------------------------------------------

bool DiskDownloads::pathTaken(const QString& path) const {
    // Finished and failed tasks don't hold their path; only a running one does, as its file may
    // not be on disk yet.
    return std::any_of(models_.begin(), models_.end(), [&](const DiskDownloadModel& m) {
        return isRunningStatus(m.status) && q(m.filePath) == path;
    });
}

// All checks come before the first write, so a refused download leaves no row, no task and no
// change on the page.
void DiskDownloads::downloadWithUrl(const QString& url, const QString& folder, const QString& pcode,
                                    const QString& name) {
    const std::optional<DownloadName> parts = downloadNameOf(name);
    if (!parts) {
        if (hooks_.alert)
            hooks_.alert(QString::fromUtf8(kBadFileName));
        return;
    }
    if (const QString problem = downloadFolderProblem(folder); !problem.isEmpty()) {
        if (hooks_.alert)
            hooks_.alert(problem);
        return;
    }
    // The earlier failed task of this code in this folder whose partial is
    // still there: its path is taken again so the partial is continued.
    QString filePath;
    for (const DiskDownloadModel& m : models_) {
        const QString earlier = q(m.filePath);
        // Resuming needs all of these: same code, failed, same folder, the ".part" file present,
        // the final name unused and no running task on that path. With "/d/a.pdf.part" there and
        // "/d/a.pdf" missing, a new task takes "/d/a.pdf". The first match wins, and the old task
        // stays in the list.
        if (q(m.pcode) == pcode && m.status == "6" && isDirectlyInside(folder, earlier) &&
            QFileInfo(earlier + QStringLiteral(".part")).isFile() && !QFileInfo::exists(earlier) &&
            !pathTaken(earlier)) {
            filePath = earlier;
            break;
        }
    }
    // The disk alone can't show which names are free, so the names of running downloads are passed
    // in as taken.
    if (filePath.isEmpty())
        filePath = freeDownloadPath(folder, *parts, [this](const QString& p) { return pathTaken(p); });
    // Holds for both ways of choosing: whatever the path came from, it must lie directly in the
    // folder.
    if (!isDirectlyInside(folder, filePath)) {
        if (hooks_.alert)
            hooks_.alert(QString::fromUtf8(kBadFileName));
        return;
    }

    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    DiskDownloadModel m;
    m.docType = s(parts->docType);
    m.fileId = "";
    m.fileName = s(parts->fileName);
    m.filePath = s(filePath);
    m.fileSize = "0";
    // Without a hook the parent is "0".
    m.parentId = s(hooks_.currentParentID ? hooks_.currentParentID() : QStringLiteral("0"));
    m.pcode = s(pcode);
    // Counts as running from here on, so once the task is in models_, pathTaken keeps a second
    // download off its path.
    m.status = "1";
    m.taskId = s(widgets::uuidString());
    m.type = "1";
    m.transRatio = "0.00";
    m.uploadTime = s(now);
    m.createTime = s(now);
    m.md5Id = "";
    m.upSize = "0";
    m.url = s(escapedDownloadAddress(url));
    SQLTool::sharedSQLTool().insertDataWithDownloadModel(m);
    models_.push_back(m);
    if (hooks_.push)
        hooks_.push();

    // m is a local copy, so its id and address can still be read even if the push hook changed
    // models_.
    const QString taskId = q(m.taskId);
    // The entry must exist before startTransfer, which returns without doing anything when it
    // finds none.
    Run& run = runs_[taskId];
    run.url = q(m.url);
    run.fileName = name;
    startTransfer(taskId);
}

// Runs for a new task and once more when a lost partial forces a restart; the path is read from
// the task each time.
void DiskDownloads::startTransfer(const QString& taskId) {
    const DiskDownloadModel* m = task(taskId);
    auto it = runs_.find(taskId);
    if (!m || it == runs_.end())
        return;
    const QString filePath = q(m->filePath);
    // Noted before the downloader touches anything, because onState later compares it with what is
    // left on disk.
    it->second.hadPart = QFileInfo(filePath + QStringLiteral(".part")).isFile();
    // Cleared so the first report after a restart stores the total size again.
    it->second.reported = false;
    // The downloader reports from its own thread: each report is queued to
    // this object's thread and dropped when the tab has gone meanwhile.
    QPointer<DiskDownloads> self(this);
    // A file someone put at the chosen name while the bytes arrived is never
    // replaced: the download takes the next free name, as a new task would,
    // and the task records where the file went (queued before the state, so
    // it is there when the state is handled).
    service::DownloadPlacement placement;
    placement.replaceExisting = false;
    if (const auto parts = downloadNameOf(it->second.fileName)) {
        // The function holds its own copies of the folder and name and doesn't use this object, so
        // it can be called from the downloader's thread.
        placement.alternative = [folder = QFileInfo(filePath).absolutePath(), parts = *parts](int n) {
            return numberedDownloadPath(folder, parts, n);
        };
    }
    placement.placed = [self, taskId](const QString& path) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, taskId, path] {
                if (!self)
                    return;
                // Changes only the task in memory; the database gets the new path with the next
                // update, at the latest in finish.
                if (DiskDownloadModel* m = self->task(taskId))
                    m->filePath = s(path);
            },
            Qt::QueuedConnection);
    };
    downloader().downloadWithUrlString(
        it->second.url, taskId, it->second.fileName, filePath,
        [self, taskId](const QString&, qint64 total, double fraction) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, taskId, total, fraction] {
                    if (self)
                        self->onProgress(taskId, total, fraction);
                },
                Qt::QueuedConnection);
        },
        [self, taskId](qint64 state) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, taskId, state] {
                    if (self)
                        self->onState(taskId, state);
                },
                Qt::QueuedConnection);
        },
        std::move(placement));
}

void DiskDownloads::onProgress(const QString& taskId, qint64 total, double fraction) {
    DiskDownloadModel* m = task(taskId);
    auto run = runs_.find(taskId);
    if (!m || run == runs_.end())
        return;  // deleted by the page, or already ended
    // Only the first report of a transfer is written to the database. Later ones change memory and
    // the page, which spares a write for each piece received.
    if (!run->second.reported) {
        run->second.reported = true;
        m->status = "4";
        m->fileSize = std::to_string(static_cast<long>(total));
        SQLTool::sharedSQLTool().updateDataWithDownloadModel(*m);
        if (hooks_.push)
            hooks_.push();
    }
    // The fraction is cut, not rounded, and odd values are skipped: 0.459 gives 45 and shows
    // nothing, 0.469 gives 46 and is pushed.
    const int percent = static_cast<int>(std::trunc(fraction * 100.0));
    if (percent % 2 == 0) {
        m->status = "4";
        m->upSize = std::to_string(percent);
        m->transRatio = std::to_string(percent);
        if (hooks_.push)
            hooks_.push();
    }
}

// States other than completed and failed change nothing and leave the run in place.
void DiskDownloads::onState(const QString& taskId, qint64 state) {
    auto run = runs_.find(taskId);
    if (run == runs_.end() || !task(taskId))
        return;
    if (state == service::TQDownloadManager::kCompleted) {
        const DiskDownloadModel* m = task(taskId);
        // If the downloader chose another name, the task already has it, since that report was
        // queued before this one.
        const QFileInfo file(q(m->filePath));
        const qint64 total = downloader().fileTotalLength(taskId);
        // Whole means: the final name holds exactly the total, which is above 0.
        finish(taskId, file.isFile() && total > 0 && file.size() == total);
    } else if (state == service::TQDownloadManager::kFailed) {
        const DiskDownloadModel* m = task(taskId);
        const bool partGone = !QFileInfo::exists(q(m->filePath) + QStringLiteral(".part"));
        // The partial this transfer continued was thrown away (the server had
        // nothing after it, or its bytes could not be trusted): once, the
        // whole file is fetched again from byte 0 in the same task.
        if (run->second.hadPart && partGone && !run->second.restarted) {
            run->second.restarted = true;
            startTransfer(taskId);
            // Returning without finish keeps the run and the running status, so the path stays
            // reserved during the second try.
            return;
        }
        finish(taskId, false);
    }
}

void DiskDownloads::finish(const QString& taskId, bool ok) {
    // Taken out first, so reports still in the queue find no run and stop. Iterators into runs_
    // for this task are invalid afterwards.
    runs_.erase(taskId);
    DiskDownloadModel* m = task(taskId);
    if (!m)
        return;
    // The "6" is also what lets a later download of the same code pick up the partial file.
    m->status = ok ? "5" : "6";
    SQLTool::sharedSQLTool().updateDataWithDownloadModel(*m);
    if (hooks_.push)
        hooks_.push();
}

}  // namespace clouddisk
