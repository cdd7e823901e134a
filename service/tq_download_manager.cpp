/*
 * Downloads web files over HTTP and keeps the bytes received so far beside the destination, so a
 * stopped transfer can go on with a range request. The manager's methods register a task and its
 * session under one mutex, then hand the work to a worker object on its own thread, which owns the
 * replies and the open part files. The worker judges the headers before it writes data, and at the
 * end renames the part, unregisters the task and reports the state. Callbacks run with the mutex
 * released, so they may call the manager again. The saved totals are a property list guarded by
 * that same mutex.
 */
#include "service/tq_download_manager.h"

#include "platform/app_lifetime.h"
#include "platform/property_list.h"
#include "service/download_headers.h"
#include "service/web_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace service {
namespace {

// "/d/a.pdf" is collected in "/d/a.pdf.part". Staying in the same folder keeps both names on one
// file system, which the final rename or link needs.
QString partPathOf(const QString& destination) {
    return destination + QStringLiteral(".part");
}

// Beside the part: the address it was begun for, the validator of the reply
// that began it (sent back as "If-Range") and its expected total. A part
// without it, or begun for another address, is never continued.
QString partInfoPathOf(const QString& destination) {
    return destination + QStringLiteral(".part.info");
}

// A total of 0 stands for a size the server did not state.
struct PartInfo {
    QString url;
    QByteArray validator;
    qint64 total = 0;
};

// An entry that is missing or of another type keeps its default. Without "url" the address stays
// empty, matches no task in begin(), and the part is dropped.
std::optional<PartInfo> readPartInfo(const QString& destination) {
    const auto dict = platform::readPlistDictionary(partInfoPathOf(destination).toStdString());
    if (!dict)
        return std::nullopt;
    PartInfo info;
    if (auto it = dict->find("url"); it != dict->end() && it->second.asString())
        info.url = QString::fromStdString(*it->second.asString());
    if (auto it = dict->find("validator"); it != dict->end() && it->second.asString())
        info.validator = QByteArray::fromStdString(*it->second.asString());
    if (auto it = dict->find("totalLength"); it != dict->end() && it->second.asInteger())
        info.total = *it->second.asInteger();
    return info;
}

// Called from readHeaders() before the first byte of the reply is written, so a part cut off
// midway already has its record.
void writePartInfo(const QString& destination, const PartInfo& info) {
    platform::PlistDict dict;
    dict["url"] = info.url.toStdString();
    dict["validator"] = info.validator.toStdString();
    dict["totalLength"] = std::int64_t(info.total);
    platform::writePlistDictionary(partInfoPathOf(destination).toStdString(), dict);
}

void removePart(const QString& destination) {
    QFile::remove(partPathOf(destination));
    QFile::remove(partInfoPathOf(destination));
}

// Names tried after the destination before a task that never replaces gives
// up.
constexpr int kAlternativeNames = 9999;

// Moves `from` to `to` only if nothing is at `to`, in one step, so a file
// made there at the last moment is not lost either. 0, or the error (EEXIST:
// something is there).
int renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean that the flag or the call is not supported, and only these lead to
    // the link below. EEXIST must reach place() unchanged, since it is the sign to try another
    // name.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a new link never replaces either.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

}  // namespace

// Lives on the manager's worker thread with the network manager; every
// transfer is driven from there.
class TQDownloadWorker : public QObject {
public:
    explicit TQDownloadWorker(TQDownloadManager* manager) : manager_(manager) {}

    void begin(quint64 number);
    void stopQuietly(quint64 number);
    void stopAll();
    void shutDown();

    // Atomic because setTransferTimeout() may write it from another thread while begin() reads it
    // on the worker. Transfers already running keep the value they began with.
    std::atomic<int> timeoutMs{TQDownloadManager::kDefaultTimeoutMs};

private:
    // One attempt at a task. A pause throws it away and the next begin() builds a new one from the
    // part on disk. Only the worker thread touches it, so its fields need no lock.
    struct Transfer {
        quint64 number = 0;
        QNetworkReply* reply = nullptr;
        QString url, destination, taskId;
        QFile file;
        qint64 offset = 0;     // bytes of the part the request continues
        qint64 size = 0;       // bytes of the part now
        // Counted from the start of the file, not from the offset: continuing at 400 of 1000
        // bytes, this is 1000 while `size` starts at 400.
        std::optional<qint64> expected;  // whole size, when the reply says it
        QByteArray validator;
        qint64 recordedTotal = 0;  // of the part, from its info file
        bool headersRead = false;
        bool quiet = false;        // suspended: ends without a state
        bool failed = false;       // decided: ends with 3
        bool discardPart = false;  // with `failed`: the part is unusable
        bool rangeNotSatisfiable = false;
        bool finishing = false;    // inside finished: no more aborting
        DownloadPlacement placement;
        std::chrono::steady_clock::time_point requested;
    };

    QNetworkAccessManager* network();
    Transfer* find(quint64 number, QNetworkReply* reply);
    // Reads the status and headers; false when the transfer was failed.
    bool readHeaders(Transfer& t);
    void fail(Transfer& t, bool discardPart, bool abortReply);
    void onData(quint64 number, QNetworkReply* reply);
    void onFinished(quint64 number, QNetworkReply* reply);
    void reportProgress(Transfer& t);
    // Moves the whole part to its final path; gives that path, or nothing
    // (the part stays).
    std::optional<QString> place(const Transfer& t);

    TQDownloadManager* manager_;
    QNetworkAccessManager* network_ = nullptr;
    std::map<quint64, std::unique_ptr<Transfer>> transfers_;
};

// Made on first use, which happens on the worker thread, because a network manager and its replies
// must be used on the thread they live on.
QNetworkAccessManager* TQDownloadWorker::network() {
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        // Redirects are followed, but not from https to http.
        network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return network_;
}

// A task keeps its number through pause and resume, so the number alone could match a newer
// attempt. Comparing the reply as well makes late signals of an older one find nothing.
TQDownloadWorker::Transfer* TQDownloadWorker::find(quint64 number, QNetworkReply* reply) {
    auto it = transfers_.find(number);
    if (it == transfers_.end() || it->second->reply != reply)
        return nullptr;
    return it->second.get();
}

// An attempt still running under this number is stopped first, so two replies never write to the
// same part.
void TQDownloadWorker::begin(quint64 number) {
    if (transfers_.count(number))
        stopQuietly(number);
    std::shared_ptr<TQSessionModel> model;
    {
        std::lock_guard lock(manager_->mutex_);
        // The call was queued, so the task may have been deleted before it ran. Then there is no
        // session and nothing is requested.
        auto it = manager_->sessionModels_.find(QString::number(number));
        if (it == manager_->sessionModels_.end())
            return;
        model = it->second;
    }
    auto t = std::make_unique<Transfer>();
    t->number = number;
    {
        std::lock_guard lock(manager_->mutex_);
        t->url = model->urlPath;
        t->destination = model->filePath;
        t->taskId = model->taskId;
        t->requested = model->senddata;
        t->placement = model->placement;
    }
    const QString part = partPathOf(t->destination);
    const QFileInfo partInfo(part);
    const auto info = readPartInfo(t->destination);
    // With a matching record and 400 bytes on disk the request asks for "bytes=400-". In the other
    // cases the part is removed and the request starts at 0.
    if (partInfo.exists() && info && info->url == t->url) {
        t->offset = partInfo.size();
        t->validator = info->validator;
        t->recordedTotal = info->total;
    } else {
        removePart(t->destination);
    }
    t->size = t->offset;

    QNetworkRequest request{QUrl(t->url)};
    // Asked for also from 0, so every reply is a range reply or a full one.
    request.setRawHeader("Range", "bytes=" + QByteArray::number(t->offset) + "-");
    // If the file has changed since the part was begun, the server answers 200 with the whole file
    // instead of 206, and readHeaders() then starts the part afresh.
    if (t->offset > 0 && !t->validator.isEmpty())
        request.setRawHeader("If-Range", t->validator);
    // Lengths are compared with the bytes written: no compression.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A connection that stays silent this long is aborted by Qt. It ends in onFinished() as a
    // failure, with the part kept for a later attempt.
    request.setTransferTimeout(timeoutMs.load());
    QNetworkReply* reply = network()->get(request);
    t->reply = reply;
    // Stored before the signals are connected, since both handlers find their transfer through
    // this map.
    transfers_[number] = std::move(t);
    QObject::connect(reply, &QNetworkReply::readyRead, this, [this, number, reply]() { onData(number, reply); });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, number, reply]() { onFinished(number, reply); });
}

// Leaves the map and disconnects the reply before aborting, because abort() emits finished and
// onFinished() would report a failure. Closing the file flushes the bytes from which the next
// begin() continues. An unknown number is ignored.
void TQDownloadWorker::stopQuietly(quint64 number) {
    auto it = transfers_.find(number);
    if (it == transfers_.end())
        return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    t->quiet = true;
    t->file.close();
    QNetworkReply* reply = t->reply;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void TQDownloadWorker::stopAll() {
    // The numbers are copied first because stopQuietly() erases from the map, which would
    // invalidate the loop's iterator.
    std::vector<quint64> numbers;
    for (const auto& [number, t] : transfers_)
        numbers.push_back(number);
    for (quint64 number : numbers)
        stopQuietly(number);
}

// Must run on the worker thread, where the network manager lives. Replies still waiting for
// deleteLater() are its children and go with it.
void TQDownloadWorker::shutDown() {
    stopAll();
    delete network_;
    network_ = nullptr;
}

bool TQDownloadWorker::readHeaders(Transfer& t) {
    // Set before anything can fail: fail() may abort, which can run onFinished() inside the call,
    // and that must not read the headers a second time.
    t.headersRead = true;
    QNetworkReply* reply = t.reply;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return true;  // no reply at all: the transport error ends it
    const int status = statusAttribute.toInt();
    std::optional<qint64> contentLength;
    if (reply->hasRawHeader("Content-Length")) {
        contentLength = parseContentLength(reply->rawHeader("Content-Length").toStdString());
        // A missing length is accepted and leaves the size open, but one that cannot be parsed
        // fails the transfer. The part is kept.
        if (!contentLength) {
            fail(t, false, true);
            return false;
        }
    }
    QByteArray validator = reply->rawHeader("ETag");
    if (validator.isEmpty())
        validator = reply->rawHeader("Last-Modified");

    if (status == 200) {
        // A full reply: whatever the part held is replaced.
        t.offset = 0;
        t.size = 0;
        t.validator = validator;
        t.file.setFileName(partPathOf(t.destination));
        if (!t.file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(t, false, true);
            return false;
        }
        if (contentLength)
            t.expected = *contentLength;
    } else if (status == 206) {
        const auto range = parseContentRange(reply->rawHeader("Content-Range").toStdString());
        // The range must begin exactly where the part ends and run to the end of the file. With
        // 400 bytes held, "bytes 400-999/1000" and a length of 600 fit: 999 + 1 is 1000 and 999 -
        // 400 + 1 is 600. Another start would leave a gap or repeat bytes.
        const bool fits = range && range->first == t.offset &&
                          (!range->completeLength || *range->completeLength == range->last + 1) &&
                          (!contentLength || *contentLength == range->last - range->first + 1);
        if (!fits) {
            fail(t, false, true);
            return false;
        }
        // The recorded validator stays, since it describes the bytes already in the part. The
        // reply's own is taken only when none was recorded.
        if (t.validator.isEmpty())
            t.validator = validator;
        t.file.setFileName(partPathOf(t.destination));
        if (!t.file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            fail(t, false, true);
            return false;
        }
        t.expected = range->last + 1;
    } else if (status == 416 && t.offset > 0) {
        // Nothing after the offset: decided at the end by the recorded total.
        t.rangeNotSatisfiable = true;
        // Returns before the part is opened or its record rewritten, as onFinished() still needs
        // both as they were. onData() reads the body of this reply and drops it.
        return true;
    } else {
        // An error page is never taken for the file.
        fail(t, false, true);
        return false;
    }

    // The total is known only from the reply; without a length it is what
    // the part held (and becomes what arrived, at a clean end).
    const qint64 total = t.expected.value_or(t.offset);
    {
        std::lock_guard lock(manager_->mutex_);
        auto it = manager_->sessionModels_.find(QString::number(t.number));
        if (it != manager_->sessionModels_.end())
            it->second->totalLength = total;
        // Only a size the server stated is saved here, because isCompletion() takes a file of the
        // saved size as finished.
        if (t.expected)
            manager_->storeTotalLocked(t.taskId, total);
    }
    // An unknown size is recorded as 0, and a later 416 reply then cannot prove the part whole.
    writePartInfo(t.destination, {t.url, t.validator, t.expected.value_or(0)});
    return true;
}

// Only marks the transfer; onFinished() cleans up and reports the state. That may happen inside
// abort() and destroy `t`, so callers must return at once without using it again.
void TQDownloadWorker::fail(Transfer& t, bool discardPart, bool abortReply) {
    t.failed = true;
    t.discardPart = t.discardPart || discardPart;
    // Aborting ends the reply at once (its finished signal may run inside the
    // call), so it is the last thing done with `t`.
    if (abortReply && !t.finishing)
        t.reply->abort();
}

void TQDownloadWorker::onData(quint64 number, QNetworkReply* reply) {
    Transfer* t = find(number, reply);
    if (!t)
        return;
    if (!t->headersRead && !readHeaders(*t))
        return;
    // Read before the checks, so the reply's buffer is emptied even when the bytes are not wanted.
    const QByteArray bytes = reply->readAll();
    if (t->failed || t->rangeNotSatisfiable || bytes.isEmpty())
        return;
    // For example, 900 bytes held and 200 arriving pass an expected 1000, so nothing of this block
    // is written.
    if (t->expected && t->size + bytes.size() > *t->expected) {
        // More than the server announced: the part cannot be trusted.
        fail(*t, true, true);
        return;
    }
    // After a short write, for instance on a full disk, the length of the part no longer matches
    // `size`, so it is discarded rather than continued.
    if (t->file.write(bytes) != bytes.size()) {
        fail(*t, true, true);
        return;
    }
    t->size += bytes.size();
    reportProgress(*t);
}

void TQDownloadWorker::reportProgress(Transfer& t) {
    // An average since the download was asked for, counting the whole part and any pauses:
    // 3,000,000 bytes after 2 seconds give "1.5 MB".
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.requested).count();
    const qint64 speed = elapsed > 0 ? qint64(double(t.size) / elapsed) : 0;
    const QString speedText = TQDownloadManager::formatByteCount(speed);
    TQSessionModel::ProgressBlock progress;
    qint64 total = 0;
    {
        std::lock_guard lock(manager_->mutex_);
        auto it = manager_->sessionModels_.find(QString::number(t.number));
        if (it == manager_->sessionModels_.end())
            return;
        it->second->speed = speedText;
        total = it->second->totalLength;
        progress = it->second->progressBlock;
    }
    // Called on the worker thread. 250 of 1000 bytes give 0.25; with no stated length the total is
    // 0 and so is the fraction.
    if (progress)
        progress(speedText, total, total > 0 ? double(t.size) / double(total) : 0.0);
}

void TQDownloadWorker::onFinished(quint64 number, QNetworkReply* reply) {
    Transfer* current = find(number, reply);
    if (!current)
        return;
    // From here fail() only sets its flags, since aborting a reply inside its own finished handler
    // could enter this method again.
    current->finishing = true;
    if (!current->headersRead)
        readHeaders(*current);  // a reply with no body: finished is its first word
    // Takes what is still buffered, so the size check below counts the last bytes too.
    if (reply->bytesAvailable() > 0)
        onData(number, reply);
    reply->deleteLater();
    // Taken out of the map before any callback runs, so this attempt is gone if a callback starts
    // the task again.
    std::unique_ptr<Transfer> t = std::move(transfers_[number]);
    transfers_.erase(number);
    // Flushes buffered bytes to disk before place() renames the part.
    t->file.close();
    if (t->quiet)
        return;

    qint64 state = TQDownloadManager::kFailed;
    // -1 means not whole. 0 is a valid size: a 200 reply with length 0 completes as an empty file.
    qint64 finalSize = -1;
    if (t->failed) {
        if (t->discardPart)
            removePart(t->destination);
    } else if (t->rangeNotSatisfiable) {
        // The server has nothing after the part: it is whole only if it holds
        // the total recorded when it was begun.
        if (t->recordedTotal > 0 && t->offset == t->recordedTotal)
            finalSize = t->offset;
        else
            removePart(t->destination);
    } else if (reply->error() == QNetworkReply::NoError) {
        // 700 of 1000 bytes leave `finalSize` at -1, so even a reply without an error ends as
        // failed.
        if (!t->expected || t->size == *t->expected)
            finalSize = t->size;  // no length given: what arrived is the file
        // else short of the total: the part stays for a later resume
    }
    std::optional<QString> finalPath;
    if (finalSize >= 0) {
        finalPath = place(*t);
        // If the move fails, part and record both stay. With a recorded total, the next attempt
        // asks for bytes past the end, and a 416 reply leads straight back to place() without a
        // new download.
        if (finalPath) {
            QFile::remove(partInfoPathOf(t->destination));
            state = TQDownloadManager::kCompleted;
        }
    }

    TQSessionModel::StateBlock stateBlock;
    {
        std::lock_guard lock(manager_->mutex_);
        if (state == TQDownloadManager::kCompleted)
            manager_->storeTotalLocked(t->taskId, finalSize);
        // No session means that deleteFile() or deleteAllFile() took the task first, and then no
        // state is reported.
        if (auto model = manager_->unregisterLocked(number)) {
            if (state == TQDownloadManager::kCompleted) {
                model->totalLength = finalSize;
                model->filePath = *finalPath;
            }
            stateBlock = model->stateBlock;
        }
    }
    // Runs before the state callback, so the final path, which may be an alternative name, is
    // announced before kCompleted.
    if (state == TQDownloadManager::kCompleted && t->placement.placed)
        t->placement.placed(*finalPath);
    if (stateBlock)
        stateBlock(state);
}

std::optional<QString> TQDownloadWorker::place(const Transfer& t) {
    const QString part = partPathOf(t.destination);
    if (t.placement.replaceExisting) {
        // One step: the destination never goes missing in between, and a
        // failed rename leaves it as it was.
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(t.destination).constData()) == 0)
            return t.destination;
        return std::nullopt;
    }
    // Keeps a name free that another registered task is going to save to, even if nothing is on
    // disk there yet.
    const auto claimedByAnother = [&](const QString& path) {
        std::lock_guard lock(manager_->mutex_);
        for (const auto& [key, model] : manager_->sessionModels_)
            if (model->filePath == path && key != QString::number(t.number))
                return true;
        return false;
    };
    for (int n = 0; n <= kAlternativeNames; ++n) {
        QString candidate = t.destination;
        if (n > 0) {
            if (!t.placement.alternative)
                return std::nullopt;
            candidate = t.placement.alternative(n);
            if (candidate.isEmpty())
                return std::nullopt;
            // A part beside the candidate belongs to another download of that name, begun or
            // paused. Such names are skipped, but still count towards the limit.
            if (candidate == t.destination || QFileInfo::exists(partPathOf(candidate)) || claimedByAnother(candidate))
                continue;
        }
        const int error = renameWithoutReplacing(part, candidate);
        if (error == 0)
            return candidate;
        // Only a taken name is worth another try; other errors, such as a missing permission, end
        // the search.
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------

TQDownloadManager& TQDownloadManager::sharedInstance() {
    // Its thread is stopped with the application, not left running into the
    // exit handlers.
    static platform::ApplicationScoped<TQDownloadManager> manager;
    return manager.get([] { return std::make_unique<TQDownloadManager>(); });
}

TQDownloadManager::TQDownloadManager() : thread_(new QThread()), worker_(new TQDownloadWorker(this)) {
    thread_->setObjectName(QStringLiteral("downloads"));
    // Moved before the thread starts and without a parent, which moveToThread() requires. Queued
    // calls to the worker then run on that thread.
    worker_->moveToThread(thread_);
    thread_->start();
}

TQDownloadManager::~TQDownloadManager() {
    // Waits until the transfers are stopped and the network manager is deleted on its own thread;
    // the worker itself is deleted after that thread has ended. The destructor must not run on the
    // worker thread, where this call would wait for itself.
    QMetaObject::invokeMethod(worker_, [w = worker_]() { w->shutDown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete worker_;
    delete thread_;
}

void TQDownloadManager::setTransferTimeout(int milliseconds) {
    worker_->timeoutMs = milliseconds;
}

void TQDownloadManager::downloadWithUrlString(const QString& url, const QString& taskId, const QString& fileName,
                                              const QString& filePath, TQSessionModel::ProgressBlock progress,
                                              TQSessionModel::StateBlock state, DownloadPlacement placement) {
    // An empty address is ignored without any callback.
    if (url.isEmpty())
        return;
    auto model = std::make_shared<TQSessionModel>();
    model->urlPath = url;
    model->filePath = filePath;
    model->fileCachePath = partPathOf(filePath);
    model->taskId = taskId;
    model->senddata = std::chrono::steady_clock::now();
    model->progressBlock = std::move(progress);
    model->stateBlock = std::move(state);
    model->placement = std::move(placement);

    // Only a task that may replace the file is answered from disk. One that never replaces could
    // find a different file of equal size there, so it downloads.
    if (model->placement.replaceExisting && isCompletion(*model)) {
        if (model->stateBlock)
            model->stateBlock(kCompleted);
        return;
    }
    bool registered;
    {
        std::lock_guard lock(mutex_);
        registered = tasks_.count(taskId) > 0;
    }
    // A second call for a registered id pauses or resumes that task. The session made above is not
    // stored, so the task goes on with its first callbacks.
    if (registered) {
        handle(taskId);
        if (model->stateBlock)
            model->stateBlock(kSuspended);
        return;
    }
    // Only web addresses: the network manager would also read local files.
    if (!isWebAddress(url) || filePath.isEmpty()) {
        if (model->stateBlock)
            model->stateBlock(kFailed);
        return;
    }
    createCacheDirectory();
    {
        std::lock_guard lock(mutex_);
        // Looked up again because another thread may have registered the id since the first check.
        // In that case this session is dropped and start() acts on the registered one.
        if (tasks_.count(taskId) == 0) {
            const quint64 number = newTaskNumberLocked();
            tasks_[taskId] = DataTask{number, false};
            sessionModels_[QString::number(number)] = model;
        }
    }
    start(taskId);
}

bool TQDownloadManager::isCompletion(const TQSessionModel& record) const {
    qint64 total;
    {
        std::lock_guard lock(mutex_);
        total = storedTotalLocked(record.taskId);
    }
    const QFileInfo file(record.filePath);
    // A total of 0 means unknown, so an empty file never counts as complete and is fetched again.
    return total > 0 && file.isFile() && file.size() == total;
}

qint64 TQDownloadManager::fileTotalLength(const QString& taskId) const {
    std::lock_guard lock(mutex_);
    return storedTotalLocked(taskId);
}

void TQDownloadManager::handle(const QString& taskId) {
    bool running;
    {
        std::lock_guard lock(mutex_);
        auto it = tasks_.find(taskId);
        if (it == tasks_.end())
            return;
        running = it->second.running;
    }
    // The lock is released by now, since pause() and start() take it themselves through
    // markRunning().
    if (running)
        pause(taskId);
    else
        start(taskId);
}

// Changes the flag and copies out what the caller needs, so the state callback can be called
// without the lock. Gives nothing for an unknown task.
std::optional<std::pair<quint64, TQSessionModel::StateBlock>> TQDownloadManager::markRunning(const QString& taskId,
                                                                                             bool running) {
    std::lock_guard lock(mutex_);
    auto it = tasks_.find(taskId);
    if (it == tasks_.end())
        return std::nullopt;
    it->second.running = running;
    const quint64 number = it->second.taskIdentifier;
    auto model = sessionModels_.find(QString::number(number));
    return std::make_pair(number, model != sessionModels_.end() ? model->second->stateBlock : nullptr);
}

void TQDownloadManager::start(const QString& taskId) {
    const auto marked = markRunning(taskId, true);
    if (!marked)
        return;
    const auto& [number, state] = *marked;
    // Reported before the request goes, so 0 comes before any progress.
    if (state)
        state(kStarted);
    QMetaObject::invokeMethod(worker_, [w = worker_, n = number]() { w->begin(n); }, Qt::QueuedConnection);
}

void TQDownloadManager::pause(const QString& taskId) {
    const auto marked = markRunning(taskId, false);
    if (!marked)
        return;
    const auto& [number, state] = *marked;
    // Queued like begin(), so a start followed at once by a pause reaches the worker in that
    // order.
    QMetaObject::invokeMethod(worker_, [w = worker_, n = number]() { w->stopQuietly(n); }, Qt::QueuedConnection);
    // Reported without waiting for the worker, so a last progress call, or even the final state,
    // may still come after it.
    if (state)
        state(kSuspended);
}

std::optional<TQDownloadManager::DataTask> TQDownloadManager::getTask(const QString& taskId) const {
    std::lock_guard lock(mutex_);
    auto it = tasks_.find(taskId);
    if (it == tasks_.end())
        return std::nullopt;
    return it->second;
}

// Gives a copy made under the lock; later changes to the session do not show in it.
std::optional<TQSessionModel> TQDownloadManager::getSessionModel(quint64 taskIdentifier) const {
    std::lock_guard lock(mutex_);
    auto it = sessionModels_.find(QString::number(taskIdentifier));
    if (it == sessionModels_.end())
        return std::nullopt;
    return *it->second;
}

QString TQDownloadManager::createCacheDirectory() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Documents");
    QDir().mkpath(folder);
    return folder;
}

QString TQDownloadManager::totalLengthPath() {
    return createCacheDirectory() + QStringLiteral("/totalLength.plist");
}

QString TQDownloadManager::formatByteCount(qint64 bytes) {
    if (bytes < 0)
        bytes = 0;
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    struct Unit {
        double size;
        const char* name;
        int decimals;
    };
    // Units are powers of 1000 with more decimals as they grow: 1,234,567 bytes is 1235 in KB, too
    // large, and so becomes "1.2 MB". GB is the last unit and takes any larger value.
    static const Unit units[] = {{1e3, "KB", 0}, {1e6, "MB", 1}, {1e9, "GB", 2}};
    for (std::size_t i = 0; i < std::size(units); ++i) {
        const Unit& u = units[i];
        const double scale = std::pow(10.0, u.decimals);
        const double value = std::round(double(bytes) / u.size * scale) / scale;
        // Rounding may carry into the next unit (999,999 bytes is "1 MB").
        if (value < 1000 || i + 1 == std::size(units)) {
            QString text = QString::number(value, 'f', u.decimals);
            // Zeros are cut only after a decimal point: "2.50" becomes "2.5" and "1.0" becomes
            // "1", while "100" keeps its zeros.
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0')))
                    text.chop(1);
                if (text.endsWith(QLatin1Char('.')))
                    text.chop(1);
            }
            return text + QLatin1Char(' ') + QLatin1String(u.name);
        }
    }
    return {};
}

void TQDownloadManager::deleteFile(const TQSessionModel& record) {
    std::optional<quint64> number;
    {
        std::lock_guard lock(mutex_);
        if (auto it = tasks_.find(record.taskId); it != tasks_.end()) {
            number = it->second.taskIdentifier;
            // Unregistered before the worker is told, so a begin() still in its queue finds no
            // session and does nothing.
            unregisterLocked(*number);
        }
        removeTotalLocked(record.taskId);
    }
    if (number) {
        // Waits until the part is closed and no more data can arrive, so the files removed below
        // are not written again. The mutex is free here because the worker may need it first. On
        // the worker thread itself, as in a callback, waiting would never end, so the call is made
        // directly.
        QMetaObject::invokeMethod(worker_, [w = worker_, n = *number]() { w->stopQuietly(n); },
                                  QThread::currentThread() == thread_ ? Qt::DirectConnection
                                                                      : Qt::BlockingQueuedConnection);
    }
    QFile::remove(record.filePath);
    removePart(record.filePath);
}

void TQDownloadManager::deleteAllFile() {
    {
        std::lock_guard lock(mutex_);
        tasks_.clear();
        sessionModels_.clear();
    }
    QMetaObject::invokeMethod(worker_, [w = worker_]() { w->stopAll(); },
                              QThread::currentThread() == thread_ ? Qt::DirectConnection
                                                                  : Qt::BlockingQueuedConnection);
    // The totals are removed only after stopAll() has returned, since a running transfer could
    // still save its own until then.
    std::lock_guard lock(mutex_);
    QFile::remove(totalLengthPath());
}

// The whole list is read, changed and written back, so the caller must hold the mutex or another
// task's total could be lost. A list that cannot be read starts empty.
void TQDownloadManager::storeTotalLocked(const QString& taskId, qint64 total) {
    const std::string path = totalLengthPath().toStdString();
    platform::PlistDict dict = platform::readPlistDictionary(path).value_or(platform::PlistDict{});
    dict[taskId.toStdString()] = std::int64_t(total);
    platform::writePlistDictionary(path, dict);
}

void TQDownloadManager::removeTotalLocked(const QString& taskId) {
    const std::string path = totalLengthPath().toStdString();
    auto dict = platform::readPlistDictionary(path);
    if (dict && dict->erase(taskId.toStdString()))
        platform::writePlistDictionary(path, *dict);
}

qint64 TQDownloadManager::storedTotalLocked(const QString& taskId) const {
    const auto dict = platform::readPlistDictionary(totalLengthPath().toStdString());
    if (!dict)
        return 0;
    auto it = dict->find(taskId.toStdString());
    if (it == dict->end())
        return 0;
    if (const auto* i = it->second.asInteger())
        return *i;
    // A total stored as a real number is accepted too, cut to whole bytes.
    if (const auto* r = it->second.asReal())
        return qint64(*r);
    return 0;
}

// The caller must insert the number under the same lock, or another thread could draw it too.
quint64 TQDownloadManager::newTaskNumberLocked() const {
    for (;;) {
        const quint64 number = QRandomGenerator::global()->generate64();
        if (number != 0 && sessionModels_.count(QString::number(number)) == 0)
            return number;
    }
}

std::shared_ptr<TQSessionModel> TQDownloadManager::unregisterLocked(quint64 number) {
    const QString key = QString::number(number);
    auto it = sessionModels_.find(key);
    if (it == sessionModels_.end())
        return nullptr;
    std::shared_ptr<TQSessionModel> model = it->second;
    sessionModels_.erase(it);
    auto task = tasks_.find(model->taskId);
    // The id may by now belong to a newer task with another number, which must stay registered.
    // The returned pointer keeps the removed session alive for its last callback.
    if (task != tasks_.end() && task->second.taskIdentifier == number)
        tasks_.erase(task);
    return model;
}

}  // namespace service
