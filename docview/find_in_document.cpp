// Find in a document: the find bar's commands and the page-by-page search on
// the MuPDF queue. A search stops at the first page with hits, brings it up
// and shows its hits; next and previous continue from there. There is no
// wrap-around.
#include "docview/klv_search_view.h"
#include "docview/mu_document_controller.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_search.h"
#include "platform/main_queue.h"
#include "service/http_tool.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"

#include <QApplication>

#include <atomic>
#include <cstdio>

namespace docview {

// Shared by every search started since the last change of text or close;
// those set it, so the searches stop between pages (and MuPDF inside one,
// through the cookie) and report nothing.
struct MuDocumentController::FindRun {
    std::atomic<bool> cancelled{false};
    fz_cookie cookie{};
};

namespace {

struct FindResult {
    int page = -1;  // -1: no page has hits
    int count = 0;
    std::vector<fz_rect> boxes;
};

// The search loop; runs on the MuPDF queue. Pages whose search fails count
// as pages without hits.
bool runFind(fz_document* doc, int start, int direction, int count, const std::string& needle,
             MuDocumentController::FindRun& run, FindResult& result);

}  // namespace

KLVSearchView* MuDocumentController::searchView() {
    if (!searchView_) {
        searchView_ = new KLVSearchView(this);
        searchView_->hide();
        QPointer<MuDocumentController> self(this);
        searchView_->setSearchPrevButtonClick([self] {
            if (self)
                self->searchPrevWithToolView(nullptr);
        });
        searchView_->setSearchNextButtonClick([self] {
            if (self)
                self->searchNextWithToolView(nullptr);
        });
        searchView_->setSearchCloseButtonClick([self] {
            if (self)
                self->hiddenSearchView();
        });
        // Only the user's typing searches: the close button's clearing of
        // the text does not.
        connect(searchView_->searchTextField(), &QLineEdit::textEdited, this,
                [this] { controlTextDidChange(); });
        placeSearchView();
        setSearchViewButtonEnabled(false);
    }
    return searchView_;
}

void MuDocumentController::placeSearchView() {
    if (!searchView_)
        return;
    const int top = toolView_ && toolView_->isVisible() ? MuToolView::kHeight : 0;
    searchView_->setGeometry(width() - 40 - KLVSearchView::kWidth, top, KLVSearchView::kWidth,
                             KLVSearchView::kHeight);
    searchView_->raise();
}

void MuDocumentController::searchWithToolView(MuToolView*) {
    searchView()->show();
    placeSearchView();
}

void MuDocumentController::findClick() {
    // Whatever editor has the keyboard (the note editor's text) gives it up.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    searchWithToolView(nullptr);
    searchView()->searchTextField()->setFocus();
}

void MuDocumentController::searchPrevWithToolView(MuToolView*) {
    if (allDownload_)
        searchInDirection(-1);
}

void MuDocumentController::searchNextWithToolView(MuToolView*) {
    if (allDownload_)
        searchInDirection(+1);
}

void MuDocumentController::hiddenSearchView() {
    KLVSearchView* bar = searchView();
    bar->searchTextField()->clearFocus();
    bar->searchTextField()->setText(QString());
    bar->hide();
    cancelSearches();
    resetSearch();
}

void MuDocumentController::cancelSearches() {
    if (findRun_) {
        findRun_->cancelled = true;
        findRun_->cookie.abort = 1;
    }
    findRun_.reset();
}

void MuDocumentController::controlTextDidChange() {
    cancelSearches();
    if (allDownload_) {
        resetSearch();
        searchInDirection(+1);
        return;
    }
    // One fetch of all files at a time; when it ends it searches the text
    // as it is then.
    if (findFetching_)
        return;
    findFetching_ = true;
    QPointer<MuDocumentController> self(this);
    fetchAllPageFiles(
        [self] {
            if (!self)
                return;
            self->findFetching_ = false;
            self->allDownload_ = true;
            self->resetSearch();
            self->searchInDirection(+1);
        },
        [self](const service::HttpError& e) {
            if (!self)
                return;
            // Nothing is searched; the next change of the text fetches again
            // (files already here answer at once).
            self->findFetching_ = false;
            self->showAlert(describeError(e));
        });
}

void MuDocumentController::searchInDirection(int direction) {
    KLVSearchView* bar = searchView();
    // The field keeps the keyboard: every typed letter starts a search, and
    // taking the focus away here would send the rest of a word to the page.
    const int n = pageCount();
    // Hits shown (and kept through the search's own scroll, which may make
    // a neighbour current): go on from their page; none: from the current
    // page itself.
    const int start = searchPage_ >= 0 ? searchPage_ + direction : current_;
    if (start < 0 || start >= n || !docRef_)
        return;
    platform::SerialQueue* queue = pages::mupdfQueue();
    if (!queue)
        return;
    if (!findRun_)
        findRun_ = std::make_shared<FindRun>();
    std::shared_ptr<FindRun> run = findRun_;
    std::shared_ptr<pages::MuDocRef> document = docRef_;
    std::string needle = bar->searchTextField()->text().toUtf8().toStdString();
    QPointer<MuDocumentController> self(this);
    queue->async([self, run, document, start, direction, n, needle = std::move(needle)] {
        auto result = std::make_shared<FindResult>();
        if (!runFind(document->doc(), start, direction, n, needle, *run, *result))
            return;  // cancelled: a newer text or the close button took over
        platform::mainAsync([self, run, result] {
            if (!self || run->cancelled)
                return;
            if (result->page < 0) {
                std::printf("no search results found\n");
                std::fflush(stdout);
                self->setSearchViewButtonEnabled(false);
                return;
            }
            self->showSearchResults(result->count, result->page, result->boxes);
            self->setSearchViewButtonEnabled(true);
        });
    });
}

void MuDocumentController::showSearchResults(int count, int page, const std::vector<fz_rect>& boxes) {
    std::printf("search found match on page %d\n", page);
    std::fflush(stdout);
    searchPage_ = page;
    QPointer<MuDocumentController> self(this);
    auto show = [self, count, page, boxes] {
        if (!self)
            return;
        for (pages::MuPageView* view : self->pageViews()) {
            if (view->number() == page)
                view->showSearchResults(count, boxes);
            else
                view->clearSearchResults();
        }
    };
    // The scroll to the page may make its neighbour current (two columns, a
    // last page that cannot reach the top); that is not the user leaving
    // the hits.
    searchScrolling_ = true;
    loadNewPage(page, show);
    searchScrolling_ = false;
}

void MuDocumentController::setSearchViewButtonEnabled(bool enabled) {
    KLVSearchView* bar = searchView();
    const bool on = enabled && !bar->searchTextField()->text().isEmpty();
    struct {
        widgets::KLVButton* button;
        const char* name;
    } const buttons[] = {{bar->searchPrevButton(), "prev"}, {bar->searchNextButton(), "next"}};
    for (const auto& b : buttons) {
        const QString normal = QStringLiteral("icon_search_%1_%2.png").arg(QLatin1String(b.name), on ? "normal" : "disable");
        const QString hover = QStringLiteral("icon_search_%1_%2.png").arg(QLatin1String(b.name), on ? "select" : "disable");
        b.button->setNormalImage(widgets::imageNamed(normal));
        b.button->setHoverImage(widgets::imageNamed(hover));
        b.button->setEnabled(on);
    }
}

void MuDocumentController::clearFindResults() {
    for (pages::MuPageView* view : pageViews())
        view->clearSearchResults();
    setSearchViewButtonEnabled(false);
}

namespace {

bool runFind(fz_document* doc, int start, int direction, int count, const std::string& needle,
             MuDocumentController::FindRun& run, FindResult& result) {
    for (int p = start; p >= 0 && p < count; p += direction) {
        if (run.cancelled)
            return false;
        int hits = 0;
        try {
            bool failed = false;
            hits = pages::search_page_hits(doc, p, needle.c_str(), &run.cookie, &failed);
            if (failed)
                hits = 0;
        } catch (...) {
            hits = 0;
        }
        if (run.cancelled)
            return false;
        if (hits > 0) {
            // The hit-box table belongs to the next search as soon as this
            // task ends: copy it now.
            result.page = p;
            result.count = std::min(hits, pages::kMaxSearchHits);
            result.boxes.reserve(result.count);
            for (int i = 0; i < result.count; ++i)
                result.boxes.push_back(pages::search_hit_box(i));
            return true;
        }
    }
    return true;
}

}  // namespace

}  // namespace docview
