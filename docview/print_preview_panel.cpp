/*
 * Lets the user choose paper and orientation on the caller's printer and previews one sheet at a
 * time. The two boxes write straight into that shared QPrinter; each change counts the sheets
 * again, brings the sheet number back into range and drops the cached drawing. The sheet widget
 * has no layout of its own: it takes the paper's shape from the panel and, when its image is
 * missing or the wrong size, asks the panel to draw the current sheet at the needed pixel size.
 * Nothing is printed here; the dialog only ends as accepted.
 */
#include "docview/print_preview_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace docview {

namespace {

// Offered when the printer names no sizes of its own (a file, no print
// system).
constexpr QPageSize::PageSizeId kCommonSizes[] = {
    QPageSize::A3, QPageSize::A4,     QPageSize::A5,        QPageSize::B4,      QPageSize::B5,
    QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
};

// The sheet is drawn this many times larger than shown and then reduced
// with averaging: the page image has four pixels a point, and reducing it
// in one step would drop most of the strokes of small text.
constexpr int kOversample = 2;

const QColor kBackground(0xe4, 0xe4, 0xe4);
const QColor kSheetEdge(0xa8, 0xa8, 0xa8);
const QColor kShadow(0, 0, 0, 40);
// Leaves a margin for the outline and the shadow, which is shifted by 3. A view 32 wide or less
// would have no room left and draws no sheet.
constexpr int kSheetInset = 16;

}  // namespace

// PrintSheetView ------------------------------------------------------------------

PrintSheetView::PrintSheetView(PrintPreviewPanel* panel) : QWidget(panel), panel_(panel) {
    setMinimumSize(220, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect PrintSheetView::sheetRect() const {
    const QSizeF paper = panel_->sheetSize();
    const QRect room = rect().adjusted(kSheetInset, kSheetInset, -kSheetInset, -kSheetInset);
    if (paper.isEmpty() || room.isEmpty())
        return QRect();
    // In a 360 × 440 view the room is 328 × 408. A4 at 595 × 842 points fills the height and gets
    // 408 × 595 / 842 = 288 across, so it sits at x = 16 + (328 - 288) / 2 = 36. Rounding down
    // keeps it inside the room, and the minimum of 1 keeps a very narrow paper from vanishing.
    const QSizeF fitted = paper.scaled(QSizeF(room.size()), Qt::KeepAspectRatio);
    const QSize size(std::max(1, int(std::floor(fitted.width()))), std::max(1, int(std::floor(fitted.height()))));
    return QRect(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2,
                 size.width(), size.height());
}

void PrintSheetView::invalidate() {
    // A null image is what makes paintEvent draw the sheet again. update() only schedules that, so
    // several changes before the next paint cost one drawing.
    drawn_ = QImage();
    update();
}

void PrintSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QRect sheet = sheetRect();
    if (sheet.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Counted in device pixels, so the comparison below catches a move to a screen of another
    // density as well as a resize: at a ratio of 1.5 a 288 × 408 sheet needs 432 × 612.
    const QSize pixels(int(std::ceil(sheet.width() * ratio)), int(std::ceil(sheet.height() * ratio)));
    if (drawn_.isNull() || drawn_.size() != pixels) {
        drawn_ = panel_->sheetImage(panel_->currentSheet(), pixels);
        drawn_.setDevicePixelRatio(ratio);
    }
    painter.fillRect(sheet.translated(3, 3), kShadow);
    painter.drawImage(QRectF(sheet), drawn_);
    painter.setPen(kSheetEdge);
    // Puts the centre of the line half a unit outside the sheet, so the edge frames the page
    // image.
    painter.drawRect(QRectF(sheet).adjusted(-0.5, -0.5, 0.5, 0.5));
}

// PrintPreviewPanel ---------------------------------------------------------------

PrintPreviewPanel::PrintPreviewPanel(QPrinter& printer, std::shared_ptr<pages::MuDocRef> docRef,
                                     DestinationBlock chooseDestination, QWidget* parent)
    : QDialog(parent),
      printer_(printer),
      printView_(std::move(docRef)),
      chooseDestination_(std::move(chooseDestination)),
      paperSizeBox_(new QComboBox(this)),
      orientationBox_(new QComboBox(this)),
      sheetView_(new PrintSheetView(this)),
      previousButton_(new QToolButton(this)),
      nextButton_(new QToolButton(this)),
      pageLabel_(new QLabel(this)),
      cancelButton_(new QPushButton(QStringLiteral("取消"), this)),
      printButton_(new QPushButton(QStringLiteral("打印…"), this)) {
    setWindowTitle(QStringLiteral("打印"));

    fillPaperSizes();
    orientationBox_->addItem(QStringLiteral("纵向"), int(QPageLayout::Portrait));
    orientationBox_->addItem(QStringLiteral("横向"), int(QPageLayout::Landscape));
    // The indexes follow the order of the two addItem calls above.
    orientationBox_->setCurrentIndex(printer_.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);

    previousButton_->setArrowType(Qt::LeftArrow);
    nextButton_->setArrowType(Qt::RightArrow);
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageLabel_->setMinimumWidth(120);

    auto* pageRow = new QHBoxLayout;
    pageRow->addStretch();
    pageRow->addWidget(previousButton_);
    pageRow->addWidget(pageLabel_);
    pageRow->addWidget(nextButton_);
    pageRow->addStretch();
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(sheetView_, 1);
    previewColumn->addLayout(pageRow);

    auto* options = new QFormLayout;
    options->addRow(QStringLiteral("纸张大小："), paperSizeBox_);
    options->addRow(QStringLiteral("方向："), orientationBox_);
    auto* optionsColumn = new QVBoxLayout;
    optionsColumn->addLayout(options);
    optionsColumn->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(previewColumn, 1);
    body->addLayout(optionsColumn);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(printButton_);
    printButton_->setDefault(true);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(body, 1);
    whole->addLayout(buttons);

    // Connected only after the boxes are filled and preset, so that setting them up neither writes
    // to the printer nor measures the document. The layoutChanged() call at the end does the first
    // measuring, once.
    connect(paperSizeBox_, &QComboBox::currentIndexChanged, this, &PrintPreviewPanel::paperSizeChosen);
    connect(orientationBox_, &QComboBox::currentIndexChanged, this, &PrintPreviewPanel::orientationChosen);
    connect(previousButton_, &QToolButton::clicked, this, [this] { showSheet(sheet_ - 1); });
    connect(nextButton_, &QToolButton::clicked, this, [this] { showSheet(sheet_ + 1); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton_, &QPushButton::clicked, this, &PrintPreviewPanel::print);

    layoutChanged();
}

void PrintPreviewPanel::fillPaperSizes() {
    for (const QPageSize& size : QPrinterInfo(printer_).supportedPageSizes())
        if (size.isValid())
            paperSizes_.push_back(size);
    if (paperSizes_.empty())
        for (QPageSize::PageSizeId id : kCommonSizes)
            paperSizes_.emplace_back(id);
    const QPageSize current = printer_.pageLayout().pageSize();
    auto chosen = std::find_if(paperSizes_.begin(), paperSizes_.end(),
                               [&](const QPageSize& size) { return size.isEquivalentTo(current); });
    // A paper the printer is set to but does not list goes in front, so the box shows the size
    // really in force. The insertion invalidates `chosen`, which is why it is set again.
    if (chosen == paperSizes_.end() && current.isValid()) {
        paperSizes_.insert(paperSizes_.begin(), current);
        chosen = paperSizes_.begin();
    }
    // Row i of the box stands for paperSizes_[i]; paperSizeChosen relies on the two keeping the
    // same order.
    for (const QPageSize& size : paperSizes_)
        paperSizeBox_->addItem(size.name());
    if (chosen != paperSizes_.end())
        paperSizeBox_->setCurrentIndex(int(chosen - paperSizes_.begin()));
}

void PrintPreviewPanel::paperSizeChosen(int index) {
    // A combo box reports -1 when nothing is selected.
    if (index < 0 || index >= int(paperSizes_.size()))
        return;
    printer_.setPageSize(paperSizes_[std::size_t(index)]);
    layoutChanged();
}

void PrintPreviewPanel::orientationChosen(int index) {
    if (index < 0)
        return;
    printer_.setPageOrientation(QPageLayout::Orientation(orientationBox_->itemData(index).toInt()));
    layoutChanged();
}

void PrintPreviewPanel::layoutChanged() {
    // Measures the sheet the way printing will (full page, the printable
    // area in the printer's pixels).
    pageCount_ = printView_.knowsPageRange(printer_);
    // Turning the paper or changing its size can alter the count: sheet 9 of 9 becomes 6 when only
    // 6 remain. The initial 0 becomes 1 at the first layout, and no sheets at all gives 0. This
    // comes before the two calls below because both depend on the new number.
    sheet_ = pageCount_ > 0 ? std::clamp(sheet_, 1, pageCount_) : 0;
    updatePageControls();
    sheetView_->invalidate();
}

void PrintPreviewPanel::showSheet(int sheet) {
    // The arrow buttons pass sheet_ - 1 and sheet_ + 1 unchecked; clamping makes a step past
    // either end equal to the current sheet, and the drawing is then kept.
    const int shown = pageCount_ > 0 ? std::clamp(sheet, 1, pageCount_) : 0;
    if (shown == sheet_)
        return;
    sheet_ = shown;
    updatePageControls();
    sheetView_->invalidate();
}

void PrintPreviewPanel::updatePageControls() {
    previousButton_->setEnabled(sheet_ > 1);
    // With no sheets both numbers are 0, so both arrows are off.
    nextButton_->setEnabled(sheet_ < pageCount_);
    pageLabel_->setText(pageCount_ > 0 ? QStringLiteral("第 %1 页，共 %2 页").arg(sheet_).arg(pageCount_)
                                       : QStringLiteral("没有可打印的页"));
    printButton_->setEnabled(pageCount_ > 0);
}

QSizeF PrintPreviewPanel::sheetSize() const { return printer_.pageLayout().fullRectPoints().size(); }

QImage PrintPreviewPanel::sheetImage(int sheet, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (size.isEmpty() || sheet < 1 || sheet > pageCount_)
        return image;
    // The sheet is drawn in the printer's own pixels and the painter maps them onto the image. A4
    // at 600 dpi is about 4960 wide; for a preview 288 wide the large image has 576, a scale of
    // about 0.116.
    const QRectF paper = printer_.pageLayout().fullRectPixels(printer_.resolution());
    if (paper.isEmpty())
        return image;
    QImage large(size * kOversample, QImage::Format_RGB32);
    large.fill(Qt::white);
    {
        // The inner block ends the painter before `large` is read for the reduction.
        QPainter painter(&large);
        painter.scale(large.width() / paper.width(), large.height() / paper.height());
        painter.translate(-paper.topLeft());
        // A failed page returns the untouched white image, dropping whatever was already drawn
        // into `large`.
        if (!printView_.drawSheet(painter, sheet))
            return image;
    }
    return large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void PrintPreviewPanel::print() {
    if (pageCount_ <= 0)
        return;
    // Where the job goes; declining it comes back to the panel.
    if (chooseDestination_ && !chooseDestination_(printer_, this))
        return;
    // Reached when a destination was chosen, or when the caller gave no block to ask with.
    accept();
}

}  // namespace docview
