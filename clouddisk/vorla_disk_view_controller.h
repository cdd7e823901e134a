#pragma once
// The cloud-disk tab: the bundled disk page in a web view, and the client
// side of everything the page asks for (box API requests, uploads, the
// transfer lists, the reading history). The page draws; the controller owns
// the network, the user's files and the database. Main thread only.
//
// The page's commands come over the script bridge of service/web, and only
// while the main frame shows the bundled disk page: a page that was
// navigated elsewhere neither sends commands nor learns the token.
// Answers go back as calls of the page function the command named, queued
// to the main thread and run after the command has returned.

#include "clouddisk/disk_commands.h"
#include "clouddisk/disk_listing.h"
#include "service/store/records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;

namespace service {
struct HttpError;
}
namespace service::web {
class FailView;
class WkwebView;
}

namespace clouddisk {

class DiskDownloads;
class VorlaDiskCopyView;

// The copy and move picker over the disk page. The controller hands it the
// picker page's address and title, runs the answers meant for the picker
// in it, and hides it again; how it looks and hosts its page is its own.
class DiskPickerPanel {
public:
    virtual ~DiskPickerPanel() = default;
    virtual void loadPicker(const QUrl& pageUrl, const QString& title) = 0;
    // Shows the panel, then runs the script in the picker page.
    virtual void runInPicker(const QString& script) = 0;
    virtual void hidePicker() = 0;
};

class VorlaDiskViewController : public QWidget {
    Q_OBJECT
public:
    explicit VorlaDiskViewController(QWidget* parent = nullptr);
    ~VorlaDiskViewController() override;

    // --- Set by the shell ---------------------------------------------------
    bool FirstPage = false;  // not read by the disk tab
    std::function<void(const QString& address)> webclick;
    std::function<void(const QString& word)> clickBlock;
    std::function<void(const QString& path)> openLocalFile;
    std::function<void(const QString& pcode)> openOnlineFile;

    // Path of the disk page ("…/VorlaDisk.bundle/default.html"); loads it
    // when the page view exists already.
    void loadWithUrlStr(const QString& path);
    const QString& urlstr() const { return urlstr_; }
    // Builds the page view and the data once; the first show does it too.
    void viewDidLoad();

    // --- The page link ------------------------------------------------------
    void MacCall(const QJsonArray& a);
    // The older entry: its first three values.
    void CppCallEx(const QJsonValue& first, const QJsonValue& second, const QJsonValue& third);
    // An informational message box, modal for the application.
    void alert(const QString& text);
    void setBaseParams();
    // Queued answers to the disk page and to the picker page.
    void evaluateJavaScript(const QString& script);
    void evaluateCopyJavaScript(const QString& script);
    void copyString(const QString& text);
    void saveCurrentParentID(const QString& parentId);
    void copyWithIdList(const QString& idList, const QString& isCopy);
    // The bundled page a main-frame address must show for commands to pass.
    bool isOwnPage(const QUrl& url) const;

    // --- Box API ------------------------------------------------------------
    void displayDocsByParentID(const QString& parentId, const QString& sortType, const QString& page,
                               const QString& isSynRemote, const QString& asyncLoadListId,
                               const QString& methodString);
    // Reload of the current listing with the six current parameters.
    void reloadCurrentListing();
    void getCapacityWithCallBackMethod(const QString& cb,
                                       std::function<void(const QString& used, const QString& total)> done);
    void createFolderForRemoteWithFolderName(const QString& name, const QString& parentId, const QString& cb);
    void renameFileForRemoteWithFileName(const QString& name, const QString& fileId, const QString& cb);
    void getFloderListByParentID(const QString& parentId, const QString& cb);
    void deleteFileByIDs(const QString& ids, const QString& cb);
    void deleteRecycleFileWithFileIdString(const QString& ids, const QString& cb);
    void recoverFileWithFileIdString(const QString& ids, const QString& cb);
    void clearRecycleWithMethodString(const QString& cb);
    void displayBuyDocWithPage(const QString& page, const QString& cb);
    void recycleWithSortType(const QString& sortType, const QString& cb);
    void searchListWithSearchKey(const QString& keyword, const QString& cb);
    void copyFileOptionWithIsCopyString(const QString& isCopy, const QString& targetId, const QString& originIds,
                                        const QString& cb);

    // --- Listing and history -----------------------------------------------
    const DiskAllModel& allModel() const { return allModel_; }
    void recentReadClick();

    // --- Uploads ------------------------------------------------------------
    void boxUploadWithParentID(const QString& parentId);
    void uploadFileWithPath(const QString& path, const QString& parentId);
    void boxUpSigReloadWithTaskId(const QString& taskId);
    void getUplodeInfoWithDoneBlock(std::function<void(std::optional<QString> key, std::optional<QString> url)> done);

    // --- Transfer lists -----------------------------------------------------
    const std::vector<service::store::DiskUploadModel>& uploadModels() const { return uploadModels_; }
    const std::vector<service::store::DiskDownloadModel>& downloadModels() const { return downloadModels_; }
    QByteArray uploadModelsToJSONStringWithKey(const std::optional<QString>& key) const;
    QByteArray downloadModelsToJSONStringWithKey(const std::optional<QString>& key) const;
    void deleteMultiUploadList(const QString& taskIds, const QString& cb);
    void deleteMultiDownloadList(const QString& taskIds, const QString& cb);
    // The older page's list forms: a search that ignores letter case
    // (answered to "init_box_upload_list"), and deletions by digest ("md5_x"
    // pieces) and by (mId, md5Id) ("md5_mId" pieces). None answers.
    void searchUploadListWithKeyword(const QString& keyword);
    void boxSigUploadDeleteWithMd5Id(const QString& md5Id);
    void boxSigUploadDeleteWithMd5Ids(const QString& list);
    void boxSigDownloadDeleteWithMId(const QString& mId, const QString& md5Id);
    void boxSigDownloadDeleteWithMIds(const QString& list);

    // --- Downloads and opening cloud files -----------------------------------
    // The download road: the folder sheet, the document API's address, the
    // task and the transfer. "boxDownload" gives the code and the name.
    void boxSigDownloadWithPcode(const QString& pcode, const QString& fileName);
    // "boxSetting": the download-folder sheet.
    void showDownloadFolderSheet();
    void openFileByPcode(const QString& pcode, const QString& fileName, const QString& isOpenOnline);
    void openLoaclFileWithTaskId(const QString& taskId);
    void openLoaclFileDirWithTaskId(const QString& taskId);
    DiskDownloads* downloads() const { return downloads_; }
    VorlaDiskCopyView* vorlaDiskCopyView() const { return vorlaDiskCopyView_; }

    // --- Current listing parameters ------------------------------------------
    QString currentParentID, sortType, page, isSynRemote, asyncLoadListId, methodString;

    // --- Seams ----------------------------------------------------------------
    void setPickerPanel(DiskPickerPanel* panel) { picker_ = panel; }
    // Chooses the file to upload; gets "" for a cancelled choice. Unset: a
    // window-modal file dialog.
    std::function<void(std::function<void(const QString& path)> chosen)> openPanel;
    // The message box behind alert() (tests record instead). Unset: the box.
    static void setAlertHandler(std::function<void(const QString& text)> handler);

    service::web::WkwebView* webView() const { return webView_; }
    service::web::FailView* failView() const { return failView_; }
    bool failViewShown() const;
    // Shown while a file's MD5 is worked out.
    QProgressBar* hashProgress() const { return hashProgress_; }

signals:
    // Every script run in a page, as it runs (toPicker: the picker page).
    void scriptSent(const QString& script, bool toPicker);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page view, then the data from the database.
    void runSetUp();
    void buildPageView();
    // The download road, the picker panel, and tasks a closed client left
    // looking as if they still ran; once, after the lists are read.
    void setUpTransfers();
    void perform(const DiskCommand& command);
    void answer(const QString& cb, const QStringList& texts);
    void pickerAnswer(const QString& cb, const QStringList& texts);
    void showRequestError(const service::HttpError& error);

    // Box API plumbing: the encoded and the plain form, the reply as codec
    // text or as a JSON object.
    void boxRequest(const QString& act, const QList<QPair<QString, QString>>& pairs, bool encoded,
                    std::function<void(const QByteArray& body)> reply);
    void messageOperation(const QString& act, const QList<QPair<QString, QString>>& pairs, bool encoded,
                          std::function<void(const QJsonObject& reply)> success);
    void codecOperation(const QString& act, const QList<QPair<QString, QString>>& pairs, bool encoded,
                        std::function<void(const QString& text)> success);

    // Upload road.
    struct UploadJob;
    service::store::DiskUploadModel* uploadTask(const QString& taskId);
    void storeUploadTask(const QString& taskId);
    void pushUploads();
    void startUploadWithTask(const QString& taskId, bool reloadCurrentAfterFast);
    void CheckMD5OrFastUpload(bool first, const service::store::DiskUploadModel& task, const QString& key,
                              const QString& url, std::function<void(bool ok, std::optional<QJsonObject>)> done);
    void uploadFileWithUploadModel(const QString& taskId, const QString& key, const QString& url,
                                   const QString& parentId);
    void startQueuedUploads();
    void runUpload(const UploadJob& job);
    void finishUpload(const UploadJob& job, QNetworkReply* reply);
    void failUpload(const QString& taskId);
    void insertDocumentWithUploadModel(const QString& taskId, const QString& parentId, const QJsonObject& reply,
                                       std::function<void(bool ok)> done);
    void makeUploadTask(const QString& path, const QString& parentId, const QString& md5);

    QString urlstr_;
    bool bool_viewdidLoad_ = false;
    service::web::WkwebView* webView_ = nullptr;
    service::web::FailView* failView_ = nullptr;
    QProgressBar* hashProgress_ = nullptr;
    DiskPickerPanel* picker_ = nullptr;
    DiskDownloads* downloads_ = nullptr;          // child of this
    VorlaDiskCopyView* vorlaDiskCopyView_ = nullptr;  // child of this

    std::vector<service::store::HistoryFileModel> dataList_;
    DiskAllModel allModel_;
    std::vector<service::store::DiskUploadModel> uploadModels_;
    std::vector<service::store::DiskDownloadModel> downloadModels_;

    QNetworkAccessManager* mgr_ = nullptr;
    std::deque<UploadJob*> queuedUploads_;
    int runningUploads_ = 0;
    int hashesRunning_ = 0;
};

}  // namespace clouddisk
