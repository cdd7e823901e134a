/*
 * Lays out the find bar from child widgets at fixed positions and paints its background, border
 * and fallback icons in code. Construction registers the icons first, then creates the field, the
 * divider and the buttons. A click travels from a button through a pointer to member to a click
 * method, which runs the function set by the owner. No search state is kept here.
 */
#include "docview/klv_search_view.h"

#include "docview/mu_tool_view.h"

#include "widgets/hex_color.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"

#include <QPainter>
#include <QPainterPath>

#include <mutex>

namespace docview {

namespace {

using Drawing = void (*)(QPainter&);

// Drawings in a 28 × 28 pixel box (the 14-point button at scale 2).
void drawPrev(QPainter& p) {
    // y grows downwards, so the tip at y = 10 lies above the ends at y = 18 and the arrow points
    // up; drawNext mirrors it about y = 14.
    QPainterPath path;
    path.moveTo(6, 18);
    path.lineTo(14, 10);
    path.lineTo(22, 18);
    p.drawPath(path);
}
void drawNext(QPainter& p) {
    QPainterPath path;
    path.moveTo(6, 10);
    path.lineTo(14, 18);
    path.lineTo(22, 10);
    p.drawPath(path);
}
void drawClose(QPainter& p) {
    p.drawLine(7, 7, 21, 21);
    p.drawLine(21, 7, 7, 21);
}


}  // namespace

void ensureSearchImages() {
    static std::once_flag once;
    // Every new bar calls this, but the images are registered by name for the whole process, so
    // the work is done once.
    std::call_once(once, [] {
        const QColor normal(0x55, 0x55, 0x55), select(0x1e, 0x7c, 0xe6), disable(0xcc, 0xcc, 0xcc);
        const struct {
            const char* name;
            Drawing draw;
            QColor colour;
        } images[] = {
            {"icon_search_prev_normal.png", drawPrev, normal},   {"icon_search_prev_select.png", drawPrev, select},
            {"icon_search_prev_disable.png", drawPrev, disable}, {"icon_search_next_normal.png", drawNext, normal},
            {"icon_search_next_select.png", drawNext, select},   {"icon_search_next_disable.png", drawNext, disable},
            {"icon_search_close_normal.png", drawClose, normal},
        };
        for (const auto& e : images) {
            const QString name = QLatin1String(e.name);
            // A name that already has an image keeps it; the drawing is just the fallback.
            if (widgets::imageNamed(name).isNull())
                widgets::registerImage(name, drawnImage(e.draw, e.colour, 28, 28));
        }
    });
}

KLVSearchView::KLVSearchView(QWidget* parent) : QWidget(parent) { setupUI(); }

void KLVSearchView::setupUI() {
    // Must come before the buttons, which are created with these image names.
    ensureSearchImages();
    setAttribute(Qt::WA_StyledBackground, false);
    searchTextField_ = new QLineEdit(this);
    searchTextField_->setGeometry(10, 10, 220, 20);
    searchTextField_->setFrame(false);
    searchTextField_->setAttribute(Qt::WA_MacShowFocusRect, false);

    const QRect field = searchTextField_->geometry();
    splitLine_ = new QWidget(this);
    // 242.5 in points: the divider's left edge falls half way into a pixel;
    // at whole pixels it starts at 242.
    splitLine_->setGeometry(field.x() + field.width() + 12, 10, 1, 20);
    // A plain QWidget paints its Window colour only with this set; without it the divider would
    // not show.
    splitLine_->setAutoFillBackground(true);
    QPalette palette = splitLine_->palette();
    palette.setColor(QPalette::Window, widgets::colorWithHexString("#cccccc"));
    splitLine_->setPalette(palette);

    // 242.5 + 1 + 15 = 258.5: the buttons stand at 258.5, 287.5 and 316.5.
    searchPrevButton_ = buttonWithFrame(QRect(258, 13, 14, 14), "icon_search_prev_normal.png",
                                        "icon_search_prev_select.png", &KLVSearchView::searchPrevButtonClick);
    searchNextButton_ = buttonWithFrame(QRect(287, 13, 14, 14), "icon_search_next_normal.png",
                                        "icon_search_next_select.png", &KLVSearchView::searchNextButtonClick);
    // One image serves both states, as the table above has no select drawing for close. The button
    // ends at 316 + 14 = 330, 20 short of the bar's right edge.
    searchCloseButton_ = buttonWithFrame(QRect(316, 13, 14, 14), "icon_search_close_normal.png",
                                         "icon_search_close_normal.png", &KLVSearchView::searchCloseButtonClick);
}

widgets::KLVButton* KLVSearchView::buttonWithFrame(const QRect& frame, const QString& normalImage,
                                                   const QString& selectedImage, void (KLVSearchView::*action)()) {
    auto* button = widgets::KLVButton::buttonWithFrame(frame, normalImage, selectedImage, this);
    button->setAction([this, action] { (this->*action)(); });
    return button;
}

void KLVSearchView::searchPrevButtonClick() {
    // Calling an empty std::function throws, so a click with no block set is ignored.
    if (searchPrevButtonClick_)
        searchPrevButtonClick_();
}
void KLVSearchView::searchNextButtonClick() {
    if (searchNextButtonClick_)
        searchNextButtonClick_();
}
void KLVSearchView::searchCloseButtonClick() {
    if (searchCloseButtonClick_)
        searchCloseButtonClick_();
}

void KLVSearchView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(widgets::colorWithHexString("#cccccc"), 1));
    // The pen is centred on its path, so the half offset fills whole pixels: at width 350 the
    // outline runs from 0.5 to 349.5.
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

}  // namespace docview
