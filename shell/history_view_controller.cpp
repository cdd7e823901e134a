/*
 * Shows the reading history as a grid and passes the user's choices on to the delegate.
 * reloadData() takes the records from the database into dataList_, and fillGrid() builds one grid
 * item for each, so row i of the model is dataList_[i]; code that changes the list has to refill
 * the grid. A selected item is opened through the delegate. The context menu works on a copy of
 * its record instead, and deleting and clearing run after a short delay. The flag filling_
 * separates the page's own selection changes from the user's.
 */
#include "shell/history_view_controller.h"

#include "service/store/sql_tool.h"
#include "shell/home_rules.h"
#include "shell/main_delegate.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

const QColor kBackground(0xF2, 0xF2, 0xF2);
constexpr int kThumbWidth = 160, kThumbHeight = 210;

// A thumbnail read scaled; a missing or broken file gives no image.
QIcon thumbnail(const QString& path) {
    QImageReader reader(path);
    if (!reader.canRead())
        return QIcon();
    // Setting the size before reading lets the decoder scale the picture, without a full-size copy
    // first. An image of 800 x 1000 becomes 160 x 200, as the width is the tighter limit. If the
    // format does not tell its size, the image is read unscaled.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Plain widgets paint their background with Window, item views with Base, so both are set and one
// helper serves for either.
void fill(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

}  // namespace

HistoryGridView::HistoryGridView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setGridSize(QSize(kHistoryItemWidth, kHistoryItemHeight));
    setIconSize(QSize(kThumbWidth, kThumbHeight));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(true);
}

void HistoryGridView::mousePressEvent(QMouseEvent* event) {
    // A right click must neither select nor open.
    if (event->button() == Qt::RightButton) {
        // Accepted so that the click does not travel on to the parent. The context menu does not
        // depend on it: it comes as an event of its own.
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void HistoryGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Without this the release could reach the page, whose mouseReleaseEvent() calls
        // searchhide.
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

// A click between the items opens no menu, but the event still ends here.
void HistoryGridView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && contextMenuAt)
        contextMenuAt(index.row(), event->globalPos());
    event->accept();
}

// The margin changes the viewport's size and can cause another resize event. It is computed from
// the width of the whole view, which the margin does not alter, so the nested call gets the same
// value and the layout settles.
void HistoryGridView::resizeEvent(QResizeEvent* event) {
    // Whole columns centred: the spare width is split to the left.
    setViewportMargins(historyGridMargin(width()), 0, 0, 0);
    QListView::resizeEvent(event);
}

HistoryViewController::HistoryViewController(QWidget* parent) : QWidget(parent) {
    fill(this, kBackground);
    // With this page as the timer's context, work still waiting is dropped when the page is
    // destroyed, so the callbacks may use `this`.
    delay_ = [this](int ms, std::function<void()> work) { QTimer::singleShot(ms, this, std::move(work)); };

    toolView_ = new QWidget(this);
    fill(toolView_, kBackground);
    auto* tools = new QHBoxLayout(toolView_);
    tools->setContentsMargins(20, 8, 20, 8);
    // Takes a member function, so each tool button is tied to its handler in the line that makes
    // it.
    auto button = [&](const QString& title, void (HistoryViewController::*action)()) {
        auto* b = new QPushButton(title, toolView_);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return b;
    };
    docDiskItem_ = button(QStringLiteral("沃拉盘"), &HistoryViewController::vorlapodButtonClick);
    QWidget* cloud = button(QStringLiteral("云文档"), &HistoryViewController::cloudDocButtonClick);
    QWidget* collection = button(QStringLiteral("收藏夹"), &HistoryViewController::collectionButtonClick);
    QWidget* setup = button(QStringLiteral("偏好设置"), &HistoryViewController::setupButtonClick);
    versionItem_ = button(QStringLiteral("版本更新"), &HistoryViewController::versionButtonClick);
    for (QWidget* w : {docDiskItem_, cloud, collection})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(setup);
    tools->addWidget(versionItem_);

    auto* titleBar = new QWidget(this);
    auto* titleRow = new QHBoxLayout(titleBar);
    title_ = new QLabel(QStringLiteral("最近阅读"), titleBar);
    QFont font = title_->font();
    font.setPixelSize(16);
    title_->setFont(font);
    QWidget* clear = new QPushButton(QStringLiteral("清空"), titleBar);
    connect(static_cast<QPushButton*>(clear), &QPushButton::clicked, this, [this] { ClearHistoryButtonClick(); });
    titleRow->addWidget(title_);
    titleRow->addStretch();
    titleRow->addWidget(clear);
    titleRow->setContentsMargins(titleOffset_, 10, titleOffset_, 0);

    gridView_ = new HistoryGridView(this);
    fill(gridView_, kBackground);
    fill(gridView_->viewport(), kBackground);
    model_ = new QStandardItemModel(this);
    gridView_->setModel(model_);
    // Must come after setModel(), which gives the view a new selection model; a connection to the
    // earlier one would not fire. The signal also comes when a selection is removed, hence the
    // check for empty rows.
    connect(gridView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = gridView_->selectionModel()->selectedIndexes();
        if (!filling_ && !rows.isEmpty())
            itemChosen(rows.first().row());
    });
    // The record is noted before the menu opens, since popup() returns at once and the actions run
    // later without knowing the row.
    gridView_->contextMenuAt = [this](int row, const QPoint& at) {
        menuOpenedOn(row);
        rightClickMenu()->popup(at);
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(toolView_);
    root->addWidget(titleBar);
    root->addWidget(gridView_, 1);
    // No other database can have been set yet, so this first fill uses the shared one.
    // setDatabase() only stores the pointer; reloadData() has to be called after it to show the
    // other records.
    reloadData();
}

service::store::SQLTool& HistoryViewController::database() const {
    return database_ ? *database_ : service::store::SQLTool::sharedSQLTool();
}

void HistoryViewController::reloadData() {
    dataList_ = historyGridRecords(database().searchHistoryFileModel(), readPreferencesFile());
    fillGrid();
}

// Rebuilds all items from dataList_ without asking the database. The flag keeps selection changes
// during the rebuild from being taken as the user's choice. The model owns the items appended to
// it.
void HistoryViewController::fillGrid() {
    filling_ = true;
    model_->clear();
    for (const auto& record : dataList_) {
        auto* item = new QStandardItem(thumbnail(historyItemImagePath(record)), historyItemTitle(record));
        item->setToolTip(QString::fromStdString(record.fileName));
        model_->appendRow(item);
    }
    filling_ = false;
}

void HistoryViewController::itemChosen(int row) {
    if (row < 0 || row >= int(dataList_.size()))
        return;
    // A copy, because the delegate may cause a reload that replaces dataList_ while the record is
    // still in use.
    const auto record = dataList_[std::size_t(row)];
    // The selection is cleared so that choosing the same item opens it again.
    filling_ = true;
    // Runs inside the handler of the same signal; the flag makes the nested call do nothing.
    gridView_->selectionModel()->clear();
    filling_ = false;
    if (delegate_)
        delegate_->openPDFFileWithHistoryFileModel(record);
}

// Moves the title and the clear button together by setting the same margin on both sides. The
// starting value of titleOffset_ holds until the first resize.
void HistoryViewController::resetFrame() {
    titleOffset_ = historyTitleOffset(width());
    if (auto* row = title_->parentWidget()->layout())
        row->setContentsMargins(titleOffset_, 10, titleOffset_, 0);
}

void HistoryViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resetFrame();
}

void HistoryViewController::showDocDisk() {
    docDiskItem_->show();
}

void HistoryViewController::showVersionView() {
    versionItem_->show();
}

// Made at the first use and kept. One menu serves all items, since its actions read menuRecord_
// and not a row.
QMenu* HistoryViewController::rightClickMenu() {
    if (!rightClickMenu_) {
        rightClickMenu_ = new QMenu(this);
        rightClickMenu_->addAction(tr("打开文件"), this, [this] { openFileAction(); });
        rightClickMenu_->addSeparator();
        rightClickMenu_->addAction(tr("删除文件"), this, [this] { deleteFileAction(); });
    }
    return rightClickMenu_;
}

// Keeps the record itself and not its row, as the rows may shift while the menu is open. A row
// outside the list clears it, and both actions then do nothing.
void HistoryViewController::menuOpenedOn(int row) {
    if (row >= 0 && row < int(dataList_.size()))
        menuRecord_ = dataList_[std::size_t(row)];
    else
        menuRecord_.reset();
}

void HistoryViewController::openFileAction() {
    if (menuRecord_ && delegate_)
        delegate_->openPDFFileWithHistoryFileModel(*menuRecord_);
}

void HistoryViewController::deleteFileAction() {
    if (!menuRecord_)
        return;
    // Copied into the delayed work, so opening the menu on another item within the half second
    // does not change what is deleted.
    const auto record = *menuRecord_;
    delay_(500, [this, record] {
        // Only while the record is still listed: a reload in between may
        // have dropped it.
        const auto it = std::find_if(dataList_.begin(), dataList_.end(), [&](const auto& r) {
            // All three fields must agree for a listed record to count as the one that was chosen.
            return r.fileId == record.fileId && r.type == record.type && r.createTime == record.createTime;
        });
        if (it == dataList_.end())
            return;
        // The database goes first because `it` refers into dataList_ and is no longer valid after
        // the erase. The grid is then refilled from the list alone; records that
        // historyGridRecords left out can move up only with the next reloadData().
        database().deleteDataWithHistoryFileModel(*it);
        dataList_.erase(it);
        fillGrid();
    });
}

// Waits as long as a single deletion does. A deletion that comes due after the clearing finds an
// empty list and stops.
void HistoryViewController::ClearHistoryButtonClick() {
    delay_(500, [this] {
        database().deleteAllHistoryData();
        dataList_.clear();
        fillGrid();
    });
}

// This handler and the four below only pass the click on; without a delegate it has no effect.
void HistoryViewController::versionButtonClick() {
    if (delegate_)
        delegate_->showVersionView();
}
void HistoryViewController::setupButtonClick() {
    if (delegate_)
        delegate_->showSetupView();
}
void HistoryViewController::collectionButtonClick() {
    if (delegate_)
        delegate_->showorHiddenCollectionView();
}
void HistoryViewController::cloudDocButtonClick() {
    if (delegate_)
        delegate_->showCloudDocView();
}
void HistoryViewController::vorlapodButtonClick() {
    if (delegate_)
        delegate_->showVorlaDiskView();
}

// Reached by clicks that no child has taken, such as those on bare parts of the page. They put
// away the header's suggestions.
void HistoryViewController::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (searchhide)
        searchhide();
}

}  // namespace shell
