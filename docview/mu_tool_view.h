#pragma once
// The 40-point bar across the top of a document tab: file commands, page
// navigation with the page field and count, column and fit buttons, zoom
// buttons with the zoom box, collect, find and notes. It keeps no document
// state: every click goes to its delegate, the tab's document view, which
// writes back the page number, the page count and the zoom title.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QColor;
class QImage;
class QLabel;
class QPainter;
class QLineEdit;
class QMenu;
class QToolButton;

namespace widgets {
class KLVButton;
}

namespace docview {

class MuToolView;

// What the tool bar, and the document view on to the main window, send.
// Every operation does nothing unless overridden.
class MuToolViewDegate {
public:
    virtual ~MuToolViewDegate() = default;
    virtual void openFileWithPath(const QString& path, MuToolView* toolView) {}
    virtual void cloudFileWithToolView(MuToolView* toolView) {}
    virtual void printPDFFileWithPath(const QString& path, MuToolView* toolView) {}
    virtual void collectPDFFileWithToolView(MuToolView* toolView) {}
    virtual void jumpPrevPageToolView(MuToolView* toolView) {}
    virtual void jumpNextPageToolView(MuToolView* toolView) {}
    virtual void singlePageWithToolView(MuToolView* toolView) {}
    virtual void doublePageWithToolView(MuToolView* toolView) {}
    virtual void adaptWidthToolView(MuToolView* toolView) {}
    virtual void adaptPageToolView(MuToolView* toolView) {}
    virtual void adaptFullScreenToolView(MuToolView* toolView) {}
    virtual void leftRotateToolView(MuToolView* toolView) {}
    virtual void rightRotateToolView(MuToolView* toolView) {}
    virtual void searchWithToolView(MuToolView* toolView) {}
    virtual void searchPrevWithToolView(MuToolView* toolView) {}
    virtual void searchNextWithToolView(MuToolView* toolView) {}
    virtual void noteWithToolView(MuToolView* toolView) {}
    virtual void zoomInToolView(MuToolView* toolView) {}
    virtual void zoomOutToolView(MuToolView* toolView) {}
    virtual void zoomPopUpButtonSelectionWithString(const QString& title, MuToolView* toolView) {}
    virtual void saveFileWithToolView(MuToolView* toolView) {}
    virtual void updateHistoryVCWithToolView(MuToolView* toolView) {}
    virtual void showEditMenu() {}
    virtual void hiddenEditMenu() {}
    virtual void exitNoteModel() {}
    virtual void entryWritingModel() {}
    virtual void exitWritingModel() {}
    virtual void entryRectangularModel() {}
    virtual void exitRectangularModel() {}
    virtual void entryCircleModel() {}
    virtual void exitCircleModel() {}
    virtual void entryStraightLineModel() {}
    virtual void exitStraightLineModel() {}
    virtual void entryArrowLineModel() {}
    virtual void exitArrowLineModel() {}
};

class MuToolView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit MuToolView(QWidget* parent = nullptr);

    MuToolViewDegate* delegate() const { return delegate_; }
    void setDelegate(MuToolViewDegate* delegate) { delegate_ = delegate; }

    // The zoom box titles, in menu order.
    const QStringList& datalist() const { return datalist_; }

    const QString& totalPage() const { return totalPage_; }
    void setTotalPage(const QString& total) { totalPage_ = total; }

    // The page field shows `current`, the label `total` (" / n"), re-placed
    // after the field at the width of its text plus 20.
    void setCurrentPage(const QString& current, const QString& total);

    widgets::KLVButton* openFileButton() const { return openFileButton_; }
    widgets::KLVButton* cloudButton() const { return cloudButton_; }
    widgets::KLVButton* printPDFFileButton() const { return printPDFFileButton_; }
    widgets::KLVButton* saveFileButton() const { return saveFileButton_; }
    widgets::KLVButton* prevPageButton() const { return prevPageButton_; }
    widgets::KLVButton* nextPageButton() const { return nextPageButton_; }
    widgets::KLVButton* singlePageButton() const { return singlePageButton_; }
    widgets::KLVButton* doublePageButton() const { return doublePageButton_; }
    widgets::KLVButton* adaptWidthButton() const { return adaptWidthButton_; }
    widgets::KLVButton* adaptPageButton() const { return adaptPageButton_; }
    widgets::KLVButton* zoomOutButton() const { return zoomOutButton_; }
    widgets::KLVButton* zoomInButton() const { return zoomInButton_; }
    widgets::KLVButton* collectButton() const { return collectButton_; }
    widgets::KLVButton* searchButton() const { return searchButton_; }
    widgets::KLVButton* noteButton() const { return noteButton_; }
    QLineEdit* pageTextField() const { return pageTextField_; }
    QLabel* pageLabel() const { return pageLabel_; }
    QToolButton* zoomPopUpButton() const { return zoomPopUpButton_; }
    QWidget* splitLine(int i) const { return splitLines_[i - 1]; }

    // The zoom box's title.
    QString zoomTitle() const;
    void setZoomTitle(const QString& title);

    // The actions of the controls.
    void openFileButtonClick();
    void cloudButtonClick();
    void printPDFFileButtonClick();
    void saveFileButtonClick();
    void prevPageButtonClick();
    void nextPageButtonClick();
    void singlePageButtonClick();
    void doublePageButtonClick();
    void adaptWidthButtonClick();
    void adaptPageButtonClick();
    void zoomOutButtonClick();
    void zoomInButtonClick();
    void zoomPopUpButtonClick(int index);
    void collectButtonClick();
    void searchButtonClick();
    void noteButtonClick();
    void searchPrevButtonClick();
    void searchNextButtonClick();
    void updateHistoryVCWithToolView();

    // What the open button hands on once a file is chosen: the bookmark,
    // then the delegate. The panel itself calls it; tests call it directly.
    void openChosenFile(const QString& path);
    // Tests replace the open panel: it returns the chosen path or "".
    std::function<QString(QWidget* parent)> choosePath;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupData();
    void setupUI();
    widgets::KLVButton* makeButton(double x, const char* name, void (MuToolView::*action)());
    QWidget* viewWithFrame(const QRectF& frame);

    MuToolViewDegate* delegate_ = nullptr;
    QStringList datalist_;
    QString totalPage_;

    widgets::KLVButton* openFileButton_ = nullptr;
    widgets::KLVButton* cloudButton_ = nullptr;
    widgets::KLVButton* printPDFFileButton_ = nullptr;
    widgets::KLVButton* saveFileButton_ = nullptr;
    widgets::KLVButton* prevPageButton_ = nullptr;
    widgets::KLVButton* nextPageButton_ = nullptr;
    widgets::KLVButton* singlePageButton_ = nullptr;
    widgets::KLVButton* doublePageButton_ = nullptr;
    widgets::KLVButton* adaptWidthButton_ = nullptr;
    widgets::KLVButton* adaptPageButton_ = nullptr;
    widgets::KLVButton* zoomOutButton_ = nullptr;
    widgets::KLVButton* zoomInButton_ = nullptr;
    widgets::KLVButton* collectButton_ = nullptr;
    widgets::KLVButton* searchButton_ = nullptr;
    widgets::KLVButton* noteButton_ = nullptr;
    QLineEdit* pageTextField_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QToolButton* zoomPopUpButton_ = nullptr;
    QMenu* zoomMenu_ = nullptr;
    QWidget* splitLines_[4] = {};
    QWidget* bottomLine_ = nullptr;
};

// Draws the tool bar's images and registers them under their resource names
// for the ones the application's resources lack.
void ensureToolImages();
// An image of `width` × `height` pixels at scale 2 with a drawing in image
// pixels, its lines 3 pixels wide in `colour`.
QImage drawnImage(void (*draw)(QPainter&), const QColor& colour, int width, int height);

}  // namespace docview
