/*
 * Shows the collected pages as a list and adds, renames or deletes entries in the database.
 * Records flow from the database through reloadData() and setDataList() into dataList_, and
 * fillTable() builds one cell for each. The row number is what links a cell, its table item and
 * its record, so a change to dataList_ must be followed by a rebuild of the table. Choosing,
 * deselecting and deleting are passed on to the delegate, which may be null.
 */
#include "shell/collection_view_controller.h"

#include "service/store/sql_tool.h"
#include "shell/home_rules.h"
#include "shell/main_delegate.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

// Used for the rows and for the panel's header. The frame is fixed and relative to the parent, so
// the parent should not also place the button in a layout.
widgets::KLVTabCloseButton* makeCloseButton(QWidget* parent, const QRect& frame) {
    auto* button = new widgets::KLVTabCloseButton(parent);
    button->setGeometry(frame);
    button->setImageScaling(widgets::KLVButton::ImageScaling::ProportionallyUpOrDown);
    button->setNormalImage(widgets::imageNamed(QStringLiteral("icon_close.png")));
    button->setHighlightImage(widgets::imageNamed(QStringLiteral("icon_close_highlight.png")));
    button->setHoverImage(widgets::imageNamed(QStringLiteral("icon_close_highlight.png")));
    return button;
}

QLabel* makeLabel(QWidget* parent, const QRect& frame, int pointSize, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setGeometry(frame);
    QFont font = label->font();
    // The size is set in pixels, in step with the pixel frames: 16 in a label 19 high, 14 in one
    // 17 high.
    font.setPixelSize(pointSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// Long texts end in an ellipsis.
void setElided(QLabel* label, const QString& text) {
    // Measures with the label's present font and width, so both must be set first, as makeLabel()
    // does. The text is not shortened anew if the label is resized later.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
}

}  // namespace

// The fixed positions add up to a row 355 wide: the texts end at 60 + 255 = 315, the button covers
// 325 to 345, and 10 remain as margin. The panel's minimum width and the item size hint in
// fillTable() use the same 355, so change them together.
CollectionCellView::CollectionCellView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(60);
    fileTypeImageView_ = new QLabel(this);
    fileTypeImageView_->setGeometry(10, 10, 40, 40);
    fileTypeImageView_->setScaledContents(true);
    closeButton_ = makeCloseButton(this, QRect(325, 20, 20, 20));
    // closeButton_ is declared as the Qt base class, which has no setAction(), hence the cast back
    // to the type that makeCloseButton() returned.
    static_cast<widgets::KLVButton*>(closeButton_)->setAction([this] { closeTabButtonClick(); });
    fileNameLabel_ = makeLabel(this, QRect(60, 10, 255, 19), 16, QColor(0x33, 0x33, 0x33));
    fileDetailLabel_ = makeLabel(this, QRect(60, 33, 255, 17), 14, QColor(0x66, 0x66, 0x66));
}

void CollectionCellView::setModel(const service::store::CollectionFileModel& model) {
    model_ = model;
    imageName_ = collectionIconName(model);
    fileTypeImageView_->setPixmap(QPixmap::fromImage(widgets::imageNamed(imageName_)));
    setElided(fileNameLabel_, QString::fromStdString(model.fileName));
    setElided(fileDetailLabel_, collectionDetailText(model));
    setToolTip(collectionToolTip(model));
}

// The callback set by fillTable() leads to deleteRow(), which rebuilds the table and discards this
// cell. Nothing of the cell should be used after the call.
void CollectionCellView::closeTabButtonClick() {
    if (deleteClick)
        deleteClick(tableRow);
}

CollectionViewController::CollectionViewController(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(355);
    collecLabel_ = new QWidget(this);
    collecLabel_->setFixedHeight(30);
    collecLabel_->setAutoFillBackground(true);
    QPalette pal = collecLabel_->palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    collecLabel_->setPalette(pal);
    auto* title = new QLabel(QStringLiteral("收藏夹"), collecLabel_);
    auto* backView = new QWidget(collecLabel_);
    backView->setFixedSize(40, 30);
    auto* close = makeCloseButton(backView, QRect(10, 5, 20, 20));
    close->setAction([this] { closeButtonClick(); });
    auto* bar = new QHBoxLayout(collecLabel_);
    bar->setContentsMargins(10, 0, 0, 0);
    bar->addWidget(title);
    bar->addStretch();
    bar->addWidget(backView);

    tableView_ = new QListWidget(this);
    tableView_->setAlternatingRowColors(true);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(tableView_, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(collecLabel_);
    root->addWidget(tableView_);
    // database_ is still null here, so the first fill reads the shared database even when
    // setDatabase() follows.
    reloadData();
}

// A database set from outside is not owned and must outlive its use by the panel.
service::store::SQLTool& CollectionViewController::database() const {
    return database_ ? *database_ : service::store::SQLTool::sharedSQLTool();
}

void CollectionViewController::setDatabase(service::store::SQLTool* database) {
    database_ = database;
    reloadData();
}

void CollectionViewController::reloadData() {
    std::vector<service::store::CollectionFileModel> rows = database().searchCollectionDatalist();
    // The last record of the query becomes row 0: A, B, C is shown as C, B, A.
    std::reverse(rows.begin(), rows.end());
    setDataList(std::move(rows));
}

void CollectionViewController::setDataList(std::vector<service::store::CollectionFileModel> list) {
    dataList_ = std::move(list);
    // The old index would point into the old list. The delegate is not told of this reset.
    selectCellIndex_ = -1;
    fillTable();
}

void CollectionViewController::fillTable() {
    // Clearing a list with a selected row would otherwise emit itemSelectionChanged and reach the
    // delegate as a deselection by the user.
    const QSignalBlocker quiet(tableView_);
    tableView_->clear();
    for (std::size_t row = 0; row < dataList_.size(); ++row) {
        auto* item = new QListWidgetItem(tableView_);
        item->setSizeHint(QSize(355, 60));
        auto* cell = new CollectionCellView;
        // Valid only until the next rebuild, which numbers all cells again from 0.
        cell->tableRow = int(row);
        cell->deleteClick = [this](int r) { deleteRow(r); };
        cell->setModel(dataList_[row]);
        tableView_->setItemWidget(item, cell);
    }
}

// Gives null for a row outside the table, since the list then has no item for it.
CollectionCellView* CollectionViewController::cellAt(int row) const {
    QListWidgetItem* item = tableView_->item(row);
    return item ? qobject_cast<CollectionCellView*>(tableView_->itemWidget(item)) : nullptr;
}

void CollectionViewController::tableViewSelectionDidChange() {
    const QList<QListWidgetItem*> selected = tableView_->selectedItems();
    const int r = selected.isEmpty() ? -1 : tableView_->row(selected.first());
    if (r >= 0 && r < int(dataList_.size())) {
        // Stored before the delegate is called, so that selectCellIndex() already names the new
        // row while the document is being opened.
        selectCellIndex_ = r;
        if (delegate_)
            delegate_->openPDFFileWithCollectionFileModel(dataList_[std::size_t(r)]);
        return;
    }
    selectCellIndex_ = -1;
    if (delegate_)
        delegate_->cancelSelcetCollectionFileModel();
}

// The record is deleted from the database while dataList_ still holds it, then from the list.
// Deleting row 1 of 4 moves the old rows 2 and 3 to 1 and 2, so the cells must be rebuilt to carry
// the right numbers. The selection is lost even if another row was selected, and because
// fillTable() is silent, the delegate is told separately to switch off the delete item.
void CollectionViewController::deleteRow(int row) {
    if (row < 0 || row >= int(dataList_.size()))
        return;
    database().deleteDataWithCollectionFileModel(dataList_[std::size_t(row)]);
    dataList_.erase(dataList_.begin() + row);
    selectCellIndex_ = -1;
    fillTable();
    if (delegate_)
        delegate_->hiddenDeleteCollectionItem();
}

void CollectionViewController::deleteSelectCollectionCell() {
    if (selectCellIndex_ != -1)
        deleteRow(selectCellIndex_);
}

void CollectionViewController::closeButtonClick() {
    if (delegate_)
        delegate_->hiddenCollectionView();
}

CollectionAddWindowController::CollectionAddWindowController(unsigned long page,
                                                             std::function<void(const QString&)> done,
                                                             QWidget* parent)
    : QDialog(parent), done_(std::move(done)) {
    setWindowTitle(QStringLiteral("添加到收藏夹"));
    messageLB_ = new QLabel(QStringLiteral("添加第%1页到收藏夹，请输入书签名称（可选）：").arg(page), this);
    nameTextField_ = new QLineEdit(this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // Return in the name field then confirms the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { ensureButtonClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* root = new QVBoxLayout(this);
    root->addWidget(messageLB_);
    root->addWidget(nameTextField_);
    root->addLayout(buttons);
}

// Passes the name on even when it is empty, as it is optional. The dialog does not close itself
// here.
void CollectionAddWindowController::ensureButtonClick() {
    if (done_)
        done_(nameTextField_->text());
}

// Escape and the window's close button also end up here, through reject(). The done() called below
// is QDialog's own and not the callback done_, so cancelling reports no name.
void CollectionAddWindowController::cancelButtonClick() {
    // Closed here, not only by the owner's block: a close() of the owner's
    // would come back through reject() to this, and the dialog, asked to
    // close while closing, would stay.
    done(QDialog::Rejected);
    if (closeclick)
        closeclick();
}

// The record is taken by value, so the time and name filled in below do not reach the caller's
// copy.
void addCollectionEntry(service::store::SQLTool& database, service::store::CollectionFileModel record,
                        const QString& kind, const QString& name, std::int64_t now) {
    const std::string key = collectionKey(record, kind);
    std::vector<service::store::CollectionFileModel> existing =
        database.searchCollectionModelWithFileName(key, record.currentPage, kind.toStdString());
    if (!existing.empty()) {
        // Only the first match is renamed. It keeps its createTime, and an empty name replaces the
        // old one as well.
        existing.front().subTitle = name.toStdString();
        database.updateDataWithCollectionFileModel(existing.front());
        return;
    }
    // Entries need distinct times: if now is 100 and entries at 100 and 101 exist, the new one
    // gets 102.
    record.createTime = nextFreeCreateTime(now, database.searchCollectionDatalist());
    record.subTitle = name.toStdString();
    database.insertDataWithCollectionFileModel(record);
}

}  // namespace shell
