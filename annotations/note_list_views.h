#pragma once
// Small views of the annotation family that the client does not open on
// its own: a list panel of annotation records with its rows, a menu item
// with five colour buttons, a menu item showing a line-width image, a row
// for one line width, and a palette header with a close button. Each shows
// its layout and reports what it is asked to report; no other view makes
// them.

#include "engine/annotation-file/ini_section_model.h"

#include <QAction>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <QWidgetAction>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pages {
class StrokeButton;
}
namespace widgets {
class BaseView;
class KLVTabCloseButton;
}  // namespace widgets

namespace annotations {

class TailLabel;

// A list of annotation records, one 60-high row each, under a grey header
// with a close button.
class NoteListViewController : public QWidget {
    Q_OBJECT
public:
    explicit NoteListViewController(QWidget* parent = nullptr);

    bool bool_viewdidLoad() const { return viewDidLoad_; }
    bool bool_viewwillLoad() const { return viewWillLoad_; }
    // The selected row; -1 for none.
    int selectCellIndex() const { return selectCellIndex_; }
    const std::vector<annotation_file::RecordPtr>& dataList() const { return dataList_; }
    // Shows the records, none selected.
    void setDataList(std::vector<annotation_file::RecordPtr> records);

    QWidget* collecLabel() const { return collecLabel_; }
    QTableWidget* tableView() const { return tableView_; }
    widgets::KLVTabCloseButton* closeButton() const { return closeButton_; }

    // The row height, the same for every row.
    int heightOfRow(int row) const;
    void tableViewSelectionDidChange();
    // Nothing is attached to these yet.
    void closeButtonClick() {}
    void deleteSelectCollectionCell() {}
    void reloadData() {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadView();
    void viewDidLoad();
    void setupUI();
    void setupData() {}
    void layoutSubviews();

    bool viewDidLoad_ = false;
    bool viewWillLoad_ = false;
    int selectCellIndex_ = -1;
    std::vector<annotation_file::RecordPtr> dataList_;
    QWidget* collecLabel_ = nullptr;
    QTableWidget* tableView_ = nullptr;
    widgets::KLVTabCloseButton* closeButton_ = nullptr;
};

// One row of the list: an icon place, two labels and a close button. It
// keeps its record but does not show it.
class NoteListCellView : public QWidget {
    Q_OBJECT
public:
    explicit NoteListCellView(QWidget* parent = nullptr);

    qint64 tableRow() const { return tableRow_; }
    void setTableRow(qint64 row) { tableRow_ = row; }
    const annotation_file::RecordPtr& model() const { return model_; }
    void setModel(annotation_file::RecordPtr model) { model_ = std::move(model); }
    // The close button's report: the row.
    std::function<void(qint64 row)> deleteClick;

    TailLabel* fileNameLabel() const { return fileNameLabel_; }
    TailLabel* fileDetailLabel() const { return fileDetailLabel_; }
    QLabel* fileTypeImageView() const { return fileTypeImageView_; }
    widgets::KLVTabCloseButton* closeButton() const { return closeButton_; }

    void closeTabButtonClick();

private:
    qint64 tableRow_ = 0;
    annotation_file::RecordPtr model_;
    TailLabel* fileNameLabel_;
    TailLabel* fileDetailLabel_;
    QLabel* fileTypeImageView_;
    widgets::KLVTabCloseButton* closeButton_;
};

// A menu item of five round colour buttons; a click reports its colour.
class KLVStrokeColorItem : public QWidgetAction {
    Q_OBJECT
public:
    explicit KLVStrokeColorItem(const QString& title, QObject* parent = nullptr);

    // The colour last clicked.
    const QString& colorStr() const { return colorStr_; }
    std::function<void(const QString& color)> colorButtonsClickB;

    widgets::BaseView* baseView() const { return baseView_; }
    const QList<pages::StrokeButton*>& colorButtons() const { return colorButtons_; }
    const QStringList& colorHexStrings() const { return colorHexStrings_; }

    // The button's colour; a button that is not one of the five counts as
    // the first.
    void colorButtonsClick(QAbstractButton* button);

private:
    QString colorStr_;
    widgets::BaseView* baseView_;
    QList<pages::StrokeButton*> colorButtons_;
    QStringList colorHexStrings_;
};

// A menu item showing the image of a line width ("linewidth<n>.png"),
// chosen when it is made.
class KLVStrokeWidthItem : public QAction {
    Q_OBJECT
public:
    explicit KLVStrokeWidthItem(const QString& title, QObject* parent = nullptr);
    KLVStrokeWidthItem(const QString& title, int width, QObject* parent = nullptr);

    int lineWidth() const { return lineWidth_; }
    // Does not change the image.
    void setLineWidth(int width) { lineWidth_ = width; }
    // The image the item shows.
    const QImage& image() const { return image_; }

private:
    int lineWidth_;
    QImage image_;
};

// A row for one line width: "<n> pt" at the left, then a thin grey line to
// 10 from the right edge, both centred vertically.
class KLVStrokeWidthView : public QWidget {
    Q_OBJECT
public:
    explicit KLVStrokeWidthView(const QRect& frame, QWidget* parent = nullptr);
    KLVStrokeWidthView(const QRect& frame, int strokeWidth, QWidget* parent = nullptr);

    int lineWidth() const { return lineWidth_; }
    TailLabel* titleLB() const { return titleLB_; }
    QWidget* lineView() const { return lineView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUI();
    void layoutSubviews();

    int lineWidth_;
    TailLabel* titleLB_ = nullptr;
    QWidget* lineView_ = nullptr;
    int titleHeight_ = 0;
};

// A palette header: an editable title over the whole header and a close
// button 10 from the top right that takes the header away for good.
class KLVTestView : public QWidget {
    Q_OBJECT
public:
    explicit KLVTestView(const QRect& frame, QWidget* parent = nullptr);

    const QString& stringText() const { return stringText_; }
    void setStringText(const QString& text);
    QLineEdit* titleLB() const { return titleLB_; }
    QPushButton* closeButton() const { return closeButton_; }

    // Out of its parent, and deleted on a later turn (the click is still
    // being delivered to its button).
    void closeclick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString stringText_;
    QLineEdit* titleLB_;
    QPushButton* closeButton_;
};

}  // namespace annotations
