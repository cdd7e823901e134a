/*
 * Runs a row of tabs and the stack of pages below it. A click released on a tab, or one of the
 * select calls, ends in KLVTabView::select(), which switches the button state, the stack page and
 * the remembered tab and then tells the delegate. A click on a close button only reports to the
 * delegate, which has to call removeTabViewItem() itself. Each item carries its stack page in a
 * dynamic property, and insertion and removal change strip and stack together so that one index
 * fits both.
 */
#include "shell/klv_tab_view.h"

#include "widgets/hex_color.h"
#include "widgets/image_names.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace shell {

// Compares whole names after upper-casing, so "file-pptx" and "FILE-PPT" share an icon. A kind
// outside the list, the empty one included, gets the last icon, which differs from the one for
// FILE-UNKNOWN.
QString iconNameForKind(const QString& kind) {
    const QString k = kind.toUpper();
    if (k == QLatin1String("FILE-DOC") || k == QLatin1String("FILE-DOCX"))
        return QStringLiteral("doc_action_doc.png");
    if (k == QLatin1String("FILE-PDF"))
        return QStringLiteral("doc_action_pdf.png");
    if (k == QLatin1String("FILE-PPT") || k == QLatin1String("FILE-PPTX"))
        return QStringLiteral("doc_action_ppt.png");
    if (k == QLatin1String("FILE-XLS") || k == QLatin1String("FILE-XLSX"))
        return QStringLiteral("doc_action_xls.png");
    if (k == QLatin1String("FILE-ZIP"))
        return QStringLiteral("doc_action_zip.png");
    if (k == QLatin1String("FILE-XDF"))
        return QStringLiteral("doc_action_xdf.png");
    if (k == QLatin1String("FILE-UNKNOWN"))
        return QStringLiteral("doc_action_unknown.png");
    if (k == QLatin1String("WEB-HOME"))
        return QStringLiteral("icon.png");
    return QStringLiteral("icon-nuvex-icon.png");
}

// ---------------------------------------------------------------- item

KLVTabBarItem::KLVTabBarItem(QWidget* parent) : KLVButton(parent) {
    setBackgroundSelectedColor(widgets::colorWithHexString(QStringLiteral("e7e7e7")));
    setHasBorder(false);

    closeButton_ = new widgets::KLVTabCloseButton(this);
    closeButton_->setCanSelected(false);
    closeButton_->setTitle(QString());
    closeButton_->setImagePosition(ImagePosition::ImageAbove);
    closeButton_->setImageScaling(ImageScaling::ProportionallyUpOrDown);
    for (uint s = 0; s < 4; ++s)
        closeButton_->updateButtonApperaceWithState(s);
    closeButton_->setBackgroundNormalColor(Qt::transparent);
    closeButton_->setBackgroundSelectedColor(Qt::transparent);
    closeButton_->setBackgroundHoverColor(Qt::transparent);
    closeButton_->setBackgroundHighlightColor(Qt::transparent);
    closeButton_->setNormalColor(Qt::transparent);
    closeButton_->setSelectedColor(Qt::transparent);
    closeButton_->setNormalImage(widgets::imageNamed(QStringLiteral("icon_close.png")));
    closeButton_->setHighlightImage(widgets::imageNamed(QStringLiteral("icon_close_highlight.png")));
    closeButton_->setHoverImage(widgets::imageNamed(QStringLiteral("icon_close_highlight.png")));
    QFont small = closeButton_->font();
    small.setPointSize(10);
    closeButton_->setFont(small);
    closeButton_->setAction([this] { closeTabButtonClick(); });
    // Shown only while the mouse is over the tab; see enterEvent() and leaveEvent().
    closeButton_->hide();

    imageV_ = new QLabel(this);
    imageV_->setScaledContents(true);

    titleLB_ = new QLabel(this);
    QFont titleFont = titleLB_->font();
    titleFont.setPixelSize(12);
    titleLB_->setFont(titleFont);
    titleLB_->setStyleSheet(QStringLiteral("color: #666666; background: transparent;"));
    titleLB_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Title, icon and separator let the mouse through, so presses and releases reach the tab
    // beneath them. The close button does not, as it handles its own clicks.
    titleLB_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageV_->setAttribute(Qt::WA_TransparentForMouseEvents);

    separator_ = new QWidget(this);
    separator_->setAutoFillBackground(true);
    QPalette pal = separator_->palette();
    pal.setColor(QPalette::Window, widgets::colorWithHexString(QStringLiteral("#cccccc")));
    separator_->setPalette(pal);
    separator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last because it moves all four child widgets, which must exist by then.
    placeParts();
}

// Moves only the parts inside the tab. The strip reads the kind in setupFrame(), so set it before
// the tab is inserted, or call resetFrame() afterwards.
void KLVTabBarItem::setItemType(const QString& kind) {
    itemType_ = kind;
    iconName_ = iconNameForKind(kind);
    imageV_->setPixmap(QPixmap::fromImage(widgets::imageNamed(iconName_)));
    // The home tab has no close button, so its icon sits further left.
    imageLeft_ = kind.toUpper() == QLatin1String("WEB-HOME") ? 10 : 30;
    placeParts();
}

// Works from the current size, so it runs again after a resize or a change of imageLeft_. In a tab
// 200 wide and 30 high with the icon at 30, the close button sits at y 5, the icon at y 7, and the
// title starts at 55 and is 135 wide. In a very narrow tab the title width stops at 0 instead of
// going negative.
void KLVTabBarItem::placeParts() {
    const int h = height();
    closeButton_->setGeometry(5, (h - 20) / 2, 20, 20);
    imageV_->setGeometry(int(imageLeft_), (h - 15) / 2, 15, 15);
    const int titleHeight = QFontMetrics(titleLB_->font()).height();
    const int left = int(imageLeft_) + 15 + 10;
    titleLB_->setGeometry(left, (h - titleHeight) / 2, std::max(0, width() - 10 - left), titleHeight);
    separator_->setGeometry(width() - 1, 0, 1, h);
}

void KLVTabBarItem::resizeEvent(QResizeEvent* event) {
    KLVButton::resizeEvent(event);
    placeParts();
}

void KLVTabBarItem::paintEvent(QPaintEvent* event) {
    // The title is the label's; the button's own stays empty.
    if (!title().isEmpty())
        setTitle(QString());
    KLVButton::paintEvent(event);
    // Long titles end in an ellipsis.
    const QString elided = QFontMetrics(titleLB_->font()).elidedText(titleLB_->text(), Qt::ElideRight, titleLB_->width());
    if (elided != titleLB_->text())
        titleLB_->setToolTip(titleLB_->text());
}

void KLVTabBarItem::enterEvent(QEnterEvent* event) {
    KLVButton::enterEvent(event);
    // The home tab is recognised by its title here, not by its kind, so its text must stay exactly
    // kHomeTitle to keep the close button hidden.
    if (titleLB_->text() != QString::fromUtf8(kHomeTitle))
        closeButton_->show();
}

// Moving onto the close button is not leaving the tab, since the button is its child; it therefore
// stays visible long enough to be clicked.
void KLVTabBarItem::leaveEvent(QEvent* event) {
    KLVButton::leaveEvent(event);
    closeButton_->hide();
}

void KLVTabBarItem::mousePressEvent(QMouseEvent* event) {
    KLVButton::mousePressEvent(event);
}

void KLVTabBarItem::mouseReleaseEvent(QMouseEvent* event) {
    KLVButton::mouseReleaseEvent(event);
    // Selecting on release lets the user cancel by dragging off the tab before letting go.
    // tabView_ is null until the tab has been inserted into a container.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tabView_)
        tabView_->selectTabViewItem(this);
}

// Runs inside the close button's own action. A delegate that deletes the item must defer that, for
// instance with deleteLater(), because the button would be destroyed with it while its action is
// still running.
void KLVTabBarItem::closeTabButtonClick() {
    if (tabView_ && tabView_->delegate())
        tabView_->delegate()->tabViewDidRemoved(tabView_, this);
}

// ---------------------------------------------------------------- strip

KLVTabBarView::KLVTabBarView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, widgets::colorWithHexString(QStringLiteral("#e4e4e4")));
    setPalette(pal);

    addTabButton_ = new widgets::KLVButton(this);
    addTabButton_->setHasBorder(false);
    addTabButton_->setCanSelected(false);
    addTabButton_->setImagePosition(widgets::KLVButton::ImagePosition::ImageAbove);
    addTabButton_->setImageScaling(widgets::KLVButton::ImageScaling::ProportionallyUpOrDown);
    addTabButton_->setBackgroundNormalColor(Qt::transparent);
    addTabButton_->setBackgroundHoverColor(Qt::transparent);
    addTabButton_->setBackgroundHighlightColor(Qt::transparent);
    addTabButton_->setBackgroundSelectedColor(Qt::transparent);
    addTabButton_->setNormalImage(widgets::imageNamed(QStringLiteral("icon_add.png")));
    addTabButton_->setHighlightImage(widgets::imageNamed(QStringLiteral("icon_add_highlight.png")));
    addTabButton_->setHoverImage(widgets::imageNamed(QStringLiteral("icon_add_highlight.png")));
    addTabButton_->setToolTip(QStringLiteral("打开文件"));
    // The callback is looked up at the click, so it can be set after construction.
    addTabButton_->setAction([this] {
        if (addNewTab)
            addNewTab();
    });
    setupFrame();
}

void KLVTabBarView::addTabViewItem(KLVTabBarItem* item) {
    insertTabViewItem(item, numberOfTabBarItem());
}

void KLVTabBarView::insertTabViewItem(KLVTabBarItem* item, int index) {
    // A tab can be in the strip only once; a second insertion changes nothing, not even its
    // position.
    if (!item || indexOfTab(item) >= 0)
        return;
    // Gives the first tab the selected look only. The container's selectedTabViewItem_ stays
    // unset, and the delegate hears nothing, until a select call is made.
    if (tabBarItems_.empty()) {
        currentSelectedTabBarItem_ = item;
        item->setSelected(true);
    }
    // A negative index inserts at the front, one past the end appends.
    index = std::clamp(index, 0, numberOfTabBarItem());
    tabBarItems_.insert(tabBarItems_.begin() + index, item);
    item->setParent(this);
    // Changing the parent hides a widget, so it has to be shown again.
    item->show();
    setupFrame();
}

void KLVTabBarView::removeTabViewItem(KLVTabBarItem* item) {
    const int index = indexOfTab(item);
    if (index < 0)
        return;
    tabBarItems_.erase(tabBarItems_.begin() + index);
    item->hide();
    // Gives the item up without deleting it: from here on the strip no longer owns it and the
    // caller decides what becomes of it.
    item->setParent(nullptr);
    if (currentSelectedTabBarItem_ == item)
        currentSelectedTabBarItem_ = nullptr;
    setupFrame();
}

// The home tab has a fixed width and the others share what the window leaves beside it and the add
// button. With a window 1000 wide and three tabs, each of the two others gets (1000 - 30 - 80) / 2
// = 445: they start at 80 and 525, the last ends at 970, and the add button starts at 972.5.
void KLVTabBarView::setupFrame() {
    const int n = numberOfTabBarItem();
    const double W = parentWidget() ? double(window()->width()) : 0.0;
    // With fewer than two tabs there is nothing to share out, and n - 1 would be no valid divisor.
    double w = n >= 2 ? (W - kAddButtonWidth - kHomeTabWidth) / double(n - 1) : 0.0;
    // A window narrower than 110 leaves no room; the shared tabs then shrink to nothing.
    if (w < 0)
        w = 0;
    // Rebuilt in full, so that frames_ has one entry per tab in the same order.
    frames_.assign(size_t(n), QRectF());
    for (int i = 0; i < n; ++i) {
        KLVTabBarItem* item = tabBarItems_[size_t(i)];
        // The kind is compared as stored, in upper case. The offsets in both branches count on a
        // single home tab at index 0: the tab at index 1 then begins right at its edge.
        if (item->itemType() == QLatin1String("WEB-HOME"))
            frames_[size_t(i)] = QRectF(i * w, 0, kHomeTabWidth, kStripHeight);
        else
            frames_[size_t(i)] = QRectF(kHomeTabWidth + (i - 1) * w, 0, w, kStripHeight);
        // Each frame is rounded from its exact value, so rounding errors do not add up along the
        // strip.
        item->setGeometry(frames_[size_t(i)].toRect());
    }
    addFrame_ = QRectF((n - 1) * w + kHomeTabWidth + 2.5, 2.5, 25, 25);
    if (n == 0)
        addFrame_.moveLeft(kHomeTabWidth + 2.5);
    addTabButton_->setGeometry(addFrame_.toRect());
}

// Gives an empty rectangle for an index outside the last layout.
QRectF KLVTabBarView::itemFrame(int index) const {
    if (index < 0 || size_t(index) >= frames_.size())
        return {};
    return frames_[size_t(index)];
}

int KLVTabBarView::indexOfTab(const KLVTabBarItem* item) const {
    const auto it = std::find(tabBarItems_.begin(), tabBarItems_.end(), item);
    return it == tabBarItems_.end() ? -1 : int(it - tabBarItems_.begin());
}

KLVTabBarItem* KLVTabBarView::tabBarItemAtIndex(int index) const {
    if (index < 0 || index >= numberOfTabBarItem())
        return nullptr;
    return tabBarItems_[size_t(index)];
}

void KLVTabBarView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && backgroundPressed)
        backgroundPressed();
    QWidget::mousePressEvent(event);
}

void KLVTabBarView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
}

// ---------------------------------------------------------------- container

KLVTabView::KLVTabView(QWidget* parent) : QWidget(parent) {
    tabBarView_ = new KLVTabBarView(this);
    // The strip knows no delegate; its add button reaches it through willAddNewTab().
    tabBarView_->addNewTab = [this] { willAddNewTab(); };

    stackArea_ = new QWidget(this);
    auto* layout = new QVBoxLayout(stackArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    splitView_ = new QSplitter(Qt::Horizontal, stackArea_);
    splitView_->setHandleWidth(1);
    // Dragging the handle cannot squeeze the pane to nothing, so hiding it remains the one way to
    // close it.
    splitView_->setChildrenCollapsible(false);
    layout->addWidget(splitView_);

    // Made without a parent, like the stack below; the splitter takes ownership of both when they
    // are added.
    leftCollectView_ = new QWidget;
    leftCollectView_->setMaximumWidth(kCollectionPaneMax);
    auto* paneLayout = new QVBoxLayout(leftCollectView_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    splitView_->addWidget(leftCollectView_);
    stack_ = new QStackedWidget;
    splitView_->addWidget(stack_);
    // The pane keeps its width while the window grows or shrinks.
    splitView_->setStretchFactor(0, 0);
    splitView_->setStretchFactor(1, 1);
    leftCollectView_->hide();
    layoutParts();
}

// The area between the strip and stackTop_ is left free: with 70, a band of 40 below the 30 of the
// strip. The strip does not react to its own resizing, so its tabs are laid out again here.
void KLVTabView::layoutParts() {
    tabBarView_->setGeometry(0, 0, width(), int(kStripHeight));
    stackArea_->setGeometry(0, stackTop_, width(), std::max(0, height() - stackTop_));
    tabBarView_->setupFrame();
}

void KLVTabView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void KLVTabView::setStackTop(int top) {
    stackTop_ = top;
    layoutParts();
}

int KLVTabView::collectionPaneWidth() const {
    // Asks for the explicit hidden flag, not for visibility, so an open pane in a window not yet
    // shown still reports its width.
    if (leftCollectView_->isHidden())
        return 0;
    return splitView_->sizes().value(0);
}

// Opens, resizes or, with 0, closes the pane; values outside 0 to kCollectionPaneMax are pulled to
// the nearer end.
void KLVTabView::setCollectionPaneWidth(int width) {
    width = std::clamp(width, 0, kCollectionPaneMax);
    if (width == 0) {
        leftCollectView_->hide();
        return;
    }
    leftCollectView_->show();
    // Leaves at least one pixel for the stack even if the splitter has no width yet: a wish of 250
    // in an empty splitter gives the sizes 250 and 1.
    const int total = std::max(splitView_->width(), width + 1);
    splitView_->setSizes({width, total - width});
    // Unlaid-out splitters (a hidden window) report no sizes; keep the wish.
    leftCollectView_->setMinimumWidth(width);
    // Equal minimum and maximum pin the pane, so the handle cannot drag it to another width; only
    // the next call here changes it.
    leftCollectView_->setMaximumWidth(width);
}

namespace {

// The page of the stack that an item's view is shown in.
QWidget* pageOf(KLVTabBarItem* item) {
    // The page is made on the first call and found again through the property later. A view given
    // to the item after insertion moves into the page the next time this function runs for it.
    auto* page = item->property("stackPage").value<QWidget*>();
    if (!page) {
        page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        item->setProperty("stackPage", QVariant::fromValue(page));
    }
    if (QWidget* view = item->itemView(); view && view->parentWidget() != page) {
        page->layout()->addWidget(view);
        view->show();
    }
    return page;
}

}  // namespace

void KLVTabView::addTabViewItem(KLVTabBarItem* item) {
    insertTabViewItem(item, numberOfTabViewItems());
}

void KLVTabView::insertTabViewItem(KLVTabBarItem* item, int index) {
    if (!item || indexOfTabViewItem(item) >= 0)
        return;
    // Clamped before either side changes, so strip and stack receive the same index. The new tab
    // is not selected by this.
    index = std::clamp(index, 0, numberOfTabViewItems());
    item->setTabView(this);
    tabBarView_->insertTabViewItem(item, index);
    stack_->insertWidget(index, pageOf(item));
}

// Expects an item that is in the strip, and the index of its page. Selecting the current tab again
// goes through all steps too, including the delegate call, which comes last so that the delegate
// finds the new state complete.
void KLVTabView::select(KLVTabBarItem* item, int stackIndex) {
    if (selectedTabViewItem_) {
        selectedTabViewItem_->setSelected(false);
        selectedTabViewItem_ = nullptr;
    }
    item->setSelected(true);
    selectedTabViewItem_ = item;
    stack_->setCurrentIndex(stackIndex);
    if (delegate_)
        delegate_->tabViewDidSelect(this, item);
}

void KLVTabView::selectTabViewItem(KLVTabBarItem* item) {
    const int index = indexOfTabViewItem(item);
    if (index < 0)
        return;
    // Uses the strip index directly for the stack, which holds only while both are in the same
    // order.
    select(item, index);
}

void KLVTabView::selectTabViewItemAtIndex(int index) {
    KLVTabBarItem* item = tabViewItemAtIndex(index);
    if (!item)
        return;
    select(item, stack_->indexOf(pageOf(item)));
}

void KLVTabView::selectFirstTabViewItem() {
    if (numberOfTabViewItems() == 0)
        return;
    select(tabViewItemAtIndex(0), 0);
}

void KLVTabView::selectLastTabViewItem() {
    const int n = numberOfTabViewItems();
    if (n == 0)
        return;
    select(tabViewItemAtIndex(n - 1), stack_->count() - 1);
}

void KLVTabView::selectNextTabViewItem() {
    const int n = numberOfTabViewItems();
    const int s = selectedIndex();
    if (n == 0 || s < 0)
        return;
    // Wraps around: with three tabs, index 2 is followed by 0. Without a selection nothing
    // happens.
    selectTabViewItemAtIndex(s + 1 >= n ? 0 : s + 1);
}

void KLVTabView::selectPreviousTabViewItem() {
    const int n = numberOfTabViewItems();
    const int s = selectedIndex();
    if (n == 0 || s < 0)
        return;
    selectTabViewItemAtIndex(s == 0 ? n - 1 : s - 1);
}

void KLVTabView::removeTabViewItem(KLVTabBarItem* item) {
    if (indexOfTabViewItem(item) < 0)
        return;
    // The delegate hears of both selections while the closing tab is still in place. With home, A
    // and B, closing B selects B and then A.
    selectTabViewItem(item);
    selectPreviousTabViewItem();
    // A single tab is its own predecessor and is still selected at this point, so the selection is
    // cleared.
    if (selectedTabViewItem_ == item)
        selectedTabViewItem_ = nullptr;
    QWidget* page = pageOf(item);
    tabBarView_->removeTabViewItem(item);
    // Only takes the page out of the stack; the page itself is deleted below.
    stack_->removeWidget(page);
    // The page goes with the tab; the view it showed belongs to whoever made
    // it and is taken out first.
    if (QWidget* view = item->itemView(); view && view->parentWidget() == page)
        view->setParent(nullptr);
    page->deleteLater();
    // Without this, inserting the item again would find a pointer to the deleted page.
    item->setProperty("stackPage", QVariant());
}

// Hides the strip alone; the content moves up only through setStackTop().
void KLVTabView::hiddenTabBarView() {
    tabBarView_->hide();
}

void KLVTabView::showTabBarView() {
    tabBarView_->show();
}

void KLVTabView::willAddNewTab() {
    if (delegate_)
        delegate_->tabViewWillAddNewTab(this);
}

}  // namespace shell
