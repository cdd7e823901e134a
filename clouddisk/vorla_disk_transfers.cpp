// The cloud-disk tab's downloads, the opening of cloud files, the older
// transfer-list commands and the picker panel: the controller's side of
// them, over the download road, the opening rules and the panel.

#include "clouddisk/disk_downloads.h"
#include "clouddisk/vorla_disk_setup_controller.h"
#include "clouddisk/disk_opener.h"
#include "clouddisk/page_script.h"
#include "clouddisk/transfer_tasks.h"
#include "clouddisk/vorla_disk_copy_view.h"
#include "clouddisk/vorla_disk_view_controller.h"
#include "service/store/sql_tool.h"

#include <QPointer>

namespace clouddisk {

using service::store::DiskDownloadModel;
using service::store::DiskUploadModel;
using service::store::SQLTool;

namespace {

// The download of a file that opens only once it is here, and the notice
// saying so, shown after the folder sheet when one is up.
void downloadThenTell(VorlaDiskViewController* tab, const OpenDecision& d) {
    // The download is requested before the notice is arranged, because afterSheet can only wait
    // for a folder sheet that this request has already brought up.
    tab->boxSigDownloadWithPcode(d.pcode, d.fileName);
    // The notice may run after the user has dealt with the sheet, so it holds a QPointer and does
    // nothing if the tab has gone by then.
    QPointer<VorlaDiskViewController> self(tab);
    auto notice = [self] {
        if (self)
            showDiskNotice(self->window(), QString::fromUtf8(kDownloadingNotice));
    };
    // Without a downloads object, as before setUpTransfers has run, there is no sheet to wait for
    // and the notice appears at once.
    if (tab->downloads())
        tab->downloads()->afterSheet(notice);
    else
        notice();
}

}  // namespace

// Expects uploadModels_ and downloadModels_ to be loaded already, which is why runSetUp calls it
// last. Rows that were in progress are marked and written back first, so the downloads object and
// the page start from settled states.
void VorlaDiskViewController::setUpTransfers() {
    // A task left "1" or "4" by a client that closed meanwhile runs no more.
    for (std::size_t i : markInterruptedUploads(uploadModels_))
        SQLTool::sharedSQLTool().updateDataWithUploadModel(uploadModels_[i]);
    for (std::size_t i : markInterruptedDownloads(downloadModels_))
        SQLTool::sharedSQLTool().updateDataWithDownloadModel(downloadModels_[i]);

    // The hooks and the panel callback can be called long after this method returns, so each one
    // checks this QPointer before touching the tab.
    QPointer<VorlaDiskViewController> self(this);
    DiskDownloads::Hooks hooks;
    hooks.alert = [self](const QString& text) {
        if (self)
            self->alert(text);
    };
    // Sends the whole download list, unfiltered, so the page replaces its list instead of patching
    // single rows.
    hooks.push = [self] {
        if (self)
            self->evaluateJavaScript(transferPush(self->downloadModelsToJSONStringWithKey(std::nullopt)));
    };
    hooks.currentParentID = [self] { return self ? self->currentParentID : QStringLiteral("0"); };
    hooks.window = [self]() -> QWidget* { return self ? self->window() : nullptr; };
    downloads_ = new DiskDownloads(downloadModels_, std::move(hooks), this);

    vorlaDiskCopyView_ = new VorlaDiskCopyView(this);
    // Commands from the picker page enter through the same MacCall as those of the disk page, so
    // both share one dispatcher.
    vorlaDiskCopyView_->macCall = [self](const QJsonArray& command) {
        if (self)
            self->MacCall(command);
    };
    setPickerPanel(vorlaDiskCopyView_);
}

// --- Downloads and opening ----------------------------------------------------------

void VorlaDiskViewController::boxSigDownloadWithPcode(const QString& pcode, const QString& fileName) {
    if (downloads_)
        downloads_->boxSigDownloadWithPcode(pcode, fileName);
}

void VorlaDiskViewController::showDownloadFolderSheet() {
    if (downloads_)
        downloads_->boxSetting();
}

// decideOpenByPcode only chooses; the switch acts. The two bool arguments tell it whether the
// opener callbacks are set, and the calls below do not test them again, so a decision to open must
// respect those flags.
void VorlaDiskViewController::openFileByPcode(const QString& pcode, const QString& fileName, const QString&) {
    const OpenDecision d =
        decideOpenByPcode(uploadModels_, downloadModels_, pcode, fileName, bool(openLocalFile), bool(openOnlineFile));
    switch (d.kind) {
    case OpenDecision::Nothing: break;
    case OpenDecision::OpenLocal: openLocalFile(d.path); break;
    case OpenDecision::OpenOnline: openOnlineFile(d.pcode); break;
    case OpenDecision::Download: downloadThenTell(this, d); break;
    case OpenDecision::Unsupported: showDiskNotice(window(), QString::fromUtf8(kUnsupportedNotice)); break;
    }
}

// Works like openFileByPcode, but starts from a row of the transfer lists, found by its task id. A
// decision of Nothing matches no branch and ends quietly.
void VorlaDiskViewController::openLoaclFileWithTaskId(const QString& taskId) {
    const OpenDecision d =
        decideOpenTask(uploadModels_, downloadModels_, taskId, bool(openLocalFile), bool(openOnlineFile));
    if (d.kind == OpenDecision::OpenLocal)
        openLocalFile(d.path);
    else if (d.kind == OpenDecision::Download)
        downloadThenTell(this, d);
    else if (d.kind == OpenDecision::OpenOnline)
        openOnlineFile(d.pcode);
    else if (d.kind == OpenDecision::Unsupported)
        showDiskNotice(window(), QString::fromUtf8(kUnsupportedNotice));
}

// An id without a path to reveal gives no value, and the command then does nothing.
void VorlaDiskViewController::openLoaclFileDirWithTaskId(const QString& taskId) {
    if (const std::optional<QString> path = revealPathOfTask(uploadModels_, downloadModels_, taskId))
        revealInFileManager(*path);
}

// --- The older transfer-list commands -------------------------------------------------

void VorlaDiskViewController::searchUploadListWithKeyword(const QString& keyword) {
    // The reply goes to a fixed page function, since this older command carries no callback name.
    answer(QStringLiteral("init_box_upload_list"),
           {QString::fromUtf8(uploadSearchJson(uploadModels_, keyword)), QStringLiteral("0")});
}

// The database row is deleted while the model still exists, then the vector entry is erased; the
// other order would leave the index pointing at a different row or past the end.
void VorlaDiskViewController::boxSigUploadDeleteWithMd5Id(const QString& md5Id) {
    if (const auto i = uploadIndexWithMd5Id(uploadModels_, md5Id)) {
        SQLTool::sharedSQLTool().deleteDataWithUploadModel(uploadModels_[*i]);
        uploadModels_.erase(uploadModels_.begin() + std::ptrdiff_t(*i));
    }
}

void VorlaDiskViewController::boxSigUploadDeleteWithMd5Ids(const QString& list) {
    for (const QString& md5Id : md5IdsOfList(list))
        boxSigUploadDeleteWithMd5Id(md5Id);
}

void VorlaDiskViewController::boxSigDownloadDeleteWithMId(const QString& mId, const QString& md5Id) {
    if (const auto i = downloadIndexWithIds(downloadModels_, mId, md5Id)) {
        SQLTool::sharedSQLTool().deleteDataWithDownloadModel(downloadModels_[*i]);
        downloadModels_.erase(downloadModels_.begin() + std::ptrdiff_t(*i));
    }
}

// The list yields pairs with the md5 id first, while the callee takes mId first, so the two are
// swapped here on purpose.
void VorlaDiskViewController::boxSigDownloadDeleteWithMIds(const QString& list) {
    for (const auto& [md5Id, mId] : downloadIdsOfList(list))
        boxSigDownloadDeleteWithMId(mId, md5Id);
}

}  // namespace clouddisk
