/*
 * Decides for each requested file whether to answer from disk, join a running fetch or start one.
 * Both downloadWith forms pass new work to startFetch, which marks the file's status 1 and queues
 * it; the queue later calls runFetch, which streams the reply into a part file, and endFetch
 * renames that file, lets the queue go on and runs the closures that settle the status and answer
 * the callers. The status lists have to be set first, as an index outside them is never fetched.
 */
#include "service/session_manager_tool.h"

#include "service/download_headers.h"
#include "service/web_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace service {
namespace {

HttpError networkError(QNetworkReply::NetworkError code, const QString& description) {
    return {QString::fromLatin1(HttpError::kNetworkDomain), int(code), description};
}

}  // namespace

struct SessionManagerTool::Fetch {
    QString url;
    QString fullPath;
    qint64 expected = 0;  // the size the file must have; 0: not checked
    qint64 reported = 0;  // the expected length handed to progress reports
    bool isPage = false;
    int page = 0;
    ProgressBlock progress;
    std::function<void()> succeeded;
    std::function<void(const HttpError&)> failed;

    QNetworkReply* reply = nullptr;
    QFile part;
    qint64 received = 0;
    bool tooLong = false;
    OperationQueue::Done done;
};

HttpError SessionManagerTool::pageOutOfRangeError() {
    return {QString::fromLatin1(HttpError::kNetworkDomain), kPageOutOfRangeCode, QStringLiteral("页文件超出范围")};
}

SessionManagerTool::SessionManagerTool() : queue_(std::make_shared<OperationQueue>()) {}

SessionManagerTool::~SessionManagerTool() {
    // Running fetches end without a word, but their queue must go on.
    for (const auto& fetch : running_) {
        QNetworkReply* reply = fetch->reply;
        // Disconnected before the abort, because abort() emits finished, and the handler would run
        // endFetch, which erases from running_ while this loop walks it.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        fetch->part.close();
        QFile::remove(fetch->part.fileName());
        if (fetch->done)
            fetch->done();
    }
}

SessionManagerTool& SessionManagerTool::sharedSessionManagerTool() {
    static SessionManagerTool* tool = new SessionManagerTool();  // lives with the process
    return *tool;
}

int SessionManagerTool::waiterCount(const QString& url) const {
    auto it = blockDic_.find(url);
    return it == blockDic_.end() ? 0 : int(it->second.size());
}

bool SessionManagerTool::fileExitPath(const QString& folder, const QString& fileName) {
    return QFileInfo(folder + QLatin1Char('/') + fileName).isFile();
}

qint64 SessionManagerTool::fileSizeAtPath(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

// Gives 0 for whatever it cannot read, and a fetch takes 0 as "size not checked". With the list
// [1200, 99.9], index 0 gives 1200, index 1 gives 99 and index 2, past the end, gives 0.
qint64 SessionManagerTool::lengthAt(const platform::PlistArray* list, int index) {
    if (!list || index < 0 || std::size_t(index) >= list->size())
        return 0;
    const platform::PlistValue& value = (*list)[std::size_t(index)];
    if (const auto* i = value.asInteger())
        return *i;
    if (const auto* r = value.asReal())
        return qint64(*r);
    if (const auto* s = value.asString())
        return parseContentLength(*s).value_or(0);
    return 0;
}

const platform::PlistArray* SessionManagerTool::lengthList(const char* key) const {
    auto it = fileLengthDict_.find(key);
    return it == fileLengthDict_.end() ? nullptr : it->second.asArray();
}

// Take two callers of a group with status 0 and no file: the first registers, sets the status to 1
// and queues the fetch; the second registers and returns at the status test. When the fetch ends,
// answerWaiters tells both, in that order. A complete file on disk answers at once instead.
void SessionManagerTool::downloadWith(const QString& url, const QString& fileName, const QString& folder, int page,
                                      int tage, SuccessBlock success, FailureBlock failure, ProgressBlock progress,
                                      StartBlock exite) {
    const QString fullPath = folder + QLatin1Char('/') + fileName;
    const qint64 expected = lengthAt(lengthList("headFileLengthArray"), tage);
    if (tage < 0 || std::size_t(tage) >= headStatusArray_.size()) {
        if (failure)
            failure(pageOutOfRangeError());
        return;
    }
    // Every caller registers: a fetch of this address answers them all.
    std::vector<Waiter>& waiters = blockDic_[url];
    waiters.push_back({page, success, failure});
    const int status = headStatusArray_[std::size_t(tage)];
    const bool present = fileExitPath(folder, fileName);
    if (present && fileSizeAtPath(fullPath) == expected) {
        // The last entry is this caller's own, so callers already waiting on a running fetch stay
        // listed. It leaves before success runs, since that block may request the same address
        // again.
        waiters.pop_back();
        if (waiters.empty())
            blockDic_.erase(url);
        if (success)
            success(page);
        return;
    }
    if (status != 0)
        return;  // fetching: answered when it ends; fetched: nothing more
    if (present)
        QFile::remove(fullPath);
    startFetch(
        url, fullPath, expected, false, tage, page, std::move(progress), std::move(exite),
        [this, url, tage]() {
            headStatusArray_[std::size_t(tage)] = 2;
            answerWaiters(url, true, {});
        },
        [this, url, tage](const HttpError& error) {
            // Back to 0 before the callers hear of it: a block that retries at once would
            // otherwise see 1 and wait for a fetch that has already ended.
            headStatusArray_[std::size_t(tage)] = 0;
            answerWaiters(url, false, error);
        });
}

void SessionManagerTool::downloadWith(const QString& url, const QString& fileName, const QString& folder, int page,
                                      SuccessBlock success, FailureBlock failure, ProgressBlock progress,
                                      PathBlock filePath, StartBlock exite) {
    messageArray_ = lengthList("pageFileLengthArray") ? *lengthList("pageFileLengthArray") : platform::PlistArray{};
    const QString fullPath = folder + QLatin1Char('/') + fileName;
    // The size on disk is checked against the list in the cache folder, one
    // level above the group folder, read afresh.
    const QString lengthFile = QFileInfo(QDir::cleanPath(folder)).path() + QStringLiteral("/length.plist");
    // For the folder "/c/doc/3/" this reads "/c/doc/length.plist": cleaning drops the trailing
    // slash, which would otherwise make "/c/doc/3" the parent.
    const auto lengths = platform::readPlistDictionary(lengthFile.toStdString());
    const platform::PlistArray* diskList = nullptr;
    if (lengths) {
        if (auto it = lengths->find("pageFileLengthArray"); it != lengths->end())
            diskList = it->second.asArray();
    }
    const qint64 expected = lengthAt(diskList, page);
    const bool inRange = page >= 0 && std::size_t(page) < fileStatusArray_.size();
    // -1 marks a page outside the list: it can still be answered from disk but neither waited for
    // nor fetched.
    const int status = inRange ? fileStatusArray_[std::size_t(page)] : -1;
    const bool present = fileExitPath(folder, fileName);
    if (present && fileSizeAtPath(fullPath) == expected) {
        if (success)
            success(page);
        return;
    }
    if (status == 1) {
        // Its fetch is running: answer this caller too when it ends. (A
        // retry after a failed fetch of all files asks again for the page
        // still in flight; left unanswered it would wait for ever.)
        pageWaiters_[page].push_back({std::move(success), std::move(failure), std::move(filePath)});
        return;
    }
    // A page with status 2 is fetched again if a file of the wrong size is there, but refused if
    // the file is gone. With four pages listed, page 4 has status -1 and is refused even when a
    // file of the wrong size exists.
    const bool fetch = inRange && (present || status == 0);
    if (!fetch) {
        if (failure)
            failure(pageOutOfRangeError());
        return;
    }
    if (present)
        QFile::remove(fullPath);
    startFetch(
        url, fullPath, expected, true, page, page, std::move(progress), std::move(exite),
        [this, page, fullPath, success, filePath]() {
            fileStatusArray_[std::size_t(page)] = 2;
            if (filePath)
                filePath(fullPath);
            if (success)
                success(page);
            answerPageWaiters(page, fullPath, nullptr);
        },
        [this, page, failure](const HttpError& error) {
            fileStatusArray_[std::size_t(page)] = 0;
            if (failure)
                failure(error);
            answerPageWaiters(page, QString(), &error);
        });
}

// A null error means success, and fullPath counts only then. The list is moved out and its entry
// erased before the blocks run, because a block may ask for the page again and add to
// pageWaiters_.
void SessionManagerTool::answerPageWaiters(int page, const QString& fullPath, const HttpError* error) {
    auto it = pageWaiters_.find(page);
    if (it == pageWaiters_.end())
        return;
    std::vector<PageWaiter> waiters = std::move(it->second);
    pageWaiters_.erase(it);
    for (const PageWaiter& w : waiters) {
        if (error) {
            if (w.failure)
                w.failure(*error);
            continue;
        }
        if (w.filePath)
            w.filePath(fullPath);
        if (w.success)
            w.success(page);
    }
}

int SessionManagerTool::pageWaiterCount(int page) const {
    auto it = pageWaiters_.find(page);
    return it == pageWaiters_.end() ? 0 : static_cast<int>(it->second.size());
}

void SessionManagerTool::answerWaiters(const QString& url, bool ok, const HttpError& error) {
    auto it = blockDic_.find(url);
    if (it == blockDic_.end())
        return;
    // Answered callers leave the table; new ones register afresh.
    std::vector<Waiter> waiters = std::move(it->second);
    blockDic_.erase(it);
    // Callers with different page numbers can share one header fetch: waiters registered with 0
    // and 7 get success(0) and success(7), each its own number back.
    for (const Waiter& w : waiters) {
        if (ok && w.success)
            w.success(w.page);
        else if (!ok && w.failure)
            w.failure(error);
    }
}

void SessionManagerTool::startFetch(const QString& url, const QString& fullPath, qint64 expected, bool isPage,
                                    int index, int page, ProgressBlock progress, StartBlock exite,
                                    std::function<void()> succeeded, std::function<void(const HttpError&)> failed) {
    if (exite)
        exite(1, page);
    // Set when queued, not when started, so a request made while this one still waits in the queue
    // joins it instead of starting a second.
    if (isPage)
        fileStatusArray_[std::size_t(index)] = 1;
    else
        headStatusArray_[std::size_t(index)] = 1;
    auto fetch = std::make_shared<Fetch>();
    fetch->url = url;
    fetch->fullPath = fullPath;
    fetch->expected = expected;
    // A page reports the length held in messageArray_ while its size is checked against the list
    // on disk, so the two can differ; a group header uses one number for both.
    fetch->reported = isPage ? lengthAt(&messageArray_, page) : expected;
    fetch->isPage = isPage;
    fetch->page = page;
    fetch->progress = std::move(progress);
    fetch->succeeded = std::move(succeeded);
    fetch->failed = std::move(failed);
    QPointer<SessionManagerTool> self(this);
    queue_->addOperation([self, fetch](OperationQueue::Done done) {
        // The queue can outlive the tool, and then the guarded pointer is null. done still has to
        // be called, so that the queue can go on.
        if (!self) {
            done();
            return;
        }
        self->runFetch(fetch, std::move(done));
    });
}

// Each way out leads to endFetch, which calls done and one of the closures: early failures call it
// here, a started request from its finished signal. A new exit without it would leave the callers
// unanswered.
void SessionManagerTool::runFetch(const std::shared_ptr<Fetch>& fetch, OperationQueue::Done done) {
    fetch->done = std::move(done);
    // Page hosts come from the description: only web addresses are fetched.
    if (!isWebAddress(fetch->url)) {
        endFetch(fetch, false,
                 networkError(QNetworkReply::ProtocolUnknownError, QStringLiteral("not a web address")));
        return;
    }
    QDir().mkpath(QFileInfo(fetch->fullPath).path());
    fetch->part.setFileName(fetch->fullPath + QStringLiteral(".part"));
    if (!fetch->part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        endFetch(fetch, false, networkError(QNetworkReply::UnknownContentError, fetch->part.errorString()));
        return;
    }
    QNetworkRequest request{QUrl(fetch->url)};
    // Asks for the bytes uncompressed, as they are counted against the expected length and stored
    // just as they arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = HttpTool::sharedInstance().manager()->get(request);
    fetch->reply = reply;
    running_.push_back(fetch);

    connect(reply, &QNetworkReply::readyRead, this, [this, fetch]() {
        const QByteArray bytes = fetch->reply->readAll();
        if (fetch->tooLong || bytes.isEmpty())
            return;
        // With 1000 expected and 900 received, a chunk of 200 would make 1100: none of it is
        // written and the fetch is aborted. An expected length of 0 turns this test off.
        if (fetch->expected > 0 && fetch->received + bytes.size() > fetch->expected) {
            fetch->tooLong = true;  // more than the file can hold
            fetch->reply->abort();
            return;
        }
        if (fetch->part.write(bytes) != bytes.size()) {
            fetch->tooLong = true;
            fetch->reply->abort();
            return;
        }
        fetch->received += bytes.size();
        if (fetch->progress)
            fetch->progress(fetch->received, fetch->reported, fetch->page, fetch->isPage);
    });
    connect(reply, &QNetworkReply::finished, this, [this, fetch]() {
        QNetworkReply* r = fetch->reply;
        const QVariant statusAttribute = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
        HttpError error;
        bool ok = false;
        // The order picks the most telling cause. tooLong comes first because an aborted reply
        // also carries a cancellation error. The HTTP status comes before the reply's error
        // because Qt reports a 404 as an error as well; here it gives kHttpDomain with 404. A
        // reply that ended well but short, 900 of 1000 bytes, is caught last.
        if (fetch->tooLong) {
            error = networkError(QNetworkReply::UnknownContentError,
                                 QStringLiteral("more than the expected %1 bytes").arg(fetch->expected));
        } else if (statusAttribute.isValid() && (status < 200 || status > 299)) {
            error = {QString::fromLatin1(HttpError::kHttpDomain), status, QStringLiteral("HTTP status %1").arg(status)};
        } else if (r->error() != QNetworkReply::NoError) {
            error = networkError(r->error(), r->errorString());
        } else if (!statusAttribute.isValid()) {
            error = networkError(QNetworkReply::ProtocolFailure, QStringLiteral("no HTTP status"));
        } else if (fetch->expected > 0 && fetch->received != fetch->expected) {
            error = networkError(QNetworkReply::UnknownContentError,
                                 QStringLiteral("%1 bytes, expected %2").arg(fetch->received).arg(fetch->expected));
        } else {
            ok = true;
        }
        endFetch(fetch, ok, error);
    });
}

void SessionManagerTool::endFetch(const std::shared_ptr<Fetch>& fetch, bool ok, const HttpError& error) {
    std::erase(running_, fetch);
    if (fetch->reply) {
        fetch->reply->disconnect(this);
        fetch->reply->deleteLater();
    }
    fetch->part.close();
    const QString part = fetch->part.fileName();
    HttpError outcome = error;
    if (ok) {
        // QFile::rename does not overwrite, so an existing file at the target has to go first.
        QFile::remove(fetch->fullPath);
        if (!QFile::rename(part, fetch->fullPath)) {
            ok = false;
            outcome = networkError(QNetworkReply::UnknownContentError, QStringLiteral("cannot store the file"));
        }
    }
    if (!ok && !part.isEmpty())
        QFile::remove(part);
    // The queue goes on before the blocks run: a block may ask for more.
    if (fetch->done)
        fetch->done();
    if (ok)
        fetch->succeeded();
    else
        fetch->failed(outcome);
}

}  // namespace service
