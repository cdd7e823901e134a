/*
 * Builds a document view's tool bar and turns its clicks into delegate calls. The constructor
 * fills the zoom titles, then creates the child widgets from left to right, each placed from the
 * right edge of the one before. A click runs the matching handler, which updates whatever state
 * the bar itself shows and then passes the request to the delegate with the bar as sender. Without
 * a delegate the request is dropped. In the other direction, setCurrentPage and setZoomTitle let
 * the owner write the page numbers and zoom text without triggering a request.
 */
#include "docview/mu_tool_view.h"

#include "service/scoped_bookmark.h"
#include "widgets/hex_color.h"
#include "widgets/klv_button.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <climits>

namespace docview {

namespace {

constexpr double kButtonWidth = 20, kButtonHeight = 23, kButtonY = 8.5;
constexpr double kAfterButton = 25;     // from one button's right edge to the next
// Wider than kAfterButton to make room for the line; kSeparatorOffset is half of it, so the line
// stands midway between the two neighbours.
constexpr double kAfterSeparator = 35;  // the same across a separator
constexpr double kSeparatorOffset = 17.5;

QRect pointRect(double x, double y, double w, double h) { return QRectF(x, y, w, h).toRect(); }

QFont fieldFont() {
    QFont font;
    font.setPointSizeF(14);
    return font;
}

// Measures with fieldFont(), the font pageLabel_ is given, so the result fits that label only
// while both use the same font.
QSizeF textSize(const QString& text) {
    QFontMetricsF metrics(fieldFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace

// The order matters: setupUI builds the zoom menu from datalist_ and takes its first entry as the
// initial title, so the list must be filled by then.
MuToolView::MuToolView(QWidget* parent) : QWidget(parent) {
    setupData();
    setupUI();
}

void MuToolView::setupData() {
    // Four fit modes come first, then fixed ratios from largest to smallest. The text itself is
    // what the delegate receives, so rewording an entry changes the request as well as the menu.
    datalist_ = {"适合页面", "实际大小", "适合宽度", "适合内容", "6400%", "3200%", "1600%", "800%", "400%",
                 "200%",    "150%",    "125%",    "100%",    "75%",   "50%",   "25%",   "12.5%", "8.33%"};
}

// The name selects the image pair: "save" gives icon_save_normal.png and icon_save_select.png. The
// select image serves for all three states other than normal. The action is a member function
// pointer, called on this bar at each click.
widgets::KLVButton* MuToolView::makeButton(double x, const char* name, void (MuToolView::*action)()) {
    const QString normal = QStringLiteral("icon_%1_normal.png").arg(QLatin1String(name));
    const QString select = QStringLiteral("icon_%1_select.png").arg(QLatin1String(name));
    auto* button = widgets::KLVButton::buttonWithFrame(pointRect(x, kButtonY, kButtonWidth, kButtonHeight), normal,
                                                       select, select, select, this);
    button->setAction([this, action] { (this->*action)(); });
    return button;
}

QWidget* MuToolView::viewWithFrame(const QRectF& frame) {
    auto* line = new QWidget(this);
    line->setGeometry(frame.toRect());
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // line would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, widgets::colorWithHexString("#cccccc"));
    line->setPalette(palette);
    return line;
}

void MuToolView::setupUI() {
    ensureToolImages();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, widgets::colorWithHexString("#E7E7E7"));
    setPalette(palette);

    // Adds x and width because QRect::right() is one pixel less. The sum is the already rounded
    // edge, so rounding does not pile up: the first button spans 13 to 33 and the second starts at
    // 33 + 25 = 58.
    auto right = [](QWidget* w) { return double(w->geometry().x() + w->geometry().width()); };
    // Height 31.5 from y 4.25 centres the line on y = 20, the same middle line as the buttons (8.5
    // + 23 / 2).
    auto separator = [this](double x) { return viewWithFrame(QRectF(x, 4.25, 1, 31.5)); };

    openFileButton_ = makeButton(12.5, "open_file", &MuToolView::openFileButtonClick);
    cloudButton_ = makeButton(right(openFileButton_) + kAfterButton, "cloud", &MuToolView::cloudButtonClick);
    printPDFFileButton_ =
        makeButton(right(cloudButton_) + kAfterButton, "print_file", &MuToolView::printPDFFileButtonClick);
    saveFileButton_ = makeButton(right(printPDFFileButton_) + kAfterButton, "save", &MuToolView::saveFileButtonClick);
    splitLines_[0] = separator(right(saveFileButton_) + kSeparatorOffset);
    prevPageButton_ =
        makeButton(right(saveFileButton_) + kAfterSeparator, "prev_page", &MuToolView::prevPageButtonClick);
    nextPageButton_ =
        makeButton(right(prevPageButton_) + kAfterButton, "next_page", &MuToolView::nextPageButtonClick);

    pageTextField_ = new QLineEdit(this);
    pageTextField_->setGeometry(pointRect(right(nextPageButton_) + kAfterButton, kButtonY, 30, kButtonHeight));
    pageTextField_->setFont(fieldFont());
    pageTextField_->setAlignment(Qt::AlignCenter);
    // Limits typing to whole numbers from 0 up. The page count is not known here, so whoever
    // handles the entry must check the upper bound and page 0.
    pageTextField_->setValidator(new QIntValidator(0, INT_MAX, pageTextField_));
    {
        QPalette p = pageTextField_->palette();
        p.setColor(QPalette::Text, widgets::colorWithHexString("#333333"));
        pageTextField_->setPalette(p);
    }

    pageLabel_ = new QLabel(QStringLiteral(" / 0"), this);
    pageLabel_->setFont(fieldFont());
    {
        QPalette p = pageLabel_->palette();
        p.setColor(QPalette::WindowText, widgets::colorWithHexString("#333333"));
        pageLabel_->setPalette(p);
        // Measured with one digit more than the text shown, which leaves a little room until
        // setCurrentPage sizes the label for the real total.
        const QSizeF size = textSize(QStringLiteral(" / 01"));
        pageLabel_->setGeometry(
            pointRect(right(pageTextField_), 20 - size.height() / 2, size.width(), size.height()));
    }

    splitLines_[1] = separator(right(pageLabel_) + kSeparatorOffset);
    singlePageButton_ =
        makeButton(right(pageLabel_) + kAfterSeparator, "single_page", &MuToolView::singlePageButtonClick);
    // Matches the state singlePageButtonClick would leave, but without calling the delegate: the
    // bar starts out showing one column.
    singlePageButton_->setSelected(true);
    doublePageButton_ =
        makeButton(right(singlePageButton_) + kAfterButton, "double_page", &MuToolView::doublePageButtonClick);
    adaptWidthButton_ =
        makeButton(right(doublePageButton_) + kAfterButton, "adapt_width", &MuToolView::adaptWidthButtonClick);
    adaptPageButton_ =
        makeButton(right(adaptWidthButton_) + kAfterButton, "adapt_page", &MuToolView::adaptPageButtonClick);
    splitLines_[2] = separator(right(adaptPageButton_) + kSeparatorOffset);
    zoomOutButton_ =
        makeButton(right(adaptPageButton_) + kAfterSeparator, "zoom_out", &MuToolView::zoomOutButtonClick);
    zoomInButton_ = makeButton(right(zoomOutButton_) + kAfterButton, "zoom_in", &MuToolView::zoomInButtonClick);

    zoomPopUpButton_ = new QToolButton(this);
    zoomPopUpButton_->setGeometry(pointRect(right(zoomInButton_) + kAfterButton, 8, 100, 25));
    // A press anywhere on the button opens the menu at once, so the button needs no click handler
    // of its own.
    zoomPopUpButton_->setPopupMode(QToolButton::InstantPopup);
    zoomPopUpButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    {
        QPalette p = zoomPopUpButton_->palette();
        p.setColor(QPalette::ButtonText, widgets::colorWithHexString("#333333"));
        zoomPopUpButton_->setPalette(p);
    }
    zoomMenu_ = new QMenu(zoomPopUpButton_);
    // The index is captured by value, so each action keeps its own row of datalist_ after the loop
    // has ended.
    for (int i = 0; i < datalist_.size(); ++i)
        connect(zoomMenu_->addAction(datalist_[i]), &QAction::triggered, this, [this, i] { zoomPopUpButtonClick(i); });
    zoomPopUpButton_->setMenu(zoomMenu_);
    zoomPopUpButton_->setText(datalist_.first());

    splitLines_[3] = separator(right(zoomPopUpButton_) + kSeparatorOffset);
    collectButton_ =
        makeButton(right(zoomPopUpButton_) + kAfterSeparator, "collect", &MuToolView::collectButtonClick);
    searchButton_ = makeButton(right(collectButton_) + kAfterButton, "search", &MuToolView::searchButtonClick);
    noteButton_ = makeButton(right(searchButton_) + kAfterButton, "note", &MuToolView::noteButtonClick);
    // Lets the button hold a selected state between clicks, which tells the delegate whether the
    // note tools are being switched on or off.
    noteButton_->setCanSelected(true);

    // Gets no geometry here, since the bar's final width is not known yet; paintEvent places it.
    bottomLine_ = new QWidget(this);
    bottomLine_->setAutoFillBackground(true);
    {
        QPalette p = bottomLine_->palette();
        p.setColor(QPalette::Window, widgets::colorWithHexString("#cccccc"));
        bottomLine_->setPalette(p);
    }
}

void MuToolView::paintEvent(QPaintEvent* event) {
    // The comparison below keeps the line from being moved again on each repaint; it is placed at
    // the first paint and after a change of size.
    QWidget::paintEvent(event);
    // The bottom line runs the whole width, whatever width the bar gets.
    if (bottomLine_->geometry() != QRect(0, height() - 1, width(), 1))
        bottomLine_->setGeometry(0, height() - 1, width(), 1);
}

// Both strings are shown exactly as passed, so total must bring its own separator, as in " / 12".
// Setting the field from code does not go through the validator.
void MuToolView::setCurrentPage(const QString& current, const QString& total) {
    pageTextField_->setText(current);
    pageLabel_->setText(total);
    const QRect field = pageTextField_->geometry();
    const QSizeF size = textSize(total);
    // The label starts where the field ends and is centred on y = 20. The 20 extra pixels are
    // spare room to the right of the text.
    pageLabel_->setGeometry(
        pointRect(field.x() + field.width(), 20 - size.height() / 2, size.width() + 20, size.height()));
}

QString MuToolView::zoomTitle() const { return zoomPopUpButton_->text(); }
// Changes the text only and sends nothing to the delegate. The title need not be one of the menu's
// entries, so an in-between ratio can be shown too.
void MuToolView::setZoomTitle(const QString& title) { zoomPopUpButton_->setText(title); }

void MuToolView::openFileButtonClick() {
    QString path;
    // When set, choosePath replaces the file dialog and its answer is treated the same way: an
    // empty path means nothing was chosen, and nothing is opened.
    if (choosePath) {
        path = choosePath(this);
    } else {
        QFileDialog dialog(window());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("PDF / XDF (*.pdf *.PDF *.xdf)"));
        dialog.setWindowModality(Qt::WindowModal);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty())
        openChosenFile(path);
}

void MuToolView::openChosenFile(const QString& path) {
    // The bookmark is saved before the delegate is asked to open the file, and also when there is
    // no delegate.
    service::KLVScopedBookMark::defaultShareBookmark().saveOpenFileToBookmarkWithFilePath(path);
    if (delegate_)
        delegate_->openFileWithPath(path, this);
}

void MuToolView::cloudButtonClick() {
    if (delegate_)
        delegate_->cloudFileWithToolView(this);
}
void MuToolView::printPDFFileButtonClick() {
    // The path is empty because the bar does not know which document is shown; the delegate has to
    // decide what to print.
    if (delegate_)
        delegate_->printPDFFileWithPath(QString(), this);
}
void MuToolView::saveFileButtonClick() {
    if (delegate_)
        delegate_->saveFileWithToolView(this);
}
void MuToolView::prevPageButtonClick() {
    if (delegate_)
        delegate_->jumpPrevPageToolView(this);
}
void MuToolView::nextPageButtonClick() {
    if (delegate_)
        delegate_->jumpNextPageToolView(this);
}
void MuToolView::singlePageButtonClick() {
    // The two column buttons exclude each other, but nothing groups them, so each handler sets
    // both. This happens before the delegate is called, so it already sees the new state.
    singlePageButton_->setSelected(true);
    doublePageButton_->setSelected(false);
    if (delegate_)
        delegate_->singlePageWithToolView(this);
}
void MuToolView::doublePageButtonClick() {
    doublePageButton_->setSelected(true);
    singlePageButton_->setSelected(false);
    if (delegate_)
        delegate_->doublePageWithToolView(this);
}
void MuToolView::adaptWidthButtonClick() {
    // Unlike the column buttons, the fit and zoom buttons change nothing on the bar; the zoom
    // title stays as it is until setZoomTitle is called.
    if (delegate_)
        delegate_->adaptWidthToolView(this);
}
void MuToolView::adaptPageButtonClick() {
    if (delegate_)
        delegate_->adaptPageToolView(this);
}
void MuToolView::zoomOutButtonClick() {
    if (delegate_)
        delegate_->zoomOutToolView(this);
}
void MuToolView::zoomInButtonClick() {
    if (delegate_)
        delegate_->zoomInToolView(this);
}
void MuToolView::zoomPopUpButtonClick(int index) {
    if (index < 0 || index >= datalist_.size())
        return;
    const QString title = datalist_[index];
    // Set before the delegate is called, so a title the delegate writes while handling the request
    // replaces this one and stays.
    setZoomTitle(title);
    if (delegate_)
        delegate_->zoomPopUpButtonSelectionWithString(title, this);
}
void MuToolView::collectButtonClick() {
    if (delegate_)
        delegate_->collectPDFFileWithToolView(this);
}
void MuToolView::searchButtonClick() {
    if (delegate_)
        delegate_->searchWithToolView(this);
}
void MuToolView::noteButtonClick() {
    // The button toggles itself on release; the delegate reads its state.
    if (delegate_)
        delegate_->noteWithToolView(this);
}
void MuToolView::searchPrevButtonClick() {
    if (delegate_)
        delegate_->searchPrevWithToolView(this);
}
void MuToolView::searchNextButtonClick() {
    if (delegate_)
        delegate_->searchNextWithToolView(this);
}
void MuToolView::updateHistoryVCWithToolView() {
    if (delegate_)
        delegate_->updateHistoryVCWithToolView(this);
}

}  // namespace docview
