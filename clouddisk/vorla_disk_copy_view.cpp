/*
 * Shows the picker page in a centred box of fixed size, on a backdrop that follows the size of its
 * parent. loadPicker sets the title, remembers the page's address and brings the panel up;
 * runInPicker then sends scripts to that page. Commands travel the other way, from the web page's
 * macCall through a check of the address to this view's macCall. The check needs pickerUrl_, so
 * nothing gets through before the first load.
 */
#include "clouddisk/vorla_disk_copy_view.h"

#include "service/web/web_page.h"
#include "widgets/hex_color.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWebEngineSettings>

namespace clouddisk {
namespace {

constexpr int kBoxWidth = 666;
constexpr int kBoxHeight = 440;
constexpr int kBoxRadius = 5;
// The title takes 5 to 25 from the top of the box; the page starts at 30 and gets the remaining
// 410.
constexpr int kTitleTop = 5, kTitleInset = 15, kTitleHeight = 20;
constexpr int kPageTop = 30;

// The rounded box; it swallows the pointer too, so a click between the
// title and the page reaches nothing beneath.
class RoundedBox : public widgets::BaseView {
public:
    using widgets::BaseView::BaseView;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kBoxRadius, kBoxRadius);
        p.fillPath(path, widgets::colorWithHexString(QStringLiteral("#F9F9F9")));
    }
};

// Canonical paths resolve links and "..", and a query or fragment plays no part. A missing file
// has an empty canonical path, so two missing files do not count as the same page.
bool samePage(const QUrl& a, const QUrl& b) {
    if (!a.isLocalFile() || !b.isLocalFile())
        return false;
    const QString left = QFileInfo(a.toLocalFile()).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b.toLocalFile()).canonicalFilePath();
}

}  // namespace

VorlaDiskCopyView::VorlaDiskCopyView(QWidget* parent) : widgets::BaseView(parent) {
    // The backdrop lets the tab show through, so Qt must paint what lies beneath first; declared
    // opaque, it would be drawn over its own earlier paint.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    backView_ = new RoundedBox(this);
    backView_->resize(kBoxWidth, kBoxHeight);

    titleTextField_ = new QLabel(backView_);
    QFont font = titleTextField_->font();
    font.setPointSize(16);
    titleTextField_->setFont(font);
    titleTextField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleTextField_->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = titleTextField_->palette();
    palette.setColor(QPalette::WindowText, widgets::colorWithHexString(QStringLiteral("#666666")));
    titleTextField_->setPalette(palette);
    titleTextField_->setGeometry(kTitleInset, kTitleTop, kBoxWidth - 2 * kTitleInset, kTitleHeight);

    wkWebCopyView_ = new service::web::WkwebView(backView_);
    QWebEngineSettings* settings = wkWebCopyView_->settings();
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // The picker page reads the bundle's other files beside it.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    wkWebCopyView_->setZoomFactor(1.0);
    wkWebCopyView_->setGeometry(0, kPageTop, kBoxWidth, kBoxHeight - kPageTop);

    service::web::WebPage* page = wkWebCopyView_->webPage();
    // The handler is stored in the page itself, so it holds a QPointer, which turns null once the
    // page is gone.
    QPointer<service::web::WebPage> pagePtr(page);
    page->macCall = [this, pagePtr](const QJsonValue& body) {
        // Only the picker page that was loaded may send commands.
        if (pagePtr && !pickerUrl_.isEmpty() && samePage(pagePtr->url(), pickerUrl_) && body.isArray() && macCall)
            macCall(body.toArray());
    };

    if (parent) {
        // A child hears nothing of its parent's resizing by itself; eventFilter picks it up from
        // here.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    layoutBox();
    // Hidden explicitly, or the panel would appear together with its parent.
    hide();
}

void VorlaDiskCopyView::loadRequest(const QUrl& url) {
    // Set before loading, so that commands the page sends while it loads already pass the address
    // check.
    pickerUrl_ = url;
    wkWebCopyView_->load(url);
}

void VorlaDiskCopyView::loadPicker(const QUrl& pageUrl, const QString& title) {
    setTitle(title);
    loadRequest(pageUrl);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    layoutBox();
    show();
    raise();
}

void VorlaDiskCopyView::runInPicker(const QString& script) {
    // Also brings back a panel that was hidden. The script runs asynchronously and its result is
    // dropped.
    show();
    raise();
    wkWebCopyView_->page()->runJavaScript(script);
}

void VorlaDiskCopyView::hidePicker() {
    // The page stays loaded and pickerUrl_ stays set, so a script still finds the page afterwards.
    hide();
}

void VorlaDiskCopyView::setTitle(const QString& title) {
    title_ = title;
    showElidedTitle();
}

void VorlaDiskCopyView::showElidedTitle() {
    const QFontMetrics metrics(titleTextField_->font());
    // title_ keeps the full text for the tooltip. The label's width is fixed by the constructor,
    // so resizing the panel needs no new cut.
    titleTextField_->setText(metrics.elidedText(title_, Qt::ElideRight, titleTextField_->width()));
    titleTextField_->setToolTip(title_);
}

void VorlaDiskCopyView::layoutBox() {
    // A panel of 1000 × 700 puts the box at (167, 130). In a narrower one the offset turns
    // negative and both sides are cut alike.
    backView_->move((width() - kBoxWidth) / 2, (height() - kBoxHeight) / 2);
}

void VorlaDiskCopyView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), widgets::colorWithHexString(QStringLiteral("#000000"), 0.5));
}

void VorlaDiskCopyView::resizeEvent(QResizeEvent* event) {
    widgets::BaseView::resizeEvent(event);
    layoutBox();
}

bool VorlaDiskCopyView::eventFilter(QObject* watched, QEvent* event) {
    // The panel keeps filling the tab as the tab is resized.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutBox();  // a hidden widget hears of its new size only when shown
    }
    // The event is passed on rather than consumed, so the parent still handles its own resize.
    return widgets::BaseView::eventFilter(watched, event);
}

}  // namespace clouddisk
