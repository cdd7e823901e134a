#pragma once
// The header under the tab strip: the open-file and cloud buttons, the
// address and search field and the user button; and the search suggestions
// below the field, a list inside the window so the keyboard focus stays in
// the field.

#include "shell/home_rules.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;

namespace widgets {
class KLVButton;
}

namespace shell {

class KLVSearchFieldView : public QWidget {
    Q_OBJECT
public:
    explicit KLVSearchFieldView(QWidget* parent = nullptr);
    QLineEdit* searchField() const { return searchField_; }
    QLabel* searchImageView() const { return searchImageView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* searchField_;
    QLabel* searchImageView_;
};

class HeadView : public QWidget {
    Q_OBJECT
public:
    explicit HeadView(QWidget* parent = nullptr);

    bool isSearching() const { return isSearching_; }
    void setIsSearching(bool searching) { isSearching_ = searching; }
    KLVSearchFieldView* searchFieldView() const { return searchFieldView_; }
    QLineEdit* searchField() const;
    widgets::KLVButton* filebutton() const { return filebutton_; }
    widgets::KLVButton* cloudbutton() const { return cloudbutton_; }
    widgets::KLVButton* userbutton() const { return userbutton_; }

    // The tag of a clicked button: 1 open file, 2 cloud, 3 user.
    std::function<void(int tag)> menublock;
    // The address to open.
    std::function<void(const QString& address)> openblock;
    // After each edit of the user: whether the text is empty, the text.
    std::function<void(bool empty, const QString& text)> TFblock;

    void openurlwithstr(const QString& text);
    void fileclick(int tag);
    void showUserButton();
    void hiddenUserButton();
    void moveLeft();
    void moveRight();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutParts();

    bool isSearching_ = false;
    KLVSearchFieldView* searchFieldView_;
    widgets::KLVButton* filebutton_;
    widgets::KLVButton* cloudbutton_;
    widgets::KLVButton* userbutton_;
};

// The suggestion list and the state of the search: the rows, the
// highlighted row and the requests. Only the answer to the newest request is
// applied, so a late answer to an older text never replaces the list of the
// newer one.
class SearchSuggestions : public QObject {
    Q_OBJECT
public:
    // `listParent`: the window content the list lies in.
    SearchSuggestions(HeadView* header, QWidget* listParent);

    QListWidget* searchTable() const { return searchTable_; }
    const std::vector<SearchListMode>& searchArr() const { return searchArr_; }
    int searchRowIndex() const { return searchRowIndex_; }
    bool isListVisible() const;

    // Where chosen texts go: the window's address routing.
    std::function<void(const QString& address)> setupDocWebViewUrl;

    // The header's typing block and open block.
    void textChanged(bool empty, const QString& text);
    void openAddress(const QString& address);
    void httpWithSearchMessage(const QString& text);
    // An answer's body for the request of generation `generation`.
    void applyAnswer(std::uint64_t generation, const QString& typed, const QByteArray& body);
    // The window's opening of a chosen row's text.
    void openurlwithstr(const QString& text);
    void tableViewSelectionDidChange();
    // Arrow keys: the highlight.
    void highlightRow(int row);
    // Return on a highlighted row: selects exactly that row.
    void selectRow(int row);
    void showList();
    void hideList();
    // Lays the list under the field.
    void placeList();

private:
    void reloadTable();

    HeadView* header_;
    QListWidget* searchTable_;
    std::vector<SearchListMode> searchArr_;
    int searchRowIndex_ = 0;
    std::uint64_t generation_ = 0;
    bool reloading_ = false;
};

}  // namespace shell
