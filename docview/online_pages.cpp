// The page files of an online document ("web", "local-xdf"): fetched on
// demand when a page view is made, and all at once under the progress
// overlay before print, save as XDF and find. Every block holds the
// controller weakly; the downloader reports on the main thread.
#include "docview/mu_document_controller.h"
#include "docview/online_page_plan.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "platform/main_queue.h"
#include "platform/property_list.h"
#include "service/operation_queue.h"
#include "service/session_manager_tool.h"
#include "widgets/simple_views.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>

namespace docview {

// The two chains of one fetch of all files. Done only when both ended well;
// the first failure ends the fetch.
struct MuDocumentController::FetchAllState {
    std::function<void()> done;
    std::function<void(const service::HttpError&)> error;
    bool headsDone = false;
    bool pagesDone = false;
    bool ended = false;

    void succeeded(bool heads, bool pages) {
        headsDone = headsDone || heads;
        pagesDone = pagesDone || pages;
        if (ended || !headsDone || !pagesDone)
            return;
        ended = true;
        if (done)
            done();
    }
    void failed(const service::HttpError& e) {
        if (ended)
            return;
        ended = true;
        if (error)
            error(e);
    }
};

namespace {

std::optional<platform::PlistDict> cacheList(const QString& folder, const char* name) {
    return platform::readPlistDictionary(folder.toStdString() + "/" + name);
}

service::HttpError noFileError() { return service::SessionManagerTool::pageOutOfRangeError(); }

// Writes the first page's image once, as the thumbnail of the history grid.
void writeThumbnailOnce(const QString& path, const QImage& image) {
    if (image.isNull() || path.isEmpty() || QFileInfo::exists(path))
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
        file.commit();
}

}  // namespace

void MuDocumentController::reportPageFailure() {
    // A page that stays blank says so, once, until a page file arrives.
    if (pageFailureReported_)
        return;
    pageFailureReported_ = true;
    showAlert(QStringLiteral("页文件下载失败。"));
}

void MuDocumentController::requestPageFiles(int page) {
    if (!session_)
        return;
    // Both lists are read again each time: the folder writer may have
    // completed them since.
    const QString folder = cacheFolder();
    auto source = cacheList(folder, "httpSource.plist");
    auto lengths = cacheList(folder, "length.plist");
    if (!source || !lengths)
        return;
    auto plan = pageFilePlan(*source, &*lengths, folder.toStdString(), page);
    if (!plan)
        return;
    QPointer<MuDocumentController> self(this);
    const QString pageUrl = QString::fromStdString(plan->address);
    const QString fileName = QString::fromStdString(plan->fileName);
    const QString groupFolder = QString::fromStdString(plan->header.folder);
    const qint64 headLength = plan->header.length, pageLength = plan->length;
    session_->downloadWith(
        QString::fromStdString(plan->header.address), QStringLiteral("h.ebt"), groupFolder, page, plan->header.group,
        [self, pageUrl, fileName, groupFolder, page, headLength, pageLength](int) {
            if (self)
                self->downloadPage(pageUrl, fileName, groupFolder, page, headLength, pageLength);
        },
        [self](const service::HttpError&) {
            if (self)
                self->reportPageFailure();
        },
        {}, {});
}

void MuDocumentController::downloadPage(const QString& url, const QString& fileName, const QString& filePath,
                                        int page, qint64, qint64) {
    if (!session_)
        return;
    QPointer<MuDocumentController> self(this);
    session_->downloadWith(
        url, fileName, filePath, page,
        [self](int arrived) {
            if (!self)
                return;
            self->pageFailureReported_ = false;
            self->finishedDownload(arrived);
        },
        [self](const service::HttpError&) {
            if (self)
                self->reportPageFailure();
        },
        {}, {}, {});
}

void MuDocumentController::requestAnnotations(int page) {
    // Asks the service for the document's annotations; the answer is not
    // used here and the view gets no local records.
    if (manager_)
        annotation_file::INIParserTool::klv_sectionsFromPage(page, *manager_, [](const auto*) {});
}

void MuDocumentController::finishedDownload(int page) {
    const PageSize unscaled{layout_.firstPageWidth(), layout_.normalisedHeight(page)};
    const QSizeF size(unscaled.width, unscaled.height);
    const bool animating = settle_.scrollAnimating || settle_.scaleAnimating;
    bool shown = false;
    for (pages::MuPageView* view : pageViews()) {
        if (view->number() != page)
            continue;
        shown = true;
        if (animating) {
            // The settle pass renders it fully; the page-ready block waits.
            view->loadPageWithSize(size);
            requestAnnotations(page);
            return;
        }
        const QRectF frame = DocCanvas::documentFrame(view);
        const LayoutRect placed{frame.x(), frame.y(), frame.width(), frame.height()};
        if (auto part = LayoutModel::visiblePart(visibleArea(), placed))
            view->reSizeImageWithSize(size, QRectF(part->x, part->y, part->width, part->height), layout_.scale);
        requestAnnotations(page);
    }
    if (!shown && page == 0 && historyFileModel_) {
        // The page left the visible range while its files came; it is drawn
        // when it comes back. Page 0 is still drawn off screen once, for the
        // thumbnail of the history grid.
        const QString path = QString::fromStdString(historyFileModel_->fileCachePath) + "/FirstImage.png";
        if (!QFileInfo::exists(path)) {
            const LayoutRect f = layout_.pageFrame(page, canvas()->documentSize().width());
            auto* view = new pages::MuPageView(QRect(0, 0, int(f.width), int(f.height)), docRef_, page, {}, this);
            view->hide();
            QPointer<pages::MuPageView> guard(view);
            view->setBackImage([guard, path](const QImage& image) {
                writeThumbnailOnce(path, image);
                platform::mainAsync([guard] { delete guard.data(); });
            });
            view->setDelegate(this);
            view->loadPageWithSize(size);
        }
    }
    if (!shown)
        requestAnnotations(page);
    if (finishDownload_) {
        auto finish = std::move(finishDownload_);
        finishDownload_ = nullptr;
        finish();
    }
}

// Fetch of all page files ---------------------------------------------------------

void MuDocumentController::showProgressOverlay() {
    if (!progressView_)
        progressView_ = new widgets::KLVProgressView(this);
    progressView_->setGeometry(width() / 2 - 150, height() / 2 - 50, 300, 100);
    progressView_->setProgress(0);
    progressView_->show();
    progressView_->raise();
}

void MuDocumentController::removeProgressOverlay() {
    if (progressView_)
        progressView_->hide();
}

void MuDocumentController::fetchAllPageFiles(std::function<void()> done,
                                             std::function<void(const service::HttpError&)> error) {
    showProgressOverlay();
    QPointer<MuDocumentController> self(this);
    auto state = std::make_shared<FetchAllState>();
    state->done = [self, done = std::move(done)] {
        if (!self)
            return;
        self->removeProgressOverlay();
        if (done)
            done();
    };
    state->error = [self, error = std::move(error)](const service::HttpError& e) {
        if (!self)
            return;
        self->removeProgressOverlay();
        if (error)
            error(e);
    };
    if (pageCount() == 0) {
        state->succeeded(true, true);
        return;
    }
    headChain(0, state);
    pageChain(0, state);
}

void MuDocumentController::downLoadHead(int group) { headChain(group, nullptr); }

void MuDocumentController::downloadPage(int page, std::function<void()> done,
                                        std::function<void(const service::HttpError&)> error) {
    auto state = std::make_shared<FetchAllState>();
    state->headsDone = true;  // this chain alone
    state->done = std::move(done);
    state->error = std::move(error);
    pageChain(page, state);
}

void MuDocumentController::headChain(int group, std::shared_ptr<FetchAllState> state) {
    if (!session_ || (state && state->ended))
        return;
    const QString folder = cacheFolder();
    auto source = cacheList(folder, "httpSource.plist");
    auto lengths = cacheList(folder, "length.plist");
    if (!source || group >= groupCount(*source)) {
        if (state && source)
            state->succeeded(true, false);
        else if (state)
            state->failed(noFileError());
        return;
    }
    auto plan = groupHeaderPlan(*source, lengths ? &*lengths : nullptr, folder.toStdString(), group);
    if (!plan) {
        if (state)
            state->failed(noFileError());
        return;
    }
    QPointer<MuDocumentController> self(this);
    session_->downloadWith(
        QString::fromStdString(plan->address), QStringLiteral("h.ebt"), QString::fromStdString(plan->folder), -1,
        group,
        [self, group, state](int) {
            if (!self)
                return;
            // On from a fresh turn of the event loop: cached headers answer
            // inside the call, and a long chain must not grow the stack.
            QMetaObject::invokeMethod(
                self.data(), [self, group, state] { self->headChain(group + 1, state); }, Qt::QueuedConnection);
        },
        [state](const service::HttpError& e) {
            if (state)
                state->failed(e);
        },
        {}, {});
}

void MuDocumentController::pageChain(int page, std::shared_ptr<FetchAllState> state) {
    const int N = pageCount();
    if (page >= N || !session_ || state->ended)
        return;
    const QString folder = cacheFolder();
    auto source = cacheList(folder, "httpSource.plist");
    auto lengths = cacheList(folder, "length.plist");
    auto plan = source ? pageFilePlan(*source, lengths ? &*lengths : nullptr, folder.toStdString(), page)
                       : std::nullopt;
    if (!plan) {
        state->failed(noFileError());
        return;
    }
    QPointer<MuDocumentController> self(this);
    session_->downloadWith(
        QString::fromStdString(plan->address), QString::fromStdString(plan->fileName),
        QString::fromStdString(plan->header.folder), page,
        [self, page, N, state](int) {
            if (!self)
                return;
            const float fraction = N == 1 ? 1.0f : float(page) / float(N - 1);
            if (self->progressView_)
                self->progressView_->setProgress(fraction);
            if (fraction == 1.0f)
                state->succeeded(false, true);
            QMetaObject::invokeMethod(
                self.data(), [self, page, state] { self->pageChain(page + 1, state); }, Qt::QueuedConnection);
        },
        [state](const service::HttpError& e) { state->failed(e); }, {}, {}, {});
}

}  // namespace docview
