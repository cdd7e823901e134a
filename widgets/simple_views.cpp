/*
 * Hand-built widgets that lay out and paint themselves without Qt layouts: resize handlers call
 * the same positioning code as the constructors, and painting fills the background directly. The
 * progress view keeps its value only in the bar, and the loading cover drives a timer-based
 * spinner child whose timer state also decides whether it paints. Cursor choice on the canvas is
 * pulled through a callback on show or on request, so a tool change has no effect until the owner
 * asks for it.
 */
#include "widgets/simple_views.h"

#include "widgets/image_names.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace widgets {

// ---- BaseView

BaseView::BaseView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt hands button-less moves to the nearest tracking
    // ancestor instead of this view.
    setMouseTracking(true);
    // Stops propagation even for a mouse event that ends up ignored, which the accepting handlers
    // below would not cover alone.
    setAttribute(Qt::WA_NoMousePropagation);
}

void BaseView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void BaseView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void BaseView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
void BaseView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
void BaseView::wheelEvent(QWheelEvent* event) {
    event->accept();
}
void BaseView::contextMenuEvent(QContextMenuEvent* event) {
    // A right press makes a context-menu request of its own, which would
    // travel to the parent when ignored.
    event->accept();
}
void BaseView::enterEvent(QEnterEvent*) {}
void BaseView::leaveEvent(QEvent*) {}

// ---- KLVProgressView

namespace {
constexpr int kInset = 20;
constexpr int kBarHeight = 40;
}  // namespace

KLVProgressView::KLVProgressView(QWidget* parent)
    : QWidget(parent), messageLB_(new QLabel(this)), progressIndicator_(new QProgressBar(this)) {
    QFont f = messageLB_->font();
    f.setPixelSize(16);
    messageLB_->setFont(f);
    messageLB_->setText(QStringLiteral("正在缓存，请稍后。。。"));
    // Must follow the font and the text, since the size hint depends on both. The size is then
    // frozen: a longer text set later would not widen the label.
    messageLB_->setFixedSize(messageLB_->sizeHint());
    // The bar counts in thousandths of the fraction done.
    progressIndicator_->setRange(0, 1000);
    progressIndicator_->setValue(0);
    progressIndicator_->setTextVisible(false);
    layoutSubviews();
}

void KLVProgressView::setProgress(double fraction) {
    // NaN would pass through the clamp and make the rounding meaningless. Infinities also become
    // 0, so positive infinity shows an empty bar, not a full one.
    if (!std::isfinite(fraction))
        fraction = 0;
    // Out-of-range values clamp to the ends. 0.4567 is stored as 457, so progress() then returns
    // 0.457 rather than the exact input.
    progressIndicator_->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
}

double KLVProgressView::progress() const {
    return progressIndicator_->value() / 1000.0;
}

void KLVProgressView::layoutSubviews() {
    messageLB_->move((width() - messageLB_->width()) / 2, kInset);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A label 20 high covers
    // rows 20 to 39, and the bar starts at 40 + 20 = 60.
    progressIndicator_->setGeometry(kInset, messageLB_->geometry().bottom() + 1 + kInset,
                                    std::max(0, width() - 2 * kInset), kBarHeight);
}

void KLVProgressView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3));
}

void KLVProgressView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

// ---- KLVSpinner

namespace {
constexpr int kSpinnerSide = 40;
constexpr int kSpokes = 12;
}  // namespace

KLVSpinner::KLVSpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSpinnerSide, kSpinnerSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KLVSpinner::start() {
    // A repeated start leaves the running timer alone, because restarting it would delay the next
    // step.
    if (!timer_.isActive())
        timer_.start(80, this);
}

void KLVSpinner::stop() {
    timer_.stop();
    // The timer is already inactive here, so this repaint draws nothing and removes the last
    // spokes.
    update();
}

void KLVSpinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId())
        return QWidget::timerEvent(event);
    // Wraps at the spoke count, so one turn takes 12 steps of 80 ms, about 0.96 s.
    step_ = (step_ + 1) % kSpokes;
    update();
}

void KLVSpinner::paintEvent(QPaintEvent*) {
    if (!timer_.isActive())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The newest spoke darkest, the older ones fading behind it.
        const int age = (step_ - i + kSpokes) % kSpokes;
        QColor c(Qt::darkGray);
        // Opacity runs from 1 at age 0 to about 0.22 at age 11. With step_ 2, spoke 11 has age (2
        // - 11 + 12) % 12 = 3 and an opacity of about 0.79.
        c.setAlphaF(1.0f - float(age) / kSpokes * 0.85f);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        // Saving and restoring keeps each rotation measured from the top; otherwise the 30-degree
        // steps would add up from spoke to spoke.
        p.save();
        p.rotate(i * 360.0 / kSpokes);
        p.drawLine(QPointF(0, -9), QPointF(0, -17));
        p.restore();
    }
}

// ---- KLVProgressIndicator

KLVProgressIndicator::KLVProgressIndicator(QWidget* parent) : QWidget(parent), indicator_(new KLVSpinner(this)) {
    indicator_->move((width() - indicator_->width()) / 2, (height() - indicator_->height()) / 2);
}

void KLVProgressIndicator::startLoading() {
    indicator_->start();
}

// Detaching ends the parent's ownership, so deleteLater() is what frees the view. Deletion waits
// for the event loop, which lets a caller finish using the view in the current call.
void KLVProgressIndicator::stopLoading() {
    indicator_->stop();
    hide();
    setParent(nullptr);
    deleteLater();
}

void KLVProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

void KLVProgressIndicator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    indicator_->move((width() - indicator_->width()) / 2, (height() - indicator_->height()) / 2);
}

// ---- MuBackView

MuBackView::MuBackView(QWidget* parent) : QWidget(parent) {}

void MuBackView::resetCursorRects() {
    // The callback is tested first because calling an empty std::function throws. Equality, not a
    // bit test, means a mask of 3 gets the arrow.
    if (currentTool && currentTool() == kPenTool) {
        const QImage pen = imageNamed(QStringLiteral("note_pen.png"));
        if (!pen.isNull()) {
            const QPoint hotSpot = cursor().hotSpot();
            setCursor(QCursor(QPixmap::fromImage(pen), hotSpot.x(), hotSpot.y()));
            return;
        }
    }
    // Also reached when the pen image cannot be loaded. Setting the arrow explicitly keeps the
    // view from inheriting its parent's cursor.
    setCursor(Qt::ArrowCursor);
}

void MuBackView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    resetCursorRects();
}

}  // namespace widgets
