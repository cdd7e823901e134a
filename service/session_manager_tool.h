#pragma once
// The page-file downloads of one online document: group header files
// ("h.ebt") and page files ("<page + 1>.ebt") fetched into the group folders
// of its cache folder. Each request decides from the file on disk, its
// expected length and a fetch status per group and per page (0 not fetched,
// 1 fetching, 2 fetched) whether to answer at once, to fetch or to wait.
//
// A fetch streams into "<file>.part" and becomes the file only when the
// reply is a 2xx of the expected length; any failure puts the status back to
// 0 and removes what arrived, so a later request fetches again. Every caller
// waiting on a group header hears the outcome once, success or failure.
//
// Main thread only: requests, blocks, status lists and the waiter table.

#include "platform/property_list.h"
#include "service/http_tool.h"
#include "service/operation_queue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QNetworkReply;

namespace service {

class SessionManagerTool : public QObject {
public:
    using SuccessBlock = std::function<void(int page)>;
    using FailureBlock = std::function<void(const HttpError& error)>;
    // (bytes of this fetch so far, expected length, page number, is a page file)
    using ProgressBlock = std::function<void(qint64 received, qint64 expected, int page, bool isPage)>;
    using PathBlock = std::function<void(const QString& fullPath)>;
    // (the number 1, page number), before the request goes out
    using StartBlock = std::function<void(int one, int page)>;

    // The immediate answer for a page that cannot be fetched.
    static constexpr int kPageOutOfRangeCode = 121;
    static HttpError pageOutOfRangeError();

    static constexpr int kDefaultTimeoutMs = 60 * 1000;

    // Empty lists, a private queue of unlimited width.
    SessionManagerTool();
    ~SessionManagerTool() override;

    // A process-wide instance (the document view makes its own).
    static SessionManagerTool& sharedSessionManagerTool();

    void setQueue(std::shared_ptr<OperationQueue> queue) { queue_ = std::move(queue); }
    const std::shared_ptr<OperationQueue>& queue() const { return queue_; }
    // "length.plist": "headFileLengthArray" and "pageFileLengthArray", whose
    // entries are numbers or decimal texts.
    void setFileLengthDict(platform::PlistDict lengths) { fileLengthDict_ = std::move(lengths); }
    const platform::PlistDict& fileLengthDict() const { return fileLengthDict_; }
    void setHeadStatusArray(std::vector<int> statuses) { headStatusArray_ = std::move(statuses); }
    const std::vector<int>& headStatusArray() const { return headStatusArray_; }
    void setFileStatusArray(std::vector<int> statuses) { fileStatusArray_ = std::move(statuses); }
    const std::vector<int>& fileStatusArray() const { return fileStatusArray_; }
    // "pageFileLengthArray" as taken at the latest page request.
    const platform::PlistArray& messageArray() const { return messageArray_; }
    // Callers waiting on the group header of an address.
    int waiterCount(const QString& url) const;
    // Callers waiting on a page whose fetch is running.
    int pageWaiterCount(int page) const;

    // Time a fetch may go without receiving a byte before it fails.
    void setTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    // A group header: `page` is handed back unchanged, `tage` is the group
    // number (index into headStatusArray and "headFileLengthArray").
    void downloadWith(const QString& url, const QString& fileName, const QString& folder, int page, int tage,
                      SuccessBlock success, FailureBlock failure, ProgressBlock progress, StartBlock exite);
    // A page file: `page` indexes fileStatusArray and "pageFileLengthArray";
    // its expected size is read again from "length.plist" of the folder above
    // the group folder.
    void downloadWith(const QString& url, const QString& fileName, const QString& folder, int page,
                      SuccessBlock success, FailureBlock failure, ProgressBlock progress, PathBlock filePath,
                      StartBlock exite);

    static bool fileExitPath(const QString& folder, const QString& fileName);
    // The file's size in bytes, 0 when it does not exist.
    static qint64 fileSizeAtPath(const QString& path);
    // An entry of a length list: a number or a decimal text; 0 otherwise.
    static qint64 lengthAt(const platform::PlistArray* list, int index);

private:
    struct Waiter {
        int page;
        SuccessBlock success;
        FailureBlock failure;
    };
    struct Fetch;

    void startFetch(const QString& url, const QString& fullPath, qint64 expected, bool isPage, int index, int page,
                    ProgressBlock progress, StartBlock exite, std::function<void()> succeeded,
                    std::function<void(const HttpError&)> failed);
    void runFetch(const std::shared_ptr<Fetch>& fetch, OperationQueue::Done done);
    void endFetch(const std::shared_ptr<Fetch>& fetch, bool ok, const HttpError& error);
    void answerWaiters(const QString& url, bool ok, const HttpError& error);
    void answerPageWaiters(int page, const QString& fullPath, const HttpError* error);
    const platform::PlistArray* lengthList(const char* key) const;

    std::vector<int> headStatusArray_;
    std::vector<int> fileStatusArray_;
    platform::PlistDict fileLengthDict_;
    platform::PlistArray messageArray_;
    // address -> callers waiting on that group header, in order of registration
    std::map<QString, std::vector<Waiter>> blockDic_;
    // page -> later callers of a page whose fetch is running; answered, in
    // order, when that fetch ends, so no request is left without an answer.
    struct PageWaiter {
        SuccessBlock success;
        FailureBlock failure;
        PathBlock filePath;
    };
    std::map<int, std::vector<PageWaiter>> pageWaiters_;
    std::shared_ptr<OperationQueue> queue_;
    std::vector<std::shared_ptr<Fetch>> running_;
    int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace service
