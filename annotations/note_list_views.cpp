/*
 * Builds small annotation widgets in code and passes their clicks on through callbacks. The record
 * list sets itself up entirely in its constructor: loadView makes and places the children, then
 * viewDidLoad wires them, after which setDataList can fill the table and a selection change is
 * copied into selectCellIndex_. The list and the line-width row run one layout routine both at
 * construction and on resize, so the two cannot drift apart. The row's and the colour item's
 * callbacks start empty and are tested before they are called.
 */
#include "annotations/note_list_views.h"

#include "annotations/filled_view.h"
#include "annotations/label.h"
#include "engine/pages/stroke_button.h"
#include "widgets/hex_color.h"
#include "widgets/image_helpers.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"
#include "widgets/simple_views.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace annotations {
namespace {

// The rows place their children at fixed coordinates that assume this height: the 40-high icon
// place sits at y 10 and the 20-high close button at y 20, both centred in 60. Change them
// together.
constexpr int kRowHeight = 60;
// The 20-high close button is put at y 10, which centres it in this height.
constexpr int kHeaderHeight = 40;


// The close button of lists: not a toggle, image only on a clear ground,
// "icon_close.png" with "icon_close_highlight.png" under the pointer.
widgets::KLVTabCloseButton* listCloseButton(const QRect& frame, QWidget* parent) {
    auto* b = new widgets::KLVTabCloseButton(parent);
    b->setGeometry(frame);
    b->setCanSelected(false);
    b->setTitle(QString());
    b->setImagePosition(widgets::KLVButton::ImagePosition::ImageAbove);
    b->setImageScaling(widgets::KLVButton::ImageScaling::ProportionallyUpOrDown);
    // The eight setters share one signature, so a list of member pointers can clear the text and
    // ground colours of the normal, hover, highlight and selected states in one loop.
    for (auto setColor : {&widgets::KLVButton::setNormalColor, &widgets::KLVButton::setHoverColor,
                          &widgets::KLVButton::setHighlightColor, &widgets::KLVButton::setSelectedColor,
                          &widgets::KLVButton::setBackgroundNormalColor, &widgets::KLVButton::setBackgroundHoverColor,
                          &widgets::KLVButton::setBackgroundHighlightColor,
                          &widgets::KLVButton::setBackgroundSelectedColor})
        (b->*setColor)(Qt::transparent);
    b->setNormalImage(widgets::imageNamed(QStringLiteral("icon_close.png")));
    const QImage highlight = widgets::imageNamed(QStringLiteral("icon_close_highlight.png"));
    b->setHighlightImage(highlight);
    b->setHoverImage(highlight);
    b->setFont(systemFont(10));
    // Comes after the images, colours and font, so that the refresh for the current state has all
    // of them to work with.
    b->updateButtonApperaceWithState(b->buttonState());
    return b;
}

}  // namespace

// ---- NoteListViewController

NoteListViewController::NoteListViewController(QWidget* parent) : QWidget(parent) {
    loadView();
}

// The order matters: layoutSubviews uses the header, the button and the table without null checks,
// and viewDidLoad connects to the last two, so all three must exist before either call.
void NoteListViewController::loadView() {
    viewWillLoad_ = true;
    // What an interface file would hold: the header bar with its close
    // button, and the table under it.
    collecLabel_ = new FilledView(QColor(0xEE, 0xEE, 0xEE), this);
    // The x of 0 is provisional; layoutSubviews moves the button to the right edge.
    closeButton_ = listCloseButton(QRect(0, 10, 20, 20), collecLabel_);
    tableView_ = new QTableWidget(this);
    tableView_->setColumnCount(1);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    // Fixed keeps the user from dragging row borders, so rows stay at the height the cell layout
    // expects.
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setShowGrid(false);
    layoutSubviews();
    viewDidLoad();
}

// The flag makes a second call do nothing; running setupUI again would connect the selection
// signal twice.
void NoteListViewController::viewDidLoad() {
    if (viewDidLoad_)
        return;
    viewDidLoad_ = true;
    setupUI();
    setupData();
}

void NoteListViewController::setupUI() {
    setAttribute(Qt::WA_TranslucentBackground);
    closeButton_->setAction([this] { closeButtonClick(); });
    tableView_->setAlternatingRowColors(true);
    connect(tableView_, &QTableWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
}

void NoteListViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

// At 300x200 the header is 300x40, the close button starts at x 270 and so ends 10 short of the
// edge, and the table gets the remaining 160. A widget lower than the header gives the table
// height 0 instead of a negative one.
void NoteListViewController::layoutSubviews() {
    collecLabel_->setGeometry(0, 0, width(), kHeaderHeight);
    closeButton_->move(width() - 30, 10);
    tableView_->setGeometry(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight));
}

// Rebuilds every row. The index is reset by hand because the table's signals are blocked while the
// rows change, so tableViewSelectionDidChange does not run for the old selection.
void NoteListViewController::setDataList(std::vector<annotation_file::RecordPtr> records) {
    dataList_ = std::move(records);
    selectCellIndex_ = -1;
    const QSignalBlocker quiet(tableView_);
    tableView_->clearSelection();
    tableView_->setRowCount(int(dataList_.size()));
    for (int row = 0; row < int(dataList_.size()); ++row) {
        auto* cell = new NoteListCellView;
        cell->setObjectName(QStringLiteral("NoteListCellView"));
        cell->setTableRow(row);
        cell->setModel(dataList_[row]);
        // The table takes ownership of the cell and deletes the widget it replaces, so cells must
        // not be kept across calls of setDataList.
        tableView_->setCellWidget(row, 0, cell);
        tableView_->setRowHeight(row, heightOfRow(row));
    }
}

int NoteListViewController::heightOfRow(int) const {
    return kRowHeight;
}

void NoteListViewController::tableViewSelectionDidChange() {
    const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    // Both an empty selection and a row beyond the records become -1, so an index of 0 or more is
    // valid in dataList_ at this point.
    selectCellIndex_ = row >= 0 && row < int(dataList_.size()) ? row : -1;
}

// ---- NoteListCellView

NoteListCellView::NoteListCellView(QWidget* parent)
    : QWidget(parent),
      fileNameLabel_(new TailLabel(QString(), 16, palette().color(QPalette::WindowText), this)),
      fileDetailLabel_(new TailLabel(QString(), 14, QColor(0x66, 0x66, 0x66), this)),
      fileTypeImageView_(new QLabel(this)),
      closeButton_(listCloseButton(QRect(325, 20, 20, 20), this)) {
    // Across the row: the icon place covers 10 to 50, the labels 60 to 315, and the close button
    // starts at 325, which leaves gaps of 10.
    fileTypeImageView_->setGeometry(10, 10, 40, 40);
    fileNameLabel_->setGeometry(60, 10, 255, 19);
    fileDetailLabel_->setGeometry(60, 33, 255, 17);
    closeButton_->setAction([this] { closeTabButtonClick(); });
}

// Reports the number last given to setTableRow; setDataList sets it to the record's index. Calling
// an empty std::function would throw, hence the test.
void NoteListCellView::closeTabButtonClick() {
    if (deleteClick)
        deleteClick(tableRow_);
}

// ---- KLVStrokeColorItem

KLVStrokeColorItem::KLVStrokeColorItem(const QString& title, QObject* parent)
    : QWidgetAction(parent),
      baseView_(new widgets::BaseView),
      colorHexStrings_{QStringLiteral("#FF6630"), QStringLiteral("#3C3F46"), QStringLiteral("#FFCF50"),
                       QStringLiteral("#00A344"), QStringLiteral("#3F9BF8")} {
    setText(title);
    baseView_->resize(230, 25);
    // Buttons start 45 apart from x 20, so the fifth covers 200 to 225 and fits the 230-wide view.
    // Their order matches colorHexStrings_, which lets a position in one list serve as an index
    // into the other.
    for (int i = 0; i < colorHexStrings_.size(); ++i) {
        const QImage image = widgets::imageWithColor(widgets::colorWithHexString(colorHexStrings_[i]), QSize(25, 25));
        pages::StrokeButton* button = pages::StrokeButton::buttonWithFrame(
            QRect(20 + 45 * i, 0, 25, 25), image, image, baseView_,
            [this](pages::StrokeButton* sender) { colorButtonsClick(sender); });
        colorButtons_.append(button);
    }
    // The action owns its view from here on.
    setDefaultWidget(baseView_);
}

void KLVStrokeColorItem::colorButtonsClick(QAbstractButton* button) {
    // The cast serves only to compare pointers. A foreign button is not found and gives -1, which
    // becomes 0, so the lookup below stays inside the five colours.
    qsizetype index = colorButtons_.indexOf(static_cast<pages::StrokeButton*>(button));
    if (index < 0 || index >= 5)
        index = 0;
    colorStr_ = colorHexStrings_[index];
    if (colorButtonsClickB)
        colorButtonsClickB(colorStr_);
}

// ---- KLVStrokeWidthItem

KLVStrokeWidthItem::KLVStrokeWidthItem(const QString& title, QObject* parent) : KLVStrokeWidthItem(title, 1, parent) {}

KLVStrokeWidthItem::KLVStrokeWidthItem(const QString& title, int width, QObject* parent)
    : QAction(title, parent), lineWidth_(width) {
    // A width of 2 asks for "linewidth2.png". If that gives a null image, the item keeps its title
    // and gets no icon.
    image_ = widgets::imageNamed(QStringLiteral("linewidth%1.png").arg(lineWidth_));
    if (!image_.isNull())
        setIcon(QIcon(QPixmap::fromImage(image_)));
}

// ---- KLVStrokeWidthView

KLVStrokeWidthView::KLVStrokeWidthView(const QRect& frame, QWidget* parent) : KLVStrokeWidthView(frame, 0, parent) {}

KLVStrokeWidthView::KLVStrokeWidthView(const QRect& frame, int strokeWidth, QWidget* parent)
    : QWidget(parent), lineWidth_(strokeWidth) {
    // Must precede setupUI, which takes the label's height from the height of this view.
    setGeometry(frame);
    setupUI();
}

void KLVStrokeWidthView::setupUI() {
    const QString text = QString::number(lineWidth_) + QStringLiteral(" pt");
    titleLB_ = new TailLabel(text, 12, palette().color(QPalette::WindowText), this);
    titleLB_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Kept from construction: later resizes centre a label of this height and do not stretch it.
    titleHeight_ = height();
    // Rounded up, so a fractional text width never leaves the label narrower than its text.
    titleLB_->resize(int(std::ceil(textSize(text, 12).width())), titleHeight_);
    lineView_ = new FilledView(QColor(0xCC, 0xCC, 0xCC), this);
    layoutSubviews();
}

void KLVStrokeWidthView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void KLVStrokeWidthView::layoutSubviews() {
    // A layout before setupUI has made the children has nothing to place.
    if (!titleLB_)
        return;
    titleLB_->move(10, (height() - titleHeight_) / 2);
    // QRect::right() is left + width - 1, so the 1 restores the true edge and the 10 is the gap. A
    // 30-wide title at x 10 gives 39 + 1 + 10 = 50; in a view 200 wide the line is then 140 long
    // and ends at 190.
    const int x = titleLB_->geometry().right() + 1 + 10;
    lineView_->setGeometry(x, height() / 2, std::max(0, width() - 10 - x), 1);
}

// ---- KLVTestView

KLVTestView::KLVTestView(const QRect& frame, QWidget* parent)
    : QWidget(parent), titleLB_(new QLineEdit(this)), closeButton_(new QPushButton(this)) {
    setGeometry(frame);
    titleLB_->setGeometry(rect());
    titleLB_->setText(QStringLiteral("颜色管理"));
    titleLB_->setFrame(false);
    titleLB_->setFont(systemFont(13));
    titleLB_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = titleLB_->palette();
    // A transparent base lets the header's own ground show through the text field.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(0x99, 0x99, 0x99));
    titleLB_->setPalette(palette);
    closeButton_->setFlat(true);
    closeButton_->setIcon(QIcon(QPixmap::fromImage(widgets::imageNamed(QStringLiteral("close.png")))));
    closeButton_->setIconSize(QSize(20, 20));
    closeButton_->resize(20, 20);
    connect(closeButton_, &QPushButton::clicked, this, [this] { closeclick(); });
    // The button was created after the title field, so it lies above it and receives clicks
    // although the field covers the header.
    closeButton_->move(width() - 30, 10);
}

void KLVTestView::setStringText(const QString& text) {
    stringText_ = text;
    titleLB_->setText(text);
}

void KLVTestView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    closeButton_->move(width() - 30, 10);
}

void KLVTestView::closeclick() {
    hide();
    deleteLater();
}

}  // namespace annotations
