#pragma once
// The collections panel: every collected page, newest first, with the
// format's icon, the document's name and the entry's name with its page.
// Choosing a row opens the document at that page; every row has a delete
// button. Also the add dialog and the adding itself.

#include "service/store/records.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace service::store {
class SQLTool;
}

namespace shell {

class MainDelegate;

// One row: icon, name, detail and delete button.
class CollectionCellView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionCellView(QWidget* parent = nullptr);
    void setModel(const service::store::CollectionFileModel& model);
    const service::store::CollectionFileModel& model() const { return model_; }

    int tableRow = 0;
    std::function<void(int row)> deleteClick;

    QLabel* fileNameLabel() const { return fileNameLabel_; }
    QLabel* fileDetailLabel() const { return fileDetailLabel_; }
    QLabel* fileTypeImageView() const { return fileTypeImageView_; }
    QAbstractButton* closeButton() const { return closeButton_; }
    QString imageName() const { return imageName_; }

    void closeTabButtonClick();

private:
    service::store::CollectionFileModel model_;
    QLabel* fileNameLabel_;
    QLabel* fileDetailLabel_;
    QLabel* fileTypeImageView_;
    QAbstractButton* closeButton_;
    QString imageName_;
};

class CollectionViewController : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewController(QWidget* parent = nullptr);

    MainDelegate* delegate() const { return delegate_; }
    void setDelegate(MainDelegate* delegate) { delegate_ = delegate; }
    // The database (tests); null: the shared one. Reloads.
    void setDatabase(service::store::SQLTool* database);

    // Refills the list from the database (newest first), clears the
    // selection silently.
    void reloadData();
    void setDataList(std::vector<service::store::CollectionFileModel> list);
    const std::vector<service::store::CollectionFileModel>& dataList() const { return dataList_; }
    int selectCellIndex() const { return selectCellIndex_; }
    bool hasEntries() const { return !dataList_.empty(); }

    void deleteRow(int row);
    void deleteSelectCollectionCell();
    void closeButtonClick();

    QListWidget* tableView() const { return tableView_; }
    CollectionCellView* cellAt(int row) const;

private:
    void tableViewSelectionDidChange();
    void fillTable();
    service::store::SQLTool& database() const;

    MainDelegate* delegate_ = nullptr;
    service::store::SQLTool* database_ = nullptr;
    std::vector<service::store::CollectionFileModel> dataList_;
    int selectCellIndex_ = -1;
    QWidget* collecLabel_;
    QListWidget* tableView_;
};

// The add dialog: "添加第%lu页到收藏夹，请输入书签名称（可选）：", a name field, OK
// and cancel.
class CollectionAddWindowController : public QDialog {
    Q_OBJECT
public:
    CollectionAddWindowController(unsigned long page, std::function<void(const QString& name)> done,
                                  QWidget* parent = nullptr);
    std::function<void()> closeclick;
    QLabel* messageLB() const { return messageLB_; }
    QLineEdit* nameTextField() const { return nameTextField_; }
    void ensureButtonClick();
    void cancelButtonClick();

protected:
    void reject() override { cancelButtonClick(); }

private:
    std::function<void(const QString&)> done_;
    QLabel* messageLB_;
    QLineEdit* nameTextField_;
};

// Stores the page of `record` under `name`: an entry already kept for that
// document and page gets the new name; otherwise a new entry keyed by the
// first free second from `now`.
void addCollectionEntry(service::store::SQLTool& database, service::store::CollectionFileModel record,
                        const QString& kind, const QString& name, std::int64_t now);

}  // namespace shell
