#pragma once
// The home page: the recently read documents as a grid of first-page
// thumbnails (newest first, at most 18), a context menu to open or delete
// one, the clear button and the buttons that ask the main window for its
// pages.

#include "service/store/records.h"

#include <QListView>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QStandardItemModel;

namespace service::store {
class SQLTool;
}

namespace shell {

class MainDelegate;

// The grid: item clicks and keyboard moves select, a right click only asks
// for the context menu.
class HistoryGridView : public QListView {
    Q_OBJECT
public:
    explicit HistoryGridView(QWidget* parent = nullptr);
    std::function<void(int row, const QPoint& globalPos)> contextMenuAt;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class HistoryViewController : public QWidget {
    Q_OBJECT
public:
    // How delayed work runs (tests run it at once).
    using Delay = std::function<void(int ms, std::function<void()> work)>;

    explicit HistoryViewController(QWidget* parent = nullptr);

    MainDelegate* delegate() const { return delegate_; }
    void setDelegate(MainDelegate* delegate) { delegate_ = delegate; }
    void setDatabase(service::store::SQLTool* database) { database_ = database; }
    void setDelay(Delay delay) { delay_ = std::move(delay); }
    // Hides the header's suggestion list.
    std::function<void()> searchhide;

    void reloadData();
    void resetFrame();
    void showDocDisk();
    void showVersionView();
    const std::vector<service::store::HistoryFileModel>& dataList() const { return dataList_; }
    int titleOffset() const { return titleOffset_; }

    HistoryGridView* gridView() const { return gridView_; }
    QStandardItemModel* model() const { return model_; }
    QMenu* rightClickMenu();

    // Buttons and the context menu.
    void versionButtonClick();
    void setupButtonClick();
    void collectionButtonClick();
    void cloudDocButtonClick();
    void vorlapodButtonClick();
    void ClearHistoryButtonClick();
    // The record whose menu was opened last.
    void menuOpenedOn(int row);
    void openFileAction();
    void deleteFileAction();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillGrid();
    void itemChosen(int row);
    service::store::SQLTool& database() const;

    MainDelegate* delegate_ = nullptr;
    service::store::SQLTool* database_ = nullptr;
    Delay delay_;
    std::vector<service::store::HistoryFileModel> dataList_;
    std::optional<service::store::HistoryFileModel> menuRecord_;
    QWidget* toolView_;
    QWidget* docDiskItem_;
    QWidget* versionItem_;
    QLabel* title_;
    HistoryGridView* gridView_;
    QStandardItemModel* model_;
    QMenu* rightClickMenu_ = nullptr;
    int titleOffset_ = 120;
    bool filling_ = false;
};

}  // namespace shell
