#pragma once
// The pages of the main window that the home-tab work fills in: the home
// page (recent documents), the header with the address and search field and
// the collections panel. Here they are the bare views the window lays out,
// with the operations the window calls on them.

#include <QLineEdit>
#include <QWidget>

namespace shell {

class HistoryViewController : public QWidget {
    Q_OBJECT
public:
    explicit HistoryViewController(QWidget* parent = nullptr);
    // The window calls these when the home tab is selected.
    virtual void reloadData() {}
    virtual void resetFrame() {}
};

class HeadView : public QWidget {
    Q_OBJECT
public:
    explicit HeadView(QWidget* parent = nullptr);
    QLineEdit* searchField() const { return searchField_; }

private:
    QLineEdit* searchField_;
};

class CollectionViewController : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewController(QWidget* parent = nullptr);
    // The selected row, -1 for none, and whether the list holds anything.
    virtual int selectCellIndex() const { return -1; }
    virtual bool hasEntries() const { return false; }
};

}  // namespace shell
