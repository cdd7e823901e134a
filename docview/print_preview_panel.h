#pragma once
// The print panel: paper size, orientation and a preview of the sheets as
// they will print. Its print button asks where the job goes (a printer or a
// file) and closes the panel once that is chosen; the caller then prints.
//
// The preview draws only the sheet on show, through the print view's own
// sheet drawing: a long document opens the panel at once, and what it shows
// is what prints. Copies, page ranges and scaling are not offered here.

#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_print_view.h"

#include <QDialog>
#include <QImage>
#include <QPageSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QToolButton;

namespace docview {

class PrintPreviewPanel;

// The sheet on show, fitted into the view with the paper's shape.
class PrintSheetView : public QWidget {
public:
    explicit PrintSheetView(PrintPreviewPanel* panel);
    // Where the sheet is drawn, in the view's coordinates.
    QRect sheetRect() const;
    // The drawing is remade when the sheet, its layout or its size change.
    void invalidate();
    QSize sizeHint() const override { return QSize(360, 440); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrintPreviewPanel* panel_;
    QImage drawn_;  // the sheet on show at the view's size; null: to be drawn
};

class PrintPreviewPanel : public QDialog {
public:
    // Asks where the job goes; true: print.
    using DestinationBlock = std::function<bool(QPrinter& printer, QWidget* parent)>;

    // `printer` is the job's printer, already set up by the caller; the
    // panel changes its paper size and orientation as the user chooses.
    PrintPreviewPanel(QPrinter& printer, std::shared_ptr<pages::MuDocRef> docRef,
                      DestinationBlock chooseDestination, QWidget* parent = nullptr);

    int pageCount() const { return pageCount_; }
    // The sheet on show, from 1; 0 when there is nothing to print.
    int currentSheet() const { return sheet_; }
    // Shows `sheet` (from 1), kept within the sheets there are.
    void showSheet(int sheet);
    // The paper's size in points, turned as the sheet is.
    QSizeF sheetSize() const;
    // Sheet `sheet` (from 1) as it prints, in an image of `size` pixels
    // (white when the sheet is out of range or its page fails).
    QImage sheetImage(int sheet, QSize size);

    QComboBox* paperSizeBox() const { return paperSizeBox_; }
    QComboBox* orientationBox() const { return orientationBox_; }
    QToolButton* previousButton() const { return previousButton_; }
    QToolButton* nextButton() const { return nextButton_; }
    QLabel* pageLabel() const { return pageLabel_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    PrintSheetView* sheetView() const { return sheetView_; }

private:
    void fillPaperSizes();
    void paperSizeChosen(int index);
    void orientationChosen(int index);
    // The printer's layout changed: the sheets are measured and drawn again.
    void layoutChanged();
    void updatePageControls();
    void print();

    QPrinter& printer_;
    pages::MuPrintView printView_;
    DestinationBlock chooseDestination_;
    std::vector<QPageSize> paperSizes_;
    int pageCount_ = 0;
    int sheet_ = 0;

    QComboBox* paperSizeBox_;
    QComboBox* orientationBox_;
    PrintSheetView* sheetView_;
    QToolButton* previousButton_;
    QToolButton* nextButton_;
    QLabel* pageLabel_;
    QPushButton* cancelButton_;
    QPushButton* printButton_;
};

}  // namespace docview
