#pragma once
// The tabs of the main window: one tab (KLVTabBarItem), the strip of tabs
// (KLVTabBarView) and the container (KLVTabView): the strip at the top, and
// below it a splitter whose left pane is the collections panel and whose
// right pane is a stack that shows the selected tab's view. Strip item i and
// stack page i always belong together; the main window keeps its controllers
// in the same order. The container knows nothing of documents.

#include "widgets/klv_button.h"

#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QWidget>

#include <vector>

namespace shell {

class KLVTabView;
class KLVTabBarItem;

// What the container reports; every operation defaults to doing nothing.
class KLVTabViewDelegate {
public:
    virtual ~KLVTabViewDelegate() = default;
    virtual bool tabViewShouldSelect(KLVTabView*, KLVTabBarItem*) { return true; }
    virtual void tabViewDidSelect(KLVTabView*, KLVTabBarItem*) {}
    virtual void tabViewWillSelect(KLVTabView*, KLVTabBarItem*) {}
    virtual void tabViewDidAdd(KLVTabView*, KLVTabBarItem*) {}
    // The tab's close button: the delegate removes the tab (it owns what the
    // tab shows).
    virtual void tabViewDidRemoved(KLVTabView*, KLVTabBarItem*) {}
    virtual void tabViewWillAddNewTab(KLVTabView*) {}
};

inline constexpr const char* kHomeTitle = "首页";
inline constexpr double kStripHeight = 30;
inline constexpr double kHomeTabWidth = 80;
inline constexpr double kAddButtonWidth = 30;
inline constexpr int kCollectionPaneMax = 350;

// The icon of a tab kind, compared in upper case.
QString iconNameForKind(const QString& kind);

class KLVTabBarItem : public widgets::KLVButton {
    Q_OBJECT
public:
    explicit KLVTabBarItem(QWidget* parent = nullptr);

    KLVTabView* tabView() const { return tabView_; }
    void setTabView(KLVTabView* view) { tabView_ = view; }
    // The content shown while the tab is selected; not owned by the item.
    QWidget* itemView() const { return itemView_; }
    void setItemView(QWidget* view) { itemView_ = view; }

    const QString& itemType() const { return itemType_; }
    // Stores the kind and sets the icon by it.
    void setItemType(const QString& kind);
    QString iconName() const { return iconName_; }

    QLabel* titleLB() const { return titleLB_; }
    QString titleText() const { return titleLB_->text(); }
    void setTitleText(const QString& title) { titleLB_->setText(title); }
    widgets::KLVTabCloseButton* closeButton() const { return closeButton_; }
    QLabel* imageV() const { return imageV_; }

    void closeTabButtonClick();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeParts();

    QPointer<KLVTabView> tabView_;
    QPointer<QWidget> itemView_;
    widgets::KLVTabCloseButton* closeButton_;
    QLabel* titleLB_;
    QLabel* imageV_;
    QWidget* separator_;
    QString itemType_;
    QString iconName_;
    double imageLeft_ = 30;
};

class KLVTabBarView : public QWidget {
    Q_OBJECT
public:
    explicit KLVTabBarView(QWidget* parent = nullptr);

    void addTabViewItem(KLVTabBarItem* item);
    void insertTabViewItem(KLVTabBarItem* item, int index);
    void removeTabViewItem(KLVTabBarItem* item);
    // Lays the strip out for the width of its window (0 without one).
    void setupFrame();

    int indexOfTab(const KLVTabBarItem* item) const;  // -1 when absent
    int numberOfTabBarItem() const { return int(tabBarItems_.size()); }
    KLVTabBarItem* tabBarItemAtIndex(int index) const;
    const std::vector<KLVTabBarItem*>& tabBarItems() const { return tabBarItems_; }
    widgets::KLVButton* addTabButton() const { return addTabButton_; }
    // The frames of the last layout, unrounded.
    QRectF itemFrame(int index) const;
    QRectF addButtonFrame() const { return addFrame_; }

    std::function<void()> addNewTab;
    // The window is dragged by the strip's empty background.
    std::function<void()> backgroundPressed;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<KLVTabBarItem*> tabBarItems_;
    widgets::KLVButton* addTabButton_;
    KLVTabBarItem* currentSelectedTabBarItem_ = nullptr;
    std::vector<QRectF> frames_;
    QRectF addFrame_;
};

class KLVTabView : public QWidget {
    Q_OBJECT
public:
    explicit KLVTabView(QWidget* parent = nullptr);

    KLVTabViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KLVTabViewDelegate* delegate) { delegate_ = delegate; }

    void addTabViewItem(KLVTabBarItem* item);
    void insertTabViewItem(KLVTabBarItem* item, int index);
    // Selects the closing tab, then its left neighbour (the last tab when the
    // first closes), then removes it from the strip and the stack.
    void removeTabViewItem(KLVTabBarItem* item);

    void selectTabViewItem(KLVTabBarItem* item);
    void selectTabViewItemAtIndex(int index);
    void selectFirstTabViewItem();
    void selectLastTabViewItem();
    void selectNextTabViewItem();
    void selectPreviousTabViewItem();

    int indexOfTabViewItem(const KLVTabBarItem* item) const { return tabBarView_->indexOfTab(item); }
    KLVTabBarItem* tabViewItemAtIndex(int index) const { return tabBarView_->tabBarItemAtIndex(index); }
    const std::vector<KLVTabBarItem*>& tabViewItems() const { return tabBarView_->tabBarItems(); }
    int numberOfTabViewItems() const { return tabBarView_->numberOfTabBarItem(); }
    KLVTabBarItem* selectedTabViewItem() const { return selectedTabViewItem_; }
    int selectedIndex() const { return selectedTabViewItem_ ? indexOfTabViewItem(selectedTabViewItem_) : -1; }

    void resetFrame() { tabBarView_->setupFrame(); }
    void hiddenTabBarView();
    void showTabBarView();
    bool isHiddenTabBarView() const { return tabBarView_->isHidden(); }
    void willAddNewTab();

    // The content's top edge below the container's top: 70 with the home
    // header, 30 on a document, 0 in full-screen reading.
    int stackTop() const { return stackTop_; }
    void setStackTop(int top);

    KLVTabBarView* tabBarView() const { return tabBarView_; }
    QSplitter* splitView() const { return splitView_; }
    QWidget* leftCollectView() const { return leftCollectView_; }
    QStackedWidget* tabView() const { return stack_; }
    // Width of the collections pane; 0 while it is closed.
    int collectionPaneWidth() const;
    void setCollectionPaneWidth(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(KLVTabBarItem* item, int stackIndex);
    void layoutParts();

    KLVTabViewDelegate* delegate_ = nullptr;
    KLVTabBarView* tabBarView_;
    QWidget* stackArea_;
    QSplitter* splitView_;
    QWidget* leftCollectView_;
    QStackedWidget* stack_;
    QPointer<KLVTabBarItem> selectedTabViewItem_;
    int stackTop_ = 70;
};

}  // namespace shell
