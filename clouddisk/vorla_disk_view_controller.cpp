/*
 * Runs the cloud-disk tab: a web view shows a local page, and the page's script calls become
 * DiskCommand values that perform() carries out. Most commands turn into a box API request whose
 * reply goes back to the page, or to the picker panel, as a script call. Transfer rows live in
 * uploadModels_ and downloadModels_, with copies in the SQL store, and are pushed to the page as
 * whole lists. An upload passes through a capacity check, a digest, an upload key, a digest check
 * with the service and, if needed, a queued multipart post. Asynchronous steps find their row
 * again by task id.
 */
#include "clouddisk/vorla_disk_view_controller.h"

#include "clouddisk/page_script.h"
#include "clouddisk/transfer_tasks.h"
#include "clouddisk/upload_parts.h"
#include "platform/main_queue.h"
#include "platform/paths.h"
#include "platform/property_list.h"
#include "platform/service_address.h"
#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/scoped_bookmark.h"
#include "service/service_addresses.h"
#include "service/store/sql_tool.h"
#include "service/web/fail_view.h"
#include "service/web/web_page.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QThreadPool>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <atomic>
#include <cstdio>

namespace clouddisk {

using service::store::DiskDownloadModel;
using service::store::DiskUploadModel;
using service::store::SQLTool;
using Pairs = QList<QPair<QString, QString>>;

namespace {

// The upload host ("u.do") and the two values the service issues for
// uploads; they are configuration, the same for every user.
const platform::ServiceAddress kUploadHost{"uploadHost", "http://upload.nuvex.com"};
// Goes out as the uk field of the digest check. kUploadCc is used twice, in that check and in the
// address of the multipart post.
const platform::ServiceAddress kUploadUk{"uploadUk", ""};
const platform::ServiceAddress kUploadCc{"uploadCc", ""};

// Given to the network manager as its transfer timeout, so it limits how long a transfer may stall
// without moving bytes, not how long a large upload may take in total.
constexpr int kUploadTimeoutMs = 30 * 1000;
// Upper bound for runningUploads_; further jobs wait in queuedUploads_ until a running one ends.
constexpr int kUploadsAtOnce = 3;

const char kFull[] = "容量已满，暂时不能进行上传";
const char kOverCapacity[] = "容量超出限制，请重新选择";
// %1 receives the limit text from the user configuration, which is counted in megabytes.
const char kOverLimit[] = "文件大小超出限制\n请上传 %1MB 以内的文档";
const char kUnreadable[] = "无法读取文件";

const char kPickerPage[] = "windows_client_copy_doc.html";

// Marks the two older entries on their way through the bridge's CppCall.
const char kEntryCppCallEx[] = "\x01" "CppCallEx";
// The literal is split after \x01 because a hex escape swallows all hex digits that follow it:
// written in one piece, the "a" of "alert" would become part of the escape. The same holds for the
// "C" above.
const char kEntryAlert[] = "\x01" "alert";

// After the bridge's own script: the disk page's older entries
// window.external.CppCallEx(a, b, c) and window.external.alert(text), sent
// over the bridge's four-value CppCall with a marker in front.
const char kDiskEntries[] = R"JS(
(function () {
  'use strict';
  var ext = window.external;
  if (!ext || typeof ext.CppCall !== 'function') return;
  var cppCall = ext.CppCall;
  var entries = Object.freeze({
    CppCallEx: function (a, b, c) { cppCall('\u0001CppCallEx', a, b, c); },
    alert: function (text) { cppCall('\u0001alert', text); }
  });
  window.external = entries;
  window.addEventListener('load', function () { window.Window = entries; });
})();
)JS";

// One handler for the whole process, shared by all controllers. It is returned by reference so
// that setAlertHandler can assign to it, and the function-local static is built on first use.
std::function<void(const QString&)>& alertHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

// Seconds since the epoch as decimal text, the form in which the task rows keep their times.
QString nowText() {
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

// Asked for at each request instead of being kept, so a request carries the token that is current
// when it is built.
QString token() {
    return service::AccountTool::tokenID();
}

// The store models hold std::string while the rest of this code uses QString; s() and q() convert
// between them as UTF-8, so Chinese file names survive the round trip.
std::string s(const QString& text) {
    return text.toStdString();
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing key is passed on as nullopt, which keeps it apart from a key that is present with a
// JSON null.
QString textOf(const QJsonObject& reply, const char* key) {
    return textOfListingValue(reply.contains(QLatin1String(key)) ? std::optional(reply.value(QLatin1String(key)))
                                                                  : std::nullopt);
}

// "result" equal to the text "0": a number 0 is not success.
bool isSuccess(const QJsonObject& reply) {
    const QJsonValue result = reply.value(QLatin1String("result"));
    return result.isString() && result.toString() == QLatin1String("0");
}

// Only a JSON object counts. A body that fails to parse and a valid array such as [] both give
// nullopt, so callers need a single test.
std::optional<QJsonObject> jsonObjectOf(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Undoes the service's text encoding in two steps: the body must be strict UTF-8, then the trimmed
// text is decoded. Either step can fail and give nullopt. Trimming keeps a trailing line break
// away from the decoder.
std::optional<QString> codecTextOf(const QByteArray& body) {
    const std::optional<QString> text = service::decodeUtf8Strict(body);
    if (!text)
        return std::nullopt;
    return service::DocBase64::textFromBase64String(text->trimmed());
}

// Joins the two with a space, so a domain D and code 404 read "D 404".
QString errorText(const QString& domain, int code) {
    return QStringLiteral("%1 %2").arg(domain).arg(code);
}

bool isHttpAddress(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

// One multipart upload, queued or running.
struct VorlaDiskViewController::UploadJob {
    // Plain copies of what the post needs, so a job does not depend on where its row sits in
    // uploadModels_. A queued job is owned by queuedUploads_ through a raw pointer until
    // startQueuedUploads deletes it.
    QString taskId, key, parentId, filePath, docType;
    // Starts at -1, a value no percentage equals, so that progress of 0 percent is pushed too.
    int lastPushedPercent = -1;
};

// Builds no page and reads no lists; that waits for the first showEvent.
VorlaDiskViewController::VorlaDiskViewController(QWidget* parent) : QWidget(parent) {}

// Frees the jobs still waiting. Jobs already started were deleted from the queue, and their copies
// belong to the handlers of their network replies.
VorlaDiskViewController::~VorlaDiskViewController() {
    for (UploadJob* job : queuedUploads_)
        delete job;
}

// Replaces the message box for all controllers at once. Passing an empty function brings the
// message box back.
void VorlaDiskViewController::setAlertHandler(std::function<void(const QString&)> handler) {
    alertHandler() = std::move(handler);
}

// --- Set-up -------------------------------------------------------------------

void VorlaDiskViewController::loadWithUrlStr(const QString& path) {
    // Before the first show there is no web view yet; the path is only remembered, and
    // buildPageView loads it later.
    urlstr_ = path;
    if (webView_)
        webView_->load(QUrl::fromLocalFile(urlstr_));
}

// Qt sends this at every show, for instance when the tab is chosen again, so the once-only guard
// sits in viewDidLoad.
void VorlaDiskViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidLoad();
}

// A resize can arrive before the views exist, hence the tests. The children are placed by hand
// because no layout manages them.
void VorlaDiskViewController::resizeEvent(QResizeEvent*) {
    if (webView_)
        webView_->setGeometry(rect());
    if (failView_)
        failView_->setGeometry(rect());
    if (hashProgress_)
        hashProgress_->setGeometry(0, 0, width(), 6);
}

// Runs the set-up at most once from here. The refresh button of the failure view calls runSetUp
// directly, because this flag would otherwise stop it.
void VorlaDiskViewController::viewDidLoad() {
    if (bool_viewdidLoad_)
        return;
    bool_viewdidLoad_ = true;
    runSetUp();
}

// The order matters: both lists are read from the store before setUpTransfers, which marks their
// interrupted rows and hands downloadModels_ to the downloads object. On a refresh the lists in
// memory are replaced by what the store holds.
void VorlaDiskViewController::runSetUp() {
    buildPageView();
    dataList_.clear();
    uploadModels_ = SQLTool::sharedSQLTool().searchUploadModels();
    downloadModels_ = SQLTool::sharedSQLTool().searchDownloadModels();
    currentParentID = QStringLiteral("0");
    setUpTransfers();
}

// Also serves the refresh, when an earlier web view exists. That one is hidden at once and deleted
// through the event loop, since its own pending events may still be on their way.
void VorlaDiskViewController::buildPageView() {
    if (webView_) {
        webView_->hide();
        webView_->deleteLater();
    }
    webView_ = new service::web::WkwebView(this);
    QWebEngineSettings* settings = webView_->settings();
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    webView_->setZoomFactor(1.0);

    // The script is installed before the load at the end of this method. It is injected at
    // document creation and in the main world, so the page's own scripts already find the older
    // entries when they run.
    service::web::WebPage* page = webView_->webPage();
    QWebEngineScript entries;
    entries.setName(QStringLiteral("nuvex-disk-entries"));
    entries.setSourceCode(QString::fromUtf8(kDiskEntries));
    entries.setInjectionPoint(QWebEngineScript::DocumentCreation);
    entries.setWorldId(QWebEngineScript::MainWorld);
    entries.setRunsOnSubFrames(false);
    page->scripts().insert(entries);

    // Ties the handlers to the page they were set on: the address tested is that of the page that
    // sent the call, and a page already destroyed is ignored.
    QPointer<service::web::WebPage> pagePtr(page);
    // Commands are accepted only while the view shows the disk page or the picker page. After a
    // navigation to any other address, calls are dropped without an answer.
    page->macCall = [this, pagePtr](const QJsonValue& body) {
        if (pagePtr && isOwnPage(pagePtr->url()) && body.isArray())
            MacCall(body.toArray());
    };
    page->cppCall = [this, pagePtr](const QJsonArray& values) {
        if (!pagePtr || !isOwnPage(pagePtr->url()) || values.isEmpty())
            return;
        // The marker put in front by kDiskEntries tells the two older entries apart; other first
        // values are ignored. A call with fewer values is no problem for at(), which gives an
        // undefined value beyond the end of the array.
        const QString entry = values.at(0).toString();
        if (entry == QLatin1String(kEntryCppCallEx))
            CppCallEx(values.at(1), values.at(2), values.at(3));
        else if (entry == QLatin1String(kEntryAlert) && values.at(1).isString())
            alert(values.at(1).toString());
    };
    // The failure view is made on the first failed load and reused afterwards. It must be raised
    // each time, because a web view built by a refresh is stacked above it.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!service::web::loadShowsFailureView(info))
            return;
        if (!failView_) {
            failView_ = new service::web::FailView(this);
            // Refresh: the set-up runs again with a new page view.
            failView_->buttonclick = [this] {
                // Hidden before the set-up, so that the new page becomes visible; if its load
                // fails as well, the handler above shows the view again.
                failView_->hide();
                runSetUp();
            };
        }
        failView_->setGeometry(rect());
        failView_->show();
        failView_->raise();
    });
    webView_->setGeometry(rect());
    webView_->show();
    // The new web view would otherwise cover the bar of a digest still being worked out.
    if (hashProgress_)
        hashProgress_->raise();
    if (!urlstr_.isEmpty())
        webView_->load(QUrl::fromLocalFile(urlstr_));
}

bool VorlaDiskViewController::failViewShown() const {
    return failView_ && failView_->isVisible();
}

// Compares canonical paths, so links and ".." parts cannot make one file look like two. Two files
// pass: the page at urlstr_ and the picker page in the same folder. The query that copyWithIdList
// adds does not matter, as toLocalFile leaves it out.
bool VorlaDiskViewController::isOwnPage(const QUrl& url) const {
    if (!url.isLocalFile() || urlstr_.isEmpty())
        return false;
    const QString shown = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QFileInfo disk(urlstr_);
    // canonicalFilePath is empty for a file that does not exist. Without this test a missing page
    // would equal a missing disk or picker page.
    if (shown.isEmpty())
        return false;
    return shown == disk.canonicalFilePath() ||
           shown == QFileInfo(disk.dir(), QLatin1String(kPickerPage)).canonicalFilePath();
}

// --- Page link ------------------------------------------------------------------

void VorlaDiskViewController::MacCall(const QJsonArray& a) {
    // An array that the dispatcher does not turn into a command is ignored.
    if (const std::optional<DiskCommand> command = dispatchMacCall(a))
        perform(*command);
}

// One older call can stand for a bridge call, for several commands, or for both. The bridge call
// is performed first and the commands follow in their order.
void VorlaDiskViewController::CppCallEx(const QJsonValue& first, const QJsonValue& second, const QJsonValue& third) {
    const LegacyCall call = dispatchCppCallEx(first, second, third);
    if (call.macCall)
        MacCall(*call.macCall);
    for (const DiskCommand& command : call.commands)
        perform(command);
}

// The one place where commands are carried out. Each case reads its arguments by position without
// checking the length, so the dispatcher must supply as many as the case uses; a new argument has
// to be added on both sides.
void VorlaDiskViewController::perform(const DiskCommand& c) {
    const QStringList& a = c.args;
    switch (c.kind) {
    case DiskCommand::Config:
        if (clickBlock)
            clickBlock(a[0]);
        break;
    case DiskCommand::BaseParams: setBaseParams(); break;
    case DiskCommand::LoadDocsByID:
        // The request is kept in members before it is sent, because reloadCurrentListing repeats
        // it after uploads and when the picker closes.
        currentParentID = a[0];
        sortType = a[1];
        page = a[2];
        isSynRemote = a[3];
        asyncLoadListId = a[4];
        methodString = c.callback;
        reloadCurrentListing();
        break;
    case DiskCommand::DeleteFile: deleteFileByIDs(a[0], c.callback); break;
    case DiskCommand::GetCapacity: getCapacityWithCallBackMethod(c.callback, nullptr); break;
    case DiskCommand::CreateFolder: createFolderForRemoteWithFolderName(a[0], a[1], c.callback); break;
    case DiskCommand::BoxSetting: showDownloadFolderSheet(); break;
    case DiskCommand::DisplayBuyDoc: displayBuyDocWithPage(a[0], c.callback); break;
    case DiskCommand::GetRecycleData: recycleWithSortType(a[0], c.callback); break;
    case DiskCommand::DownloadList:
    case DiskCommand::UploadList: {
        // The whole filtered list; the sort code and page select nothing.
        if (c.callback.isEmpty())
            break;
        // An empty search text means no filter. The filter is turned into nullopt here, while the
        // text itself is still echoed to the page in the answer.
        const std::optional<QString> key = a[0].isEmpty() ? std::nullopt : std::optional(a[0]);
        const QByteArray json = c.kind == DiskCommand::UploadList ? uploadModelsToJSONStringWithKey(key)
                                                                  : downloadModelsToJSONStringWithKey(key);
        answer(c.callback, {QString::fromUtf8(json), QStringLiteral("0"), a[0], a[2], QStringLiteral("0")});
        break;
    }
    case DiskCommand::Upload: boxUploadWithParentID(a[0]); break;
    case DiskCommand::Rename: renameFileForRemoteWithFileName(a[0], a[1], c.callback); break;
    case DiskCommand::FolderList: getFloderListByParentID(a[0], c.callback); break;
    case DiskCommand::DeleteUploadTasks: deleteMultiUploadList(a[0], c.callback); break;
    case DiskCommand::DeleteDownloadTasks: deleteMultiDownloadList(a[0], c.callback); break;
    case DiskCommand::DeleteRecycleFile: deleteRecycleFileWithFileIdString(a[0], c.callback); break;
    case DiskCommand::RecoverFile: recoverFileWithFileIdString(a[0], c.callback); break;
    case DiskCommand::ClearRecycle: clearRecycleWithMethodString(c.callback); break;
    case DiskCommand::Download: boxSigDownloadWithPcode(a[0], a[1]); break;
    case DiskCommand::SearchList: searchListWithSearchKey(a[0], c.callback); break;
    case DiskCommand::CopyFileOption: copyFileOptionWithIsCopyString(a[0], a[1], a[2], c.callback); break;
    case DiskCommand::CloseCopyWindow:
        // The listing is loaded again after the panel is hidden, so that files moved or copied
        // through the picker show up.
        if (picker_)
            picker_->hidePicker();
        reloadCurrentListing();
        break;
    case DiskCommand::OpenFileByPcode: openFileByPcode(a[0], a[1], a[2]); break;
    case DiskCommand::OpenLocalFile: openLoaclFileWithTaskId(a[0]); break;
    case DiskCommand::OpenLocalFileDir: openLoaclFileDirWithTaskId(a[0]); break;
    case DiskCommand::UploadAgain: boxUpSigReloadWithTaskId(a[0]); break;
    case DiskCommand::RecentRead: recentReadClick(); break;
    case DiskCommand::WindowsCopy: copyWithIdList(a[0], a[1]); break;
    case DiskCommand::OpenUrl:
        if (webclick)
            webclick(a[0]);
        break;
    case DiskCommand::Copy: copyString(a[0]); break;
    case DiskCommand::SaveCurrentParentID: saveCurrentParentID(a[0]); break;
    case DiskCommand::SearchUploads: searchUploadListWithKeyword(a[0]); break;
    case DiskCommand::DeleteUploadByMd5: boxSigUploadDeleteWithMd5Id(a[0]); break;
    case DiskCommand::DeleteUploadsByMd5List: boxSigUploadDeleteWithMd5Ids(a[0]); break;
    case DiskCommand::DeleteDownloadByIds: boxSigDownloadDeleteWithMId(a[0], a[1]); break;
    case DiskCommand::DeleteDownloadsByIdList: boxSigDownloadDeleteWithMIds(a[0]); break;
    case DiskCommand::Refused: alert(c.refusal); break;
    }
}

// With a handler installed no window appears. Otherwise exec() keeps the caller waiting until the
// box is closed, while a nested event loop goes on delivering replies; code after an alert must
// expect that rows have changed.
void VorlaDiskViewController::alert(const QString& text) {
    if (alertHandler()) {
        alertHandler()(text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, window());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// Gives the page the folder it was loaded from, the current token and the site address.
void VorlaDiskViewController::setBaseParams() {
    const QString bundle = QFileInfo(urlstr_).absolutePath();
    answer(QStringLiteral("setBaseParams"), {bundle, token(), service::ServiceAddresses::site()});
}

// The script runs in a later turn of the main queue, not inside this call, so callers may go on
// changing their state. scriptSent is emitted even when there is no web view; its flag is false
// for the disk page and true for the picker.
void VorlaDiskViewController::evaluateJavaScript(const QString& script) {
    QPointer<VorlaDiskViewController> self(this);
    platform::mainAsync(this, [self, script] {
        if (!self)
            return;
        if (self->webView_)
            self->webView_->page()->runJavaScript(script);
        emit self->scriptSent(script, false);
    });
}

// The picker's counterpart of evaluateJavaScript, with the same delay and the same signal.
void VorlaDiskViewController::evaluateCopyJavaScript(const QString& script) {
    QPointer<VorlaDiskViewController> self(this);
    platform::mainAsync(this, [self, script] {
        if (!self)
            return;
        if (self->picker_)
            self->picker_->runInPicker(script);
        emit self->scriptSent(script, true);
    });
}

// pageCall builds the script from the callback name and the texts. If it gives none, nothing is
// sent.
void VorlaDiskViewController::answer(const QString& cb, const QStringList& texts) {
    if (const std::optional<QString> call = pageCall(cb, texts))
        evaluateJavaScript(*call);
}

// For replies to requests that the picker page made; sent through answer() they would reach the
// disk page instead.
void VorlaDiskViewController::pickerAnswer(const QString& cb, const QStringList& texts) {
    if (const std::optional<QString> call = pickerCall(cb, texts))
        evaluateCopyJavaScript(*call);
}

void VorlaDiskViewController::copyString(const QString& text) {
    service::web::copyTextToClipboard(text);
}

// Changes only the folder that later commands refer to; nothing is loaded until the next listing
// request.
void VorlaDiskViewController::saveCurrentParentID(const QString& parentId) {
    currentParentID = parentId;
}

void VorlaDiskViewController::copyWithIdList(const QString& idList, const QString& isCopy) {
    // The picker page is looked for beside the disk page, which is also where isOwnPage expects
    // it. If one of the two changes, the picker's commands are no longer accepted.
    QUrl url = QUrl::fromLocalFile(QFileInfo(QFileInfo(urlstr_).dir(), QLatin1String(kPickerPage)).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("idList"), idList);
    query.addQueryItem(QStringLiteral("isCopy"), isCopy);
    url.setQuery(query);
    // Text that is no number converts to 0 and so gets the title for moving; "1" gets the title
    // for copying.
    const QString title = isCopy.toLongLong() != 0 ? QStringLiteral("复制文件至") : QStringLiteral("移动文件至");
    if (picker_)
        picker_->loadPicker(url, title);
}

void VorlaDiskViewController::showRequestError(const service::HttpError& error) {
    alert(errorText(error.domain, error.code));
}

// --- Box API ----------------------------------------------------------------------

void VorlaDiskViewController::boxRequest(const QString& act, const Pairs& own, bool encoded,
                                         std::function<void(const QByteArray&)> reply) {
    Pairs pairs{{QStringLiteral("act"), act}, {QStringLiteral("token"), token()}};
    pairs += own;
    QVariantMap params;
    if (encoded) {
        // The service splits the request text at "&"; such a value would
        // bring pairs of its own.
        for (const auto& pair : own) {
            // With this test a folder name such as "R&D" is refused before anything is sent. Only
            // the caller's own values are tested, and the plain form skips the test because its
            // pairs are not joined here.
            if (pair.second.contains(QLatin1Char('&'))) {
                alert(QString::fromUtf8(kNameWithAmpersand));
                return;
            }
        }
        params.insert(QStringLiteral("vorlapod"), service::DocBase64::base64StringFormDictionary(pairs));
    } else {
        for (const auto& [key, value] : pairs)
            params.insert(key, value);
    }
    QPointer<VorlaDiskViewController> self(this);
    service::HttpTool::getWithURL(
        service::ServiceAddresses::boxApi(), params,
        [self, reply](const QByteArray& body) {
            // Because of this check reply runs only while the controller exists, which is what
            // allows the callers' lambdas to capture a plain this.
            if (self)
                reply(body);
        },
        [self](const service::HttpError& error) {
            if (self)
                self->showRequestError(error);
        });
}

// For operations whose reply carries a result and a message. A successful reply goes to success;
// if success is empty, as when the page named no callback, the message is shown even though the
// operation worked. A failure shows its message if there is one, and a body that is no JSON object
// is only logged.
void VorlaDiskViewController::messageOperation(const QString& act, const Pairs& pairs, bool encoded,
                                               std::function<void(const QJsonObject&)> success) {
    boxRequest(act, pairs, encoded, [this, act, success](const QByteArray& body) {
        const std::optional<QJsonObject> reply = jsonObjectOf(body);
        if (reply && isSuccess(*reply) && success) {
            success(*reply);
            return;
        }
        const QString message = reply ? textOf(*reply, "message") : QString();
        if (!message.isEmpty())
            alert(message);
        else if (!reply)
            std::fprintf(stdout, "cloud disk: %s answered no JSON object\n", qPrintable(act));
    });
}

// For replies that are one encoded text, passed on to the page as it is once decoded. If decoding
// fails the page gets no answer and a line goes to standard output, unlike displayDocsByParentID,
// which answers with an empty listing.
void VorlaDiskViewController::codecOperation(const QString& act, const Pairs& pairs, bool encoded,
                                             std::function<void(const QString&)> success) {
    boxRequest(act, pairs, encoded, [act, success](const QByteArray& body) {
        const std::optional<QString> text = codecTextOf(body);
        if (!text) {
            std::fprintf(stdout, "cloud disk: %s answered no codec text\n", qPrintable(act));
            return;
        }
        success(*text);
    });
}

// Fetches a folder and answers with the listing and the parameters of the request, so the page can
// match a reply to what it asked for. The unnamed fourth parameter has no influence on the
// request.
void VorlaDiskViewController::displayDocsByParentID(const QString& parentId, const QString& sortCode,
                                                    const QString& pageText, const QString&,
                                                    const QString& listId, const QString& cb) {
    boxRequest(QStringLiteral("get_list"), {{QStringLiteral("id"), parentId}}, true,
               [this, parentId, sortCode, pageText, listId, cb](const QByteArray& body) {
                   // A reply that does not decode or parse is an empty
                   // listing; the page still gets its answer.
                   const std::optional<QString> text = codecTextOf(body);
                   allModel_ = jsonStringToDiskAllModel(text ? text->toUtf8() : QByteArray());
                   // Sorted here, before the JSON is built, because the sort code is not sent to
                   // the service.
                   allModel_.sortArrWithSortType(sortCode);
                   answer(cb, {QString::fromUtf8(diskAllModelToJSONString(allModel_)), parentId, sortCode, pageText,
                               QStringLiteral("0"), listId});
               });
}

// Repeats the last LoadDocsByID from the stored members, including its callback name.
// currentParentID may have been changed by saveCurrentParentID since then, and the newer value
// counts.
void VorlaDiskViewController::reloadCurrentListing() {
    displayDocsByParentID(currentParentID, sortType, page, isSynRemote, asyncLoadListId, methodString);
}

// Serves two callers: the page, through cb, and the upload, through done with an empty cb. A reply
// without success calls neither, so an upload waiting for the capacity ends there.
void VorlaDiskViewController::getCapacityWithCallBackMethod(const QString& cb,
                                                            std::function<void(const QString&, const QString&)> done) {
    boxRequest(QStringLiteral("get_disk_capacity"), {}, true, [this, cb, done](const QByteArray& body) {
        const std::optional<QJsonObject> reply = jsonObjectOf(body);
        if (!reply || !isSuccess(*reply))
            return;
        const QString used = textOf(*reply, "countSize"), total = textOf(*reply, "totalSize");
        if (done)
            done(used, total);
        answer(cb, {used, total});
    });
}

// Folders and uploaded files share the act "insert": type "1" is sent here and "2" in
// insertDocumentWithUploadModel. The page gets the name, id and time as the service returned them,
// not the name it sent.
void VorlaDiskViewController::createFolderForRemoteWithFolderName(const QString& name, const QString& parentId,
                                                                  const QString& cb) {
    boxRequest(QStringLiteral("insert"),
               {{QStringLiteral("name"), name}, {QStringLiteral("parent_id"), parentId}, {QStringLiteral("type"), QStringLiteral("1")}},
               true, [this, cb](const QByteArray& body) {
                   const std::optional<QJsonObject> reply = jsonObjectOf(body);
                   if (reply && isSuccess(*reply))
                       answer(cb, {textOf(*reply, "name"), textOf(*reply, "last_id"), textOf(*reply, "time")});
               });
}

// The answer repeats the name and id of the request and takes only the result, p_code and time
// from the reply.
void VorlaDiskViewController::renameFileForRemoteWithFileName(const QString& name, const QString& fileId,
                                                              const QString& cb) {
    boxRequest(QStringLiteral("update_box"),
               {{QStringLiteral("name"), name}, {QStringLiteral("id"), fileId}, {QStringLiteral("type"), QStringLiteral("1")}},
               true, [this, name, fileId, cb](const QByteArray& body) {
                   const std::optional<QJsonObject> reply = jsonObjectOf(body);
                   if (reply && isSuccess(*reply))
                       answer(cb, {textOf(*reply, "result"), fileId, name, textOf(*reply, "p_code"), textOf(*reply, "time")});
               });
}

// The folder tree belongs to the picker, so the text goes out through pickerAnswer.
void VorlaDiskViewController::getFloderListByParentID(const QString& parentId, const QString& cb) {
    codecOperation(QStringLiteral("get_floder_list"), {{QStringLiteral("id"), parentId}}, true,
                   [this, cb](const QString& text) { pickerAnswer(cb, {text}); });
}

// An empty callback name is turned into an empty success function, which makes messageOperation
// show the service's message instead. The recycle and copy operations below rely on the same rule.
void VorlaDiskViewController::deleteFileByIDs(const QString& ids, const QString& cb) {
    messageOperation(QStringLiteral("delete_box"), {{QStringLiteral("id"), ids}}, true,
                     cb.isEmpty() ? std::function<void(const QJsonObject&)>()
                                  : [this, ids, cb](const QJsonObject& r) {
                                        answer(cb, {ids, textOf(r, "result"), textOf(r, "message")});
                                    });
}

// The second text tells the page what was removed: "0" with the ids here, "1" with an empty id
// text when clearRecycleWithMethodString empties the whole bin.
void VorlaDiskViewController::deleteRecycleFileWithFileIdString(const QString& ids, const QString& cb) {
    messageOperation(QStringLiteral("get_recycle_delete"), {{QStringLiteral("id"), ids}}, true,
                     cb.isEmpty() ? std::function<void(const QJsonObject&)>()
                                  : [this, ids, cb](const QJsonObject& r) {
                                        answer(cb, {ids, QStringLiteral("0"), textOf(r, "result"), textOf(r, "message")});
                                    });
}

// Here the answer has no marker text between the ids and the result, so the page function takes
// three values, not four.
void VorlaDiskViewController::recoverFileWithFileIdString(const QString& ids, const QString& cb) {
    messageOperation(QStringLiteral("get_recycle_back"), {{QStringLiteral("id"), ids}}, true,
                     cb.isEmpty() ? std::function<void(const QJsonObject&)>()
                                  : [this, ids, cb](const QJsonObject& r) {
                                        answer(cb, {ids, textOf(r, "result"), textOf(r, "message")});
                                    });
}

void VorlaDiskViewController::clearRecycleWithMethodString(const QString& cb) {
    messageOperation(QStringLiteral("recycle_delete_all"), {}, true,
                     cb.isEmpty() ? std::function<void(const QJsonObject&)>()
                                  : [this, cb](const QJsonObject& r) {
                                        answer(cb, {QString(), QStringLiteral("1"), textOf(r, "result"), textOf(r, "message")});
                                    });
}

// The page number is repeated in the answer, as the reply text is passed on without being
// examined.
void VorlaDiskViewController::displayBuyDocWithPage(const QString& pageText, const QString& cb) {
    codecOperation(QStringLiteral("user_buy"), {{QStringLiteral("page"), pageText}}, true,
                   [this, pageText, cb](const QString& text) { answer(cb, {text, pageText}); });
}

// The sort type is not used: the request has no pairs of its own and the text reaches the page in
// the service's order.
void VorlaDiskViewController::recycleWithSortType(const QString&, const QString& cb) {
    codecOperation(QStringLiteral("get_recycle"), {}, true, [this, cb](const QString& text) { answer(cb, {text}); });
}

// Sent in the plain form, so a keyword with "&" in it is not refused by boxRequest.
void VorlaDiskViewController::searchListWithSearchKey(const QString& keyword, const QString& cb) {
    codecOperation(QStringLiteral("search_box"), {{QStringLiteral("keyword"), keyword}}, false,
                   [this, cb](const QString& text) { answer(cb, {text}); });
}

// Only the exact text "1" copies; any other value moves. A move is first checked against its own
// source ids and refused locally, because a folder cannot end up inside itself, while a copy skips
// the check. The result goes to the picker that asked.
void VorlaDiskViewController::copyFileOptionWithIsCopyString(const QString& isCopy, const QString& targetId,
                                                             const QString& originIds, const QString& cb) {
    if (isCopy != QLatin1String("1") && movesIntoItself(targetId, originIds)) {
        alert(QString::fromUtf8(kMoveIntoItself));
        return;
    }
    const QString act = isCopy == QLatin1String("1") ? QStringLiteral("get_copy_confirm") : QStringLiteral("get_move_confirm");
    messageOperation(act, {{QStringLiteral("idList"), originIds}, {QStringLiteral("target_id"), targetId}}, false,
                     cb.isEmpty() ? std::function<void(const QJsonObject&)>()
                                  : [this, cb](const QJsonObject& r) {
                                        pickerAnswer(cb, {textOf(r, "result"), textOf(r, "message")});
                                    });
}

// --- Reading history ------------------------------------------------------------

void VorlaDiskViewController::recentReadClick() {
    dataList_.clear();
    bool keep = true;
    if (const auto setup = platform::readPlistDictionary(platform::cachePath("setupInfo.plist"))) {
        const auto it = setup->find("ombrelux-default-keephistory");
        if (it != setup->end() && it->second.asString() && *it->second.asString() == "NO")
            keep = false;
    }
    if (keep) {
        // Sorting comes before cutting: the limit then drops the tail of the sorted order, not
        // whatever the store returned last.
        auto sorted = sortArrWithHistoryFileArr(SQLTool::sharedSQLTool().searchHistoryFileModel());
        if (sorted.size() > kHistoryListLimit)
            sorted.resize(kHistoryListLimit);
        dataList_ = std::move(sorted);
    }
    // Sent even when the history is switched off or empty, so that the page clears a list it
    // showed earlier.
    evaluateJavaScript(historyCall(historyJson(dataList_)));
}

// --- Transfer lists ---------------------------------------------------------------

namespace {

// Builds the list for uploads and downloads alike, so both models need the same field names. The
// filter is case-sensitive and looks at fileName before docType is added: a row with fileName
// "report" and docType "pdf" is shown as "report.pdf", matches "port", but does not match "pdf".
template <typename Model>
QByteArray transferListJson(const std::vector<Model>& models, const std::optional<QString>& key) {
    QJsonArray list;
    for (const Model& m : models) {
        const QString name = q(m.fileName);
        if (key && !key->isEmpty() && !name.contains(*key))
            continue;
        QJsonObject entry;
        entry.insert(QStringLiteral("docType"), q(m.docType));
        entry.insert(QStringLiteral("fileId"), q(m.fileId));
        entry.insert(QStringLiteral("fileName"), name + QLatin1Char('.') + q(m.docType));
        entry.insert(QStringLiteral("filePath"), q(m.filePath));
        entry.insert(QStringLiteral("fileSize"), q(m.fileSize));
        entry.insert(QStringLiteral("parentId"), q(m.parentId));
        entry.insert(QStringLiteral("pcode"), q(m.pcode));
        entry.insert(QStringLiteral("status"), q(m.status));
        entry.insert(QStringLiteral("taskId"), q(m.taskId));
        entry.insert(QStringLiteral("transRatio"), q(m.transRatio));
        entry.insert(QStringLiteral("type"), q(m.type));
        entry.insert(QStringLiteral("uploadTime"), q(m.uploadTime));
        list.append(entry);
    }
    QJsonObject out;
    out.insert(QStringLiteral("file_count"), QString::number(models.size()));
    out.insert(QStringLiteral("file_list"), list);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

// Deletes the rows named in a comma-separated list. For each row found, drop removes it from the
// store while the model is still valid, the vector entry is erased, and told reports the id. Ids
// without a row are passed over in silence, so "A,B,A" gives two reports, one for A and one for B.
template <typename Model>
void deleteTasks(std::vector<Model>& models, const QString& taskIds, const std::function<void(const Model&)>& drop,
                 const std::function<void(const QString&)>& told) {
    for (const QString& id : taskIds.split(QLatin1Char(','))) {
        const auto it = std::find_if(models.begin(), models.end(), [&](const Model& m) { return q(m.taskId) == id; });
        if (it == models.end())
            continue;
        drop(*it);
        models.erase(it);
        told(id);
    }
}

}  // namespace

QByteArray VorlaDiskViewController::uploadModelsToJSONStringWithKey(const std::optional<QString>& key) const {
    return transferListJson(uploadModels_, key);
}

QByteArray VorlaDiskViewController::downloadModelsToJSONStringWithKey(const std::optional<QString>& key) const {
    return transferListJson(downloadModels_, key);
}

// The page hears of each deleted task separately. The first text tells the lists apart: "0" for
// uploads here, "1" for downloads below.
void VorlaDiskViewController::deleteMultiUploadList(const QString& taskIds, const QString& cb) {
    deleteTasks<DiskUploadModel>(
        uploadModels_, taskIds, [](const DiskUploadModel& m) { SQLTool::sharedSQLTool().deleteDataWithUploadModel(m); },
        [this, cb](const QString& id) { answer(cb, {QStringLiteral("0"), id}); });
}

void VorlaDiskViewController::deleteMultiDownloadList(const QString& taskIds, const QString& cb) {
    deleteTasks<DiskDownloadModel>(
        downloadModels_, taskIds,
        [](const DiskDownloadModel& m) { SQLTool::sharedSQLTool().deleteDataWithDownloadModel(m); },
        [this, cb](const QString& id) { answer(cb, {QStringLiteral("1"), id}); });
}

// --- Uploads ------------------------------------------------------------------------

DiskUploadModel* VorlaDiskViewController::uploadTask(const QString& taskId) {
    for (DiskUploadModel& m : uploadModels_)
        if (q(m.taskId) == taskId)
            return &m;
    return nullptr;
}

// Writes the row as it stands in memory; a task that has been deleted is not written again.
void VorlaDiskViewController::storeUploadTask(const QString& taskId) {
    if (const DiskUploadModel* task = uploadTask(taskId))
        SQLTool::sharedSQLTool().updateDataWithUploadModel(*task);
}

void VorlaDiskViewController::pushUploads() {
    evaluateJavaScript(transferPush(uploadModelsToJSONStringWithKey(std::nullopt)));
}

// The steps run one inside the other: refresh the user configuration, ask for the capacity, let
// the user choose a file, check it, start. The configuration comes first because the size limit is
// read from the user defaults once a file is chosen.
void VorlaDiskViewController::boxUploadWithParentID(const QString& parentId) {
    QPointer<VorlaDiskViewController> self(this);
    service::AccountTool::getUserConfigWithDone([self, parentId](const QVariantMap&) {
        if (!self)
            return;
        self->getCapacityWithCallBackMethod(QString(), [self, parentId](const QString& usedText, const QString& totalText) {
            if (!self)
                return;
            // Text that is no number converts to 0. Two unusable values therefore compare as 0 <=
            // 0 and are reported as a full disk, before any file dialog opens.
            const double used = usedText.toDouble(), total = totalText.toDouble();
            if (total <= used) {
                self->alert(QString::fromUtf8(kFull));
                return;
            }
            // Shared by the openPanel hook and the built-in dialog, so both are held to the same
            // checks. An empty path means the choice was cancelled.
            auto chosen = [self, parentId, used, total](const QString& path) {
                if (!self || path.isEmpty())
                    return;
                const QFileInfo info(path);
                if (!info.isFile() || !info.isReadable()) {
                    self->alert(QString::fromUtf8(kUnreadable));
                    return;
                }
                service::KLVScopedBookMark::defaultShareBookmark().saveOpenFileToBookmarkWithFilePath(path);
                const double size = double(info.size());
                // The limit is stored encoded and counts megabytes: a decoded "20" allows 20 *
                // 1024 * 1024 = 20971520 bytes. If it is missing or does not decode, the limit is
                // 0; any file with content is then refused and the message names 0 MB.
                const QString limitText = service::DocBase64::textFromBase64String(
                                              q(platform::UserDefaults::standard().string("USER_CONFIG_UPLOAD_MAX_SIZE")))
                                              .value_or(QString());
                const double limit = limitText.toDouble();
                // The capacity is compared in bytes, the unit of QFileInfo::size. With 900 used of
                // 1000, a file of 100 still fits exactly and one of 101 is refused.
                if (used + size > total)
                    self->alert(QString::fromUtf8(kOverCapacity));
                else if (size > limit * 1024.0 * 1024.0)
                    self->alert(QString::fromUtf8(kOverLimit).arg(limitText.isEmpty() ? QStringLiteral("0") : limitText));
                else
                    self->uploadFileWithPath(path, parentId);
            };
            if (self->openPanel) {
                self->openPanel(chosen);
                return;
            }
            auto* dialog = new QFileDialog(self->window(), QString(), QString(),
                                           QStringLiteral("文档 (*.pdf *.PDF *.xdf *.XDF *.xls *.xlsx *.doc *.docx *.ppt *.pptx)"));
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setOption(QFileDialog::ReadOnly);
            dialog->setWindowModality(Qt::WindowModal);
            // open() returns at once, so the dialog has to outlive this lambda; it deletes itself
            // when closed. The tab is the context of the connection, so a choice made after the
            // tab is gone calls nothing.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &QFileDialog::fileSelected, self, chosen);
            dialog->open();
        });
    });
}

void VorlaDiskViewController::uploadFileWithPath(const QString& path, const QString& parentId) {
    // The digest of a large file takes a while: it is worked out off the
    // main thread, with a bar over the tab, and only then is the task made.
    if (!hashProgress_) {
        hashProgress_ = new QProgressBar(this);
        hashProgress_->setRange(0, 100);
        hashProgress_->setTextVisible(false);
        hashProgress_->setGeometry(0, 0, width(), 6);
    }
    // Several files can be hashed at the same time with one bar between them. The count keeps the
    // bar visible until the last digest is done.
    ++hashesRunning_;
    hashProgress_->setValue(0);
    hashProgress_->show();
    hashProgress_->raise();
    QPointer<VorlaDiskViewController> self(this);
    // Called on the worker thread. Widgets may be touched on the main thread only, so the
    // percentage is handed over to the main queue.
    auto report = [self](int percent) {
        platform::mainAsync([self, percent] {
            if (self && self->hashProgress_)
                self->hashProgress_->setValue(percent);
        });
    };
    // The worker gets copies of the path and the folder id and does not touch the controller; self
    // is examined only back on the main thread.
    QThreadPool::globalInstance()->start([self, path, parentId, report] {
        const std::optional<QString> md5 = fileMd5(path, report);
        platform::mainAsync([self, path, parentId, md5] {
            if (!self)
                return;
            if (--self->hashesRunning_ == 0 && self->hashProgress_)
                self->hashProgress_->hide();
            // fileMd5 gives nothing when it cannot produce a digest. The user is told, and as no
            // task exists yet, no failed row is left in the list.
            if (!md5) {
                self->alert(QString::fromUtf8(kUnreadable));
                return;
            }
            self->makeUploadTask(path, parentId, *md5);
        });
    });
}

// Creates the row with status "1" and progress zero, in memory first and then in the store, and
// starts it. The row must be in uploadModels_ before startUploadWithTask, which finds it by id.
void VorlaDiskViewController::makeUploadTask(const QString& path, const QString& parentId, const QString& md5) {
    const QFileInfo info(path);
    DiskUploadModel task;
    // Name and extension are kept apart: "Plan.v2.PDF" gives fileName "Plan.v2" and docType "pdf".
    // The displayed name is put together again from the two, with the extension in lower case.
    task.docType = s(info.suffix().toLower());
    task.fileId = "";
    task.fileName = s(info.completeBaseName());
    task.filePath = s(path);
    task.fileSize = std::to_string(info.size());
    task.parentId = s(parentId);
    task.status = "1";
    task.taskId = s(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    task.type = "0";
    task.transRatio = "0.00";
    task.uploadTime = task.createTime = s(nowText());
    task.md5Id = s(md5.toLower());
    uploadModels_.push_back(task);
    SQLTool::sharedSQLTool().insertDataWithUploadModel(task);
    // A new upload passes false, so after a fast upload the folder it went to is listed, not
    // necessarily the folder last shown.
    startUploadWithTask(q(task.taskId), false);
}

// Starts a failed or interrupted task again from its existing row, with the same id, path and
// digest. The digest is not worked out again, so it is the one taken when the task was made.
void VorlaDiskViewController::boxUpSigReloadWithTaskId(const QString& taskId) {
    DiskUploadModel* task = uploadTask(taskId);
    if (!task)
        return;
    task->status = "1";
    task->transRatio = "0.00";
    task->uploadTime = task->createTime = s(nowText());
    startUploadWithTask(taskId, true);
}

// The common end of failed uploads: status "6" and progress zero, stored and then pushed, so the
// page and the database agree. A task deleted meanwhile needs no mark.
void VorlaDiskViewController::failUpload(const QString& taskId) {
    DiskUploadModel* task = uploadTask(taskId);
    if (!task)
        return;
    task->status = "6";
    task->transRatio = "0.00";
    storeUploadTask(taskId);
    pushUploads();
}

// Takes a task from waiting to either of two ends. After an upload key is obtained, the digest is
// offered to the service; if that succeeds the file counts as uploaded without being sent,
// otherwise the whole file goes into the upload queue.
void VorlaDiskViewController::startUploadWithTask(const QString& taskId, bool reloadCurrentAfterFast) {
    QPointer<VorlaDiskViewController> self(this);
    getUplodeInfoWithDoneBlock([self, taskId, reloadCurrentAfterFast](std::optional<QString> key, std::optional<QString> url) {
        if (!self)
            return;
        const DiskUploadModel* task = self->uploadTask(taskId);
        if (!task)
            return;
        if (!key || !url) {
            // Nothing can be sent without a key.
            self->failUpload(taskId);
            return;
        }
        // The digest check lasts over one or two requests, during which a pointer into
        // uploadModels_ could become invalid, so it works on a copy.
        const DiskUploadModel snapshot = *task;
        self->CheckMD5OrFastUpload(
            true, snapshot, *key, *url, [self, taskId, reloadCurrentAfterFast](bool ok, std::optional<QJsonObject> reply) {
                if (!self)
                    return;
                DiskUploadModel* task = self->uploadTask(taskId);
                if (!task)
                    return;
                const QString parentId = q(task->parentId);
                if (!ok) {
                    // The full upload fetches a key of its own and does not reuse the one spent on
                    // the digest check.
                    self->getUplodeInfoWithDoneBlock([self, taskId, parentId](std::optional<QString> key, std::optional<QString> url) {
                        if (!self)
                            return;
                        if (!key || !url) {
                            self->failUpload(taskId);
                            return;
                        }
                        self->uploadFileWithUploadModel(taskId, *key, *url, parentId);
                    });
                    return;
                }
                // The fast road: the row is complete without a post. p_code must be on the row
                // before insertDocumentWithUploadModel, which reads it from there to enter the
                // file in the folder.
                task->transRatio = "100.00";
                task->status = "5";
                if (reply && reply->contains(QLatin1String("p_code")))
                    task->pcode = s(textOf(*reply, "p_code"));
                self->storeUploadTask(taskId);
                self->pushUploads();
                self->insertDocumentWithUploadModel(
                    taskId, parentId, reply.value_or(QJsonObject()), [self, parentId, reloadCurrentAfterFast](bool) {
                        if (!self)
                            return;
                        // A retry reloads the listing last shown. A new upload lists its own
                        // folder, with the sort and page settings of the current listing. Either
                        // happens whether or not the insert succeeded.
                        if (reloadCurrentAfterFast)
                            self->reloadCurrentListing();
                        else
                            self->displayDocsByParentID(parentId, self->sortType, self->page, self->isSynRemote,
                                                        self->asyncLoadListId, self->methodString);
                    });
            });
    });
}

// Calls done with both values or with neither, so callers have one failure to handle. The key and
// the address are given only if the result is 1, the key is not empty and the address passes
// isHttpAddress. Nothing is called once the controller is gone.
void VorlaDiskViewController::getUplodeInfoWithDoneBlock(
    std::function<void(std::optional<QString>, std::optional<QString>)> done) {
    QVariantMap params{{QStringLiteral("act"), QStringLiteral("get_upload_key")}, {QStringLiteral("token"), token()}};
    QPointer<VorlaDiskViewController> self(this);
    service::HttpTool::getWithURL(
        service::ServiceAddresses::clientApi(), params,
        [self, done](const QByteArray& body) {
            if (!self)
                return;
            const std::optional<QJsonObject> reply = jsonObjectOf(body);
            const QString key = reply ? textOf(*reply, "uploadkey") : QString();
            const QString url = reply ? textOf(*reply, "upload_url") : QString();
            // "result" 1 is success here; the address must be one we may post to.
            if (reply && integerOfListingValue(reply->value(QLatin1String("result"))) == 1 && !key.isEmpty() &&
                isHttpAddress(url))
                done(key, url);
            else
                done(std::nullopt, std::nullopt);
        },
        [self, done](const service::HttpError& error) {
            if (!self)
                return;
            // done goes first: the alert can block in its message box, and by then the task is
            // already marked as failed and pushed.
            done(std::nullopt, std::nullopt);
            self->showRequestError(error);
        });
}

// Asks the service about the file's digest in up to two passes, told apart by the field ce. The
// first pass ("1") asks whether the file is known and by itself does not report success; the
// second ("2") gives the verdict for done.
void VorlaDiskViewController::CheckMD5OrFastUpload(bool first, const DiskUploadModel& task, const QString& key,
                                                   const QString& url,
                                                   std::function<void(bool, std::optional<QJsonObject>)> done) {
    const QVariantMap params{
        {QStringLiteral("uploadkey"), key},
        {QStringLiteral("v"), QStringLiteral("1")},
        {QStringLiteral("md5"), q(task.md5Id).toUpper()},
        {QStringLiteral("uk"), q(kUploadUk.value())},
        {QStringLiteral("ce"), first ? QStringLiteral("1") : QStringLiteral("2")},
        {QStringLiteral("fn"), q(task.filePath)},
        {QStringLiteral("cc"), q(kUploadCc.value())},
        {QStringLiteral("token"), token()},
    };
    QPointer<VorlaDiskViewController> self(this);
    service::HttpTool::postWithURL(
        url, params,
        [self, first, task, key, url, done](const QByteArray& body) {
            if (!self)
                return;
            const std::optional<QJsonObject> reply = jsonObjectOf(body);
            const bool success = reply && isSuccess(*reply);
            if (!first) {
                done(success, reply);
                return;
            }
            // Both conditions are needed: result "0" says the request worked, and type, as the
            // text "1", that the file is there. Any other first answer reports false, and the
            // caller sends the whole file.
            if (success && reply->value(QLatin1String("type")).isString() &&
                reply->value(QLatin1String("type")).toString() == QLatin1String("1")) {
                // The service holds a file with this digest already.
                self->CheckMD5OrFastUpload(false, task, key, url, done);
                return;
            }
            done(false, reply);
        },
        [self, done](const service::HttpError&) {
            // A network error counts as "not known" and shows no alert; the caller goes on to ask
            // for a new key and tries the full upload.
            if (self)
                done(false, std::nullopt);
        });
}

// Puts the post in the queue. The row changes to status "4" already here, even if the job still
// has to wait for a free place.
void VorlaDiskViewController::uploadFileWithUploadModel(const QString& taskId, const QString& key, const QString&,
                                                        const QString& parentId) {
    DiskUploadModel* task = uploadTask(taskId);
    if (!task)
        return;
    task->status = "4";
    // Created on the first upload and then shared by all of them; as a child of the controller it
    // is destroyed with it.
    if (!mgr_) {
        mgr_ = new QNetworkAccessManager(this);
        mgr_->setTransferTimeout(kUploadTimeoutMs);
    }
    auto* job = new UploadJob{taskId, key, parentId, q(task->filePath), q(task->docType)};
    queuedUploads_.push_back(job);
    startQueuedUploads();
}

void VorlaDiskViewController::startQueuedUploads() {
    // Fills the free places in order of arrival: with five jobs waiting and none running, three
    // start and two stay queued. It is called after a job is added and after each one ends.
    while (runningUploads_ < kUploadsAtOnce && !queuedUploads_.empty()) {
        UploadJob* job = queuedUploads_.front();
        queuedUploads_.pop_front();
        // Counted before runUpload, because that takes the place back itself when the file cannot
        // be opened. The job can be deleted right after the call, since runUpload works on its own
        // copy.
        ++runningUploads_;
        runUpload(*job);
        delete job;
    }
}

// Posts one file and returns; the progress and finished handlers share the job copy and keep it
// alive as long as the reply needs it.
void VorlaDiskViewController::runUpload(const UploadJob& jobIn) {
    auto job = std::make_shared<UploadJob>(jobIn);
    auto* file = new QFile(job->filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        // No reply will come to free this place, so it is given back here. The queue is looked at
        // again from the main queue, outside the loop in startQueuedUploads that made this call.
        --runningUploads_;
        failUpload(job->taskId);
        alert(QString::fromUtf8(kUnreadable));
        platform::mainAsync(this, [this] { startQueuedUploads(); });
        return;
    }
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QFileInfo info(job->filePath);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, uploadMimeType(job->docType));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   contentDisposition(info.completeBaseName(), info.fileName()));
    // The file streams from disk as the part's body: a large file never
    // sits in memory whole.
    part.setBodyDevice(file);
    // Ownership forms a chain: the file belongs to the multipart, and the multipart, further down,
    // to the reply. Both must live while the body is being read, and deleting the reply then frees
    // everything.
    file->setParent(multiPart);
    multiPart->append(part);

    QNetworkRequest request(uploadAddress(q(kUploadHost.value()), q(kUploadCc.value()), token(), job->key));
    QNetworkReply* reply = mgr_->post(request, multiPart);
    multiPart->setParent(reply);
    QPointer<VorlaDiskViewController> self(this);
    connect(reply, &QNetworkReply::uploadProgress, this, [self, job](qint64 sent, qint64 total) {
        // Qt reports a total of -1 when the size is unknown and may report 0 at the end; neither
        // allows a percentage.
        if (!self || total <= 0)
            return;
        DiskUploadModel* task = self->uploadTask(job->taskId);
        if (!task)
            return;
        const int percent = uploadPercent(sent, total);
        task->transRatio = std::to_string(percent);
        // Pushes at even percents only, once each; the database is left
        // alone until the status changes.
        if (percent % 2 == 0 && percent != job->lastPushedPercent) {
            job->lastPushedPercent = percent;
            self->pushUploads();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [self, job, reply] {
        // Deferred, because the reply is still sending this signal and finishUpload has yet to
        // read its body.
        reply->deleteLater();
        if (!self)
            return;
        // The place is released before the queue is started again; otherwise the loop would still
        // see it as taken and a waiting job would not move up.
        --self->runningUploads_;
        self->finishUpload(*job, reply);
        self->startQueuedUploads();
    });
}

// Decides the end of a post. A transport error or a status outside 200 to 299 fails with an alert;
// an answer that is no object or whose result is not 0 fails with status "6" alone; otherwise the
// row is completed and the file is entered in its folder.
void VorlaDiskViewController::finishUpload(const UploadJob& job, QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        failUpload(job.taskId);
        // Status 0 means that no HTTP answer arrived, so the network error code is shown. If the
        // server did answer, say with 500, its status tells more than Qt's error code.
        if (reply->error() != QNetworkReply::NoError && status == 0)
            alert(errorText(QString::fromLatin1(service::HttpError::kNetworkDomain), int(reply->error())));
        else
            alert(errorText(QString::fromLatin1(service::HttpError::kHttpDomain), status));
        return;
    }
    const std::optional<QJsonObject> answerObject = jsonObjectOf(reply->readAll());
    // An answer that is no JSON object tells nothing of the file: a failure.
    if (!answerObject || integerOfListingValue(answerObject->contains(QLatin1String("result"))
                                                   ? std::optional(answerObject->value(QLatin1String("result")))
                                                   : std::nullopt) != 0) {
        failUpload(job.taskId);
        return;
    }
    DiskUploadModel* task = uploadTask(job.taskId);
    if (!task)
        return;
    task->transRatio = "100.0";
    task->status = "5";
    // Copied to the row first, since the insert below takes p_code from the row and not from this
    // answer.
    if (answerObject->contains(QLatin1String("p_code")))
        task->pcode = s(textOf(*answerObject, "p_code"));
    storeUploadTask(job.taskId);
    pushUploads();
    QPointer<VorlaDiskViewController> self(this);
    // The listing is reloaded only after the insert has been answered; earlier the new file might
    // not be in it yet.
    insertDocumentWithUploadModel(job.taskId, job.parentId, *answerObject, [self](bool) {
        if (self)
            self->reloadCurrentListing();
    });
}

// Enters an uploaded file in the folder on the service. All values except the folder come from the
// row, and the reply parameter is not used. done is not called if the row is gone or the request
// itself fails; boxRequest then shows the error.
void VorlaDiskViewController::insertDocumentWithUploadModel(const QString& taskId, const QString& parentId,
                                                            const QJsonObject&, std::function<void(bool)> done) {
    const DiskUploadModel* task = uploadTask(taskId);
    if (!task)
        return;
    const Pairs pairs{
        {QStringLiteral("type"), QStringLiteral("2")},
        {QStringLiteral("name"), q(task->fileName) + QLatin1Char('.') + q(task->docType)},
        {QStringLiteral("format"), q(task->docType)},
        {QStringLiteral("parent_id"), parentId},
        {QStringLiteral("p_code"), q(task->pcode)},
        {QStringLiteral("size"), q(task->fileSize)},
    };
    // Sent in the plain form, so a file name containing "&" is not turned down after the file has
    // already been uploaded.
    boxRequest(QStringLiteral("insert"), pairs, false, [this, taskId, done](const QByteArray& body) {
        const std::optional<QJsonObject> reply = jsonObjectOf(body);
        if (reply && isSuccess(*reply)) {
            // The service's time replaces the local one. The row is looked up again, since the
            // user may have deleted it while the request was under way; the file is entered all
            // the same, so done still reports true.
            if (DiskUploadModel* task = uploadTask(taskId)) {
                task->uploadTime = s(textOf(*reply, "time"));
                storeUploadTask(taskId);
            }
            done(true);
            return;
        }
        const QString message = reply ? textOf(*reply, "message") : QString();
        // The message comes before done, so the user reads why the insert failed before the
        // callers reload the listing.
        if (!message.isEmpty())
            alert(message);
        done(false);
    });
}

}  // namespace clouddisk
