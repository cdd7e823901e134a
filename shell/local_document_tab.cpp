/*
 * Chooses who makes a document tab and supplies the built-in one, a scrolling column of rendered
 * pages. loadView() opens the file and measures its pages, layoutPages() gives each a label at the
 * current scale_, and drawVisiblePages() renders those in view. Scrolling and zooming lead back to
 * the drawing step. MuPDF work runs on mupdfQueue(), and the caller waits for it.
 */
#include "shell/local_document_tab.h"

#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_render.h"
#include "engine/pages/pixmap_image.h"
#include "engine/pages/screen_scale.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QVBoxLayout>

#include <mutex>

namespace shell {
namespace {

std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}

// Callers must hold factoryMutex() while they use the reference.
DocumentTabFactory& installedFactory() {
    static DocumentTabFactory factory;
    return factory;
}

constexpr double kPageGap = 10;

}  // namespace

// An empty factory brings the built-in LocalDocumentTab back.
void setDocumentTabFactory(DocumentTabFactory factory) {
    std::lock_guard lock(factoryMutex());
    installedFactory() = std::move(factory);
}

std::unique_ptr<DocumentTab> makeDocumentTab(const DocumentRequest& request, DocumentTab::BackBlock back) {
    DocumentTabFactory factory;
    {
        // Copies the factory under the lock and calls it outside, so a factory may itself call
        // setDocumentTabFactory() without a deadlock.
        std::lock_guard lock(factoryMutex());
        factory = installedFactory();
    }
    if (factory)
        return factory(request, std::move(back));
    return std::make_unique<LocalDocumentTab>(request, std::move(back));
}

LocalDocumentTab::LocalDocumentTab(DocumentRequest request, BackBlock back)
    : request_(std::move(request)), back_(std::move(back)) {
    scroll_ = new QScrollArea;
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Mid);
    column_ = new QWidget;
    scroll_->setWidget(column_);
    // scroll_ is the context object, so the connection ends when it is deleted.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, scroll_, [this] { drawVisiblePages(); });
}

LocalDocumentTab::~LocalDocumentTab() {
    // Takes column_ and the page labels along as its children.
    delete scroll_;
}

QString LocalDocumentTab::filePath() const {
    return request_.kind == QLatin1String("web") ? QString() : request_.argument;
}

std::optional<QString> LocalDocumentTab::p_code() const {
    if (request_.kind == QLatin1String("web"))
        return request_.argument;
    // An unpacked container's folder is named by its document code.
    if (request_.kind == QLatin1String("local-xdf"))
        return QFileInfo(request_.argument).fileName();
    return std::nullopt;
}

void LocalDocumentTab::loadView() {
    if (loaded_)
        return;
    // Set before the work, so a file that failed to open is not tried again.
    loaded_ = true;
    if (request_.kind != QLatin1String("local"))
        return;
    doc_ = pages::MuDocRef::create(QFile::encodeName(request_.argument).toStdString());
    if (!doc_)
        return;
    std::vector<std::pair<double, double>> sizes;
    // The lambda may capture locals by reference because sync() returns only once it has run.
    pages::mupdfQueue()->sync([&] {
        fz_document* doc = doc_->doc();
        const int count = pages::countDocumentPages(doc);
        for (int i = 0; i < count; ++i) {
            pages::PageRenderState state;
            if (pages::ensurePageLoaded(doc, i, state))
                sizes.emplace_back(state.pageWidth, state.pageHeight);
            else
                sizes.emplace_back(612.0, 792.0);
            pages::dropPageRenderState(state);
        }
    });
    for (const auto& [w, h] : sizes) {
        Page page;
        page.width = w;
        page.height = h;
        page.label = new QLabel(column_);
        page.label->setStyleSheet(QStringLiteral("background: white;"));
        pages_.push_back(page);
    }
    layoutPages();
    // Reached only when the document has opened; a failed load does not call back.
    if (back_)
        back_(request_.name, QFileInfo(request_.argument).suffix());
}

// Centres each page on the widest. At scale 1, a page 612 wide beside one 792 wide starts at x 10
// + 90 = 100, and the column is 812 wide.
void LocalDocumentTab::layoutPages() {
    double y = kPageGap;
    double widest = 0;
    for (const Page& p : pages_)
        widest = std::max(widest, p.width * scale_);
    for (Page& p : pages_) {
        const double w = p.width * scale_, h = p.height * scale_;
        p.label->setGeometry(int(kPageGap + (widest - w) / 2), int(y), int(w), int(h));
        y += h + kPageGap;
    }
    column_->resize(int(widest + 2 * kPageGap), int(y));
    drawVisiblePages();
}

void LocalDocumentTab::drawVisiblePages() {
    if (!doc_)
        return;
    const int top = scroll_->verticalScrollBar()->value();
    const int bottom = top + scroll_->viewport()->height();
    const float pixels = pages::screenScale();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        const QRect g = p.label->geometry();
        // Skips pages out of view and those already drawn at this scale. After a zoom, other pages
        // keep their old picture, stretched to the label, until they scroll into view.
        if (g.bottom() < top || g.top() > bottom || p.drawnScale == scale_)
            continue;
        fz_pixmap* pix = nullptr;
        const double w = p.width, h = p.height;
        // Zoom times device pixels: 1.25 on a screen of scale 2 renders at 2.5.
        const float scale = float(scale_) * pixels;
        pages::mupdfQueue()->sync([&] {
            pages::PageRenderState state;
            if (pages::ensureDisplaylists(doc_->doc(), int(i), state))
                pix = pages::renderPagePixmap(state, w, h, {0, 0, w, h}, scale);
            pages::dropPageRenderState(state);
        });
        QImage image = pages::image_from_pixmap(pix);
        // drawnScale stays as it was, so a failed page is tried again at the next call.
        if (image.isNull())
            continue;
        // Makes Qt count the extra pixels as sharpness, not as size.
        image.setDevicePixelRatio(pixels);
        p.label->setPixmap(QPixmap::fromImage(image));
        p.label->setScaledContents(true);
        p.drawnScale = scale_;
    }
}

void LocalDocumentTab::resetupFrame(const QRectF& rect) {
    (void)rect;
    drawVisiblePages();
}

void LocalDocumentTab::zoomIn() {
    // The exact comparison works because min() sets the limit itself; the same goes for 0.25 in
    // zoomOut().
    if (scale_ == 16)
        return;
    scale_ = std::min(16.0, scale_ * 1.25);
    layoutPages();
}

void LocalDocumentTab::zoomOut() {
    if (scale_ == 0.25)
        return;
    // Undoes one zoomIn() step: 1.25 * 0.8 gives 1 again.
    scale_ = std::max(0.25, double(float(scale_ * 0.8)));
    layoutPages();
}

void LocalDocumentTab::gotoPage(int page) {
    if (pages_.empty())
        return;
    // Pages count from 0; in a document of five, 99 leads to index 4. Moving the scroll bar then
    // draws the pages through its signal.
    page = std::clamp(page, 0, int(pages_.size()) - 1);
    scroll_->verticalScrollBar()->setValue(pages_[size_t(page)].label->y() - int(kPageGap));
}

}  // namespace shell
