/*
 * Turns what the user does in the header into calls on callbacks, and keeps the list of search
 * suggestions under the field. Typing goes through TFblock to textChanged, which shows the list
 * and posts a search; the answer comes back later through applyAnswer and refills the rows. Return
 * in the field goes through openblock to openAddress, while a chosen row goes through the list's
 * selection signal. Both end in setupDocWebViewUrl. The suggestions install themselves in the
 * header's two blocks, so the header must exist first.
 */
#include "shell/head_view.h"

#include "service/http_tool.h"
#include "service/service_addresses.h"
#include "shell/menu_commands.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace shell {

namespace {

constexpr int kHeaderHeight = 40;
// Used both for the size hint of a row and for the height of the whole list, so the two stay in
// step.
constexpr int kRowHeight = 25;

widgets::KLVButton* headerButton(HeadView* header, const QString& normal, const QString& selected, QSize size) {
    auto* b = widgets::KLVButton::buttonWithFrame(QRect(QPoint(0, 0), size), normal, selected, selected, selected,
                                                  header);
    return b;
}

}  // namespace

KLVSearchFieldView::KLVSearchFieldView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(25);
    searchImageView_ = new QLabel(this);
    searchImageView_->setScaledContents(true);
    searchImageView_->setPixmap(QPixmap::fromImage(widgets::imageNamed(QStringLiteral("icon_search_normal.png"))));
    searchField_ = new QLineEdit(this);
    searchField_->setFrame(false);
    searchField_->setPlaceholderText(QStringLiteral("搜索新文档"));
    searchField_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = searchField_->palette();
    pal.setColor(QPalette::Text, QColor(0x66, 0x66, 0x66));
    pal.setColor(QPalette::Base, Qt::white);
    searchField_->setPalette(pal);
}

void KLVSearchFieldView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The radius is half of the fixed height of 25, which makes the ends full half circles. The
    // corners outside the path are left unpainted and show the header's grey.
    path.addRoundedRect(QRectF(rect()), 12.5, 12.5);
    p.fillPath(path, Qt::white);
}

void KLVSearchFieldView::resizeEvent(QResizeEvent*) {
    searchImageView_->setGeometry(10, (height() - 12) / 2, 12, 12);
    // The text starts at 27, five pixels after the icon's right edge at 22, and ends five pixels
    // before the right edge: 27 + 5 = 32. The lower bound keeps a very narrow view from giving a
    // negative width.
    searchField_->setGeometry(27, (height() - 20) / 2 + 1, std::max(0, width() - 32), 20);
}

HeadView::HeadView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeaderHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe7, 0xe7, 0xe7));
    setPalette(pal);
    filebutton_ = headerButton(this, QStringLiteral("icon_open_file_normal.png"),
                               QStringLiteral("icon_open_file_select.png"), QSize(20, 20));
    cloudbutton_ = headerButton(this, QStringLiteral("icon_cloud_normal.png"), QStringLiteral("icon_cloud_select.png"),
                                QSize(20, 30));
    userbutton_ = headerButton(this, QStringLiteral("icon_user_normal.png"), QStringLiteral("icon_user_select.png"),
                               QSize(20, 23));
    filebutton_->setToolTip(QStringLiteral("打开文件"));
    cloudbutton_->setToolTip(QStringLiteral("云文档"));
    userbutton_->setToolTip(QStringLiteral("账户"));
    filebutton_->setAction([this] { fileclick(1); });
    cloudbutton_->setAction([this] { fileclick(2); });
    userbutton_->setAction([this] { fileclick(3); });
    // Hidden until showUserButton(). layoutParts() keeps its place free all the same, so showing
    // it moves nothing.
    userbutton_->hide();
    searchFieldView_ = new KLVSearchFieldView(this);
    QLineEdit* field = searchField();
    // The filter sees the keys before the field does, which lets Return open an address and lets
    // certain keys be swallowed.
    field->installEventFilter(this);
    // Only the user's edits search: a cleared field sends nothing itself.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TFblock)
            TFblock(text.isEmpty(), text);
    });
    layoutParts();
}

QLineEdit* HeadView::searchField() const {
    return searchFieldView_->searchField();
}

// Places the parts from both edges inwards and gives the search field what is left. QRect::right()
// is x + width - 1, hence each + 1. The cloud button starts at 34 + 1 + 25 = 60 and the field at
// 79 + 1 + 25 = 105. On the right, 60 is the user button's margin and width plus a gap of 25. A
// header 800 wide gives a field of 740 - 105 = 635.
void HeadView::layoutParts() {
    const int h = height();
    filebutton_->setGeometry(15, (h - 20) / 2, 20, 20);
    cloudbutton_->setGeometry(filebutton_->geometry().right() + 1 + 25, (h - 30) / 2, 20, 30);
    userbutton_->setGeometry(width() - 15 - 20, (h - 23) / 2, 20, 23);
    const int left = cloudbutton_->geometry().right() + 1 + 25;
    const int right = width() - 60;
    searchFieldView_->setGeometry(left, (h - 25) / 2, std::max(0, right - left), 25);
}

void HeadView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

bool HeadView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchField() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString text = searchField()->text();
            if (!text.isEmpty())
                openurlwithstr(text);
            // Consumed even when the field is empty, so the line edit does not see Return and does
            // not emit returnPressed.
            return true;
        }
        if (searchFieldDropsKey(*key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// An empty result from headerAddressForText means there is nothing to open, and the callback is
// not called.
void HeadView::openurlwithstr(const QString& text) {
    const QString address = headerAddressForText(text, service::ServiceAddresses::site());
    if (!address.isEmpty() && openblock)
        openblock(address);
}

void HeadView::fileclick(int tag) {
    if (menublock)
        menublock(tag);
}

void HeadView::showUserButton() {
    userbutton_->show();
}

void HeadView::hiddenUserButton() {
    userbutton_->hide();
}

void HeadView::moveLeft() {
    // The argument false moves the cursor without extending a selection.
    searchField()->cursorBackward(false);
}

void HeadView::moveRight() {
    searchField()->cursorForward(false);
}

// The header is the QObject parent and destroys this object, while the list belongs to
// `listParent`. The header holds one block of each kind, so a second instance on the same header
// would take over from the first.
SearchSuggestions::SearchSuggestions(HeadView* header, QWidget* listParent) : QObject(header), header_(header) {
    searchTable_ = new QListWidget(listParent);
    searchTable_->setAlternatingRowColors(true);
    searchTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    searchTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    searchTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a row must not take the keyboard focus from the field while the user is typing.
    searchTable_->setFocusPolicy(Qt::NoFocus);
    searchTable_->setIconSize(QSize(16, 16));
    searchTable_->setStyleSheet(QStringLiteral("QListWidget { background: white; color: #333333; }"
                                               "QListWidget::item:selected { background: #d0d0d0; color: #333333; }"));
    searchTable_->hide();
    connect(searchTable_, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
    header_->TFblock = [this](bool empty, const QString& text) { textChanged(empty, text); };
    header_->openblock = [this](const QString& address) { openAddress(address); };
}

bool SearchSuggestions::isListVisible() const {
    // Asks for the list's own state: isVisible() would also be false whenever the window itself is
    // not shown.
    return !searchTable_->isHidden();
}

// The list appears at once with the rows of the previous answer, and the new ones replace them
// later. An emptied field hides the list but still sends a request: this raises the generation, so
// an answer still under way for the old text is dropped.
void SearchSuggestions::textChanged(bool empty, const QString& text) {
    if (!empty) {
        header_->setIsSearching(true);
        searchRowIndex_ = 0;
        showList();
    } else {
        hideList();
    }
    httpWithSearchMessage(text);
}

void SearchSuggestions::openAddress(const QString& address) {
    searchRowIndex_ = 0;
    hideList();
    header_->searchField()->clearFocus();
    header_->setIsSearching(false);
    if (setupDocWebViewUrl)
        setupDocWebViewUrl(address);
}

void SearchSuggestions::httpWithSearchMessage(const QString& text) {
    // Typing "a" and then "ab" gives generations 1 and 2. If the answer to "a" comes last,
    // applyAnswer compares 1 with 2 and ignores it.
    const std::uint64_t generation = ++generation_;
    // The answer may arrive after this object is gone; the guarded pointer is then null and the
    // answer is dropped. A failed request leaves the present rows as they are.
    QPointer<SearchSuggestions> self(this);
    service::HttpTool::postWithURL(
        service::ServiceAddresses::site() + QStringLiteral("/search/vqApi.do?"), {{QStringLiteral("q"), text}},
        [self, generation, text](const QByteArray& body) {
            if (self)
                self->applyAnswer(generation, text, body);
        },
        [](const service::HttpError&) {});
}

void SearchSuggestions::applyAnswer(std::uint64_t generation, const QString& typed, const QByteArray& body) {
    if (generation != generation_)
        return;
    searchArr_ = searchRowsFromAnswer(body, typed);
    reloadTable();
}

// Rebuilds the rows without opening one. A selection change here would otherwise reach
// tableViewSelectionDidChange() as if the user had chosen a row. Blocking the list's signals does
// not block its model's, so the view still follows the changes.
void SearchSuggestions::reloadTable() {
    reloading_ = true;
    {
        const QSignalBlocker quiet(searchTable_);
        searchTable_->clear();
        for (const SearchListMode& row : searchArr_) {
            auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(widgets::imageNamed(row.imagename))), row.name,
                                             searchTable_);
            item->setSizeHint(QSize(0, kRowHeight));
        }
    }
    reloading_ = false;
    // Keeps the highlight inside the new list: index 4 with three rows becomes 2. With no rows the
    // argument is -1, which highlights nothing and leaves the stored index alone.
    highlightRow(std::min(searchRowIndex_, int(searchArr_.size()) - 1));
    placeList();
}

// The highlight is only a background colour, not a selection, because selecting a row opens it.
void SearchSuggestions::highlightRow(int row) {
    for (int i = 0; i < searchTable_->count(); ++i)
        searchTable_->item(i)->setBackground(i == row ? QBrush(QColor(0xe0, 0xe0, 0xe0)) : QBrush(Qt::transparent));
    if (row >= 0)
        searchRowIndex_ = row;
}

void SearchSuggestions::selectRow(int row) {
    if (row < 0 || row >= searchTable_->count())
        return;
    // Emits the selection signal, so tableViewSelectionDidChange() opens the row before this call
    // returns.
    searchTable_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void SearchSuggestions::openurlwithstr(const QString& text) {
    if (setupDocWebViewUrl)
        setupDocWebViewUrl(windowAddressForText(text, service::ServiceAddresses::site()));
}

void SearchSuggestions::tableViewSelectionDidChange() {
    if (reloading_)
        return;
    const QList<QListWidgetItem*> selected = searchTable_->selectedItems();
    // Deselecting a row emits the signal too, with nothing to open.
    if (selected.isEmpty())
        return;
    const int r = searchTable_->row(selected.first());
    // The text is taken before anything else runs, so later changes to the rows cannot affect it.
    const QString text = textForChosenRow(searchArr_, r, service::ServiceAddresses::site());
    {
        const QSignalBlocker quiet(searchTable_);
        // Cleared so that choosing the same row again counts as a change; with the signals
        // blocked, this does not call the method again.
        searchTable_->clearSelection();
    }
    openurlwithstr(text);
    header_->searchField()->clearFocus();
    header_->setIsSearching(false);
    hideList();
}

void SearchSuggestions::showList() {
    placeList();
    searchTable_->show();
    // The list is a sibling of other content in the window and has to be lifted above it.
    searchTable_->raise();
}

void SearchSuggestions::hideList() {
    searchTable_->hide();
}

// The list's parent must be an ancestor of the header, as mapTo() requires. The position is worked
// out only when the list is shown or refilled, so a move of the field needs another call.
void SearchSuggestions::placeList() {
    QWidget* parent = searchTable_->parentWidget();
    if (!parent)
        return;
    const QWidget* field = header_->searchFieldView();
    const QPoint below = field->mapTo(parent, QPoint(0, field->height() + 2));
    // At least one row high, so an empty list is 25 + 4 = 29 pixels and three rows are 79.
    const int rows = std::max<int>(1, int(searchArr_.size()));
    searchTable_->setGeometry(below.x(), below.y(), field->width(), rows * kRowHeight + 4);
}

}  // namespace shell
