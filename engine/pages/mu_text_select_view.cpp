// The overlay's state, text selection, pointer handling, the context menu
// and its actions. Drawing, the drawing tools' geometry, hit tests and note
// badges are in mu_text_select_drawing.cpp.
#include "engine/pages/mu_text_select_view.h"

#include "annotations/model/postil_type_model.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace pages {
namespace {

using annotations::PostilTypeModel;

// The tool is shared state outside the overlay, so it is read anew for each event.
std::uint64_t currentTool() {
    return PostilTypeModel::shareInstance().postilType();
}

QString title(const char* text) {
    // The Chinese text is both the key and what is shown without a
    // translation.
    return QCoreApplication::translate("MuTextSelectView", text);
}

// The rectangle spanned by two points: smaller coordinates as origin.
QRectF spanned(QPointF a, QPointF b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

}  // namespace

// The selection colour is half transparent, so the text under it stays readable. Page size and
// words are fixed here; the scale follows the widget's size.
MuTextSelectView::MuTextSelectView(WordLines words, QSizeF pageSize, QWidget* parent)
    : MuTextSelectOverlay(parent),
      words_(std::move(words)),
      pageSize_(pageSize),
      color_(QColor::fromRgbF(37 / 255.0f, 114 / 255.0f, 172 / 255.0f, 0.5f)) {
    setGeometry(0, 0, 100, 100);
    // Clear: the page image shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
}

MuTextSelectView::~MuTextSelectView() = default;

// Registers how overlays are made, so that code using the factory need not know this class. It has
// to run before the first overlay is asked for. The widget is created without a parent being
// passed, so whoever calls the factory takes charge of it.
void MuTextSelectView::install() {
    setTextSelectViewFactory([](WordLines words, QSizeF pageSize) -> MuTextSelectOverlay* {
        return new MuTextSelectView(std::move(words), pageSize);
    });
}

// Factors from page units to view units, worked out from the current widget size on each call and
// therefore right after a resize.
FitScale MuTextSelectView::scale() const {
    return fit_page_scale(float(pageSize_.width()), float(pageSize_.height()), float(width()), float(height()));
}

// Turns a view position into page units: (150, 300) at a scale of 1.5 is (100, 200). The pen
// offset is in view units and so is added before the division.
QPointF MuTextSelectView::pagePoint(QPointF viewPoint, bool pen) const {
    // The pen cursor's tip is one unit left of and eleven below the
    // pointer's hot spot; the stroke follows the tip.
    if (pen)
        viewPoint += QPointF(-1, 11);
    const FitScale s = scale();
    if (!(s.x > 0) || !(s.y > 0))
        return {};  // no page size yet: nothing on the page can be meant
    return QPointF(viewPoint.x() / s.x, viewPoint.y() / s.y);
}

// Gives one rectangle per selected line. selectFrom reports the start of a line, each word in it
// and its end; the words are merged in between, so (10, 20, 30, 12) and (45, 20, 25, 12) become
// (10, 20, 60, 12). Lines without area are dropped. The result is computed from start_ and end_
// each time, so it must be taken before the selection is cleared.
std::vector<QRectF> MuTextSelectView::selectionRects() const {
    std::vector<QRectF> rects;
    WordRect line = WordRect::null();
    selectFrom(
        {start_.x(), start_.y()}, {end_.x(), end_.y()}, words_, [&] { line = WordRect::null(); },
        [&](const MuWord& word) { line = unionRect(line, word.rect()); },
        [&] {
            if (!line.isNull() && line.width > 0 && line.height > 0)
                rects.emplace_back(line.x, line.y, line.width, line.height);
        });
    return rects;
}

// Walks the same words as selectionRects, so the copied text matches what is painted. Words
// without text are skipped and do not leave double spaces.
QString MuTextSelectView::selectedText() const {
    QString text;
    QString line;
    selectFrom(
        {start_.x(), start_.y()}, {end_.x(), end_.y()}, words_, [&] { line.clear(); },
        [&](const MuWord& word) {
            if (word.string().empty())
                return;
            if (!line.isEmpty())
                line += QLatin1Char(' ');
            line += QString::fromStdU16String(word.string());
        },
        [&] {
            // Lines before the start line come out empty.
            if (line.isEmpty())
                return;
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += line;
        });
    return text;
}

// Equal start_ and end_ mean no selection. The page's records and the note just pressed are left
// alone.
void MuTextSelectView::clearSelection() {
    start_ = end_ = clickRight_ = selectStart_ = selectEnd_ = QPointF();
    selectRect_ = QRectF();
    selectSectionModel_.reset();
}

// Also takes the focus from whichever widget holds it in the active window; there may be no such
// window or widget. Actions call this last because it wipes what they read.
void MuTextSelectView::resetSelectTextFrame() {
    clearSelection();
    if (QWidget* window = QApplication::activeWindow())
        if (QWidget* focus = window->focusWidget())
            focus->clearFocus();
    update();
}

void MuTextSelectView::showTextSelctMenuInRect(const QRectF&) {
    setFocus();
    if (delegate_)
        delegate_->showEditMenu();
}

void MuTextSelectView::hiddenTextSelectMenu() {
    if (delegate_)
        delegate_->hiddenEditMenu();
}

// Lists with the same ids in the same order count as unchanged, which spares rebuilding the badges
// and repainting. Two null entries match each other, a null and a record do not.
void MuTextSelectView::updateTextSelectViewWithRects(const SectionModels& models) {
    if (models.size() == postilRects_.size()) {
        bool same = true;
        for (std::size_t i = 0; same && i < models.size(); ++i) {
            const SectionModel& a = models[i];
            const SectionModel& b = postilRects_[i];
            same = a && b ? a->value("id") == b->value("id") : !a && !b;
        }
        if (same)
            return;
    }
    postilRects_ = models;
    rebuildNoteButtons();
    update();
}

// Pointer input. Only the left button drives a gesture: a right click
// arrives as a press before the context menu, and resetting there would
// drop the selection the menu is about.
void MuTextSelectView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const std::uint64_t type = currentTool();
    const bool pen = type & annotations::PostilTypePen;
    resetSelectTextFrame();
    const QPointF point = pagePoint(event->position(), pen);
    // The hit test comes after the reset and remembers a pressed note for the release.
    if (!postilClickPoint(point)) {
        selectRect_ = QRectF();
        selectStart_ = selectEnd_ = QPointF();
        selectSectionModel_.reset();
    }
    // Points left from an unfinished stroke must not become the start of this one.
    if (pen)
        strokes_.clear();
}

void MuTextSelectView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const std::uint64_t type = currentTool();
    const QPointF point = pagePoint(event->position(), type & annotations::PostilTypePen);
    if (!trackDrawingTool(type, point)) {
        // Text selection, in note mode too. The anchor is the first drag
        // event, not the press.
        if (!mouseHasDragged_) {
            mouseHasDragged_ = true;
            start_ = point;
        }
        end_ = point;
        // In note mode a drag must cover more than one page unit, both directions added, before it
        // counts: from (10, 10) to (10.4, 10.5) is 0.9 and stays a click, to (11, 10.5) is 1.5 and
        // sets the bit that mouseReleaseEvent looks for.
        if (type & annotations::PostilTypeNote) {
            const double moved = std::abs(end_.x() - start_.x()) + std::abs(end_.y() - start_.y());
            if (moved > 1)
                PostilTypeModel::shareInstance().setPostilType(currentTool() | annotations::PostilTypeNoteDragged);
        }
    }
    update();
}

// Finishes the gesture with the first match: a drawing tool, a markup tool, a dragged note, and
// last a click on an existing note.
void MuTextSelectView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const std::uint64_t type = currentTool();
    if (!finishDrawingTool(type)) {
        if (type & annotations::PostilTypeHighlight) {
            hightLightAction();
        } else if (type & annotations::PostilTypeUnderline) {
            underlineAction();
        } else if (type & annotations::PostilTypeDeleteline) {
            deletelineAction();
        } else if (type & annotations::PostilTypeWavyline) {
            wavylineAction();
        } else if ((type & annotations::PostilTypeNote) && (type & annotations::PostilTypeNoteDragged)) {
            // Cleared before the note is made, or the next plain click in note mode would count as
            // a drag.
            PostilTypeModel::shareInstance().setPostilType(currentTool() & ~std::uint64_t(annotations::PostilTypeNoteDragged));
            notesAction();
        } else if (noteSectionModel_) {
            // Copied first, because the handler may bring in new records while it runs.
            const SectionModel note = noteSectionModel_;
            if (delegate_)
                delegate_->postilClickModel(note, nullptr);
        }
    }
    if (mouseHasDragged_) {
        // The next gesture takes its starting point only while this flag is false.
        mouseHasDragged_ = false;
        allowDrag_ = false;
        showTextSelctMenuInRect(spanned(start_, end_));
    }
    update();
}

// The context menu.
void MuTextSelectView::contextMenuEvent(QContextMenuEvent* event) {
    // popup() returns at once, so the menu has to live on after this function; menuForEvent
    // creates it on the heap as a child of the overlay.
    QMenu* menu = menuForEvent(event->pos());
    menu->popup(event->globalPos());
    event->accept();
}

QMenu* MuTextSelectView::menuForEvent(QPointF viewPoint) {
    // Kept in page units for the deletion actions, which run later, when an entry is chosen.
    clickRight_ = pagePoint(viewPoint, false);
    if (rightClickMenu_)
        rightClickMenu_->deleteLater();  // it may still be closing
    auto* menu = new QMenu(this);
    rightClickMenu_ = menu;
    // With the overlay as the connection's context, Qt drops the connection when the overlay is
    // destroyed.
    auto add = [this](QMenu* into, const char* text, void (MuTextSelectView::*action)()) {
        QAction* item = into->addAction(title(text));
        QObject::connect(item, &QAction::triggered, this, [this, action] { (this->*action)(); });
    };
    const bool selection = start_ != end_;
    if (selection)
        add(menu, "复制选定范围", &MuTextSelectView::copyAction);
    if (isContainsPoint(clickRight_))
        add(menu, "删除批注", &MuTextSelectView::deletePostilAction);
    QMenu* postil = menu->addMenu(title("批注"));
    // These entries need selected text; the drawing tools below are offered without it.
    if (selection) {
        add(postil, "高亮选定范围", &MuTextSelectView::hightLightAction);
        add(postil, "下划线", &MuTextSelectView::underlineAction);
        add(postil, "删除线", &MuTextSelectView::deletelineAction);
        add(postil, "波浪线", &MuTextSelectView::wavylineAction);
        add(postil, "笔记", &MuTextSelectView::notesAction);
    }
    add(postil, "画笔", &MuTextSelectView::penAction);
    add(postil, "矩形", &MuTextSelectView::rectAction);
    add(postil, "圆形", &MuTextSelectView::circleAction);
    add(postil, "直线", &MuTextSelectView::straightLineAction);
    add(postil, "箭头", &MuTextSelectView::arrowLineAction);
    menu->addSeparator();
    add(menu, "第一页", &MuTextSelectView::firstPageAction);
    add(menu, "最后一页", &MuTextSelectView::lastPageAction);
    menu->addSeparator();
    add(menu, "另存为", &MuTextSelectView::saveAction);
    add(menu, "打印", &MuTextSelectView::printAction);
    add(menu, "文档属性", &MuTextSelectView::showInfoAction);
    menu->addSeparator();
    add(menu, "添加到收藏夹", &MuTextSelectView::collectionAction);
    add(menu, "显示收藏", &MuTextSelectView::showCollectionItemAction);
    return menu;
}

// Actions. Each asks the delegate with no page view; the page view puts
// itself in.
void MuTextSelectView::copyAction() {
    if (delegate_)
        delegate_->copySelectString(selectedText(), nullptr);
    resetSelectTextFrame();
}

// Runs from the menu and also on release while the highlight tool is active. The release does not
// check for a drag, so the rectangles can be an empty list.
void MuTextSelectView::hightLightAction() {
    if (delegate_)
        delegate_->hightLightSelectRects(selectionRects(), nullptr);
    resetSelectTextFrame();
}

void MuTextSelectView::underlineAction() {
    if (delegate_)
        delegate_->underlineSelectRects(selectionRects(), nullptr);
    resetSelectTextFrame();
}

void MuTextSelectView::deletelineAction() {
    if (delegate_)
        delegate_->deletelineSelectRects(selectionRects(), nullptr);
    resetSelectTextFrame();
}

void MuTextSelectView::wavylineAction() {
    if (delegate_)
        delegate_->wavylineSelectRects(selectionRects(), nullptr);
    resetSelectTextFrame();
}

void MuTextSelectView::notesAction() {
    // A note needs text under it: without rectangles the controller would
    // make a note nobody can see or keep, and lose what is typed into it.
    const std::vector<QRectF> rects = selectionRects();
    if (delegate_ && !rects.empty())
        delegate_->notePostilSelectRects(rects, nullptr);
    // The selection is dropped even when no note was requested.
    resetSelectTextFrame();
}

void MuTextSelectView::deletePostilAction() {
    // By the selection only when the click was inside it; otherwise the
    // record that was clicked, not whatever the selection happens to meet.
    const std::vector<QRectF> rects = selectionRects();
    bool inSelection = false;
    for (const QRectF& r : rects)
        inSelection = inSelection || holds(r, clickRight_);
    if (delegate_) {
        if (inSelection)
            delegate_->deletePostilSelectRects(rects, nullptr);
        else
            delegate_->deletePostilSelectPoint(clickRight_, nullptr);
    }
    resetSelectTextFrame();
}

// Goes by the last right-clicked point alone, whatever is selected.
void MuTextSelectView::lineDeleteAction() {
    if (delegate_)
        delegate_->deletePostilSelectPoint(clickRight_, nullptr);
    resetSelectTextFrame();
}

// Only asks for the mode to be entered: neither the tool nor the selection is changed here. The
// other four drawing actions work the same way.
void MuTextSelectView::penAction() {
    if (delegate_)
        delegate_->entryWritingModelPageView(nullptr);
}
void MuTextSelectView::rectAction() {
    if (delegate_)
        delegate_->entryRectangularModelPageView(nullptr);
}
void MuTextSelectView::circleAction() {
    if (delegate_)
        delegate_->entryCircleModelPageView(nullptr);
}
void MuTextSelectView::straightLineAction() {
    if (delegate_)
        delegate_->entryStraightLineModelPageView(nullptr);
}
void MuTextSelectView::arrowLineAction() {
    if (delegate_)
        delegate_->entryArrowLineModelPageView(nullptr);
}
// From here down the actions concern the page or the whole document, so they pass no geometry and
// keep the selection.
void MuTextSelectView::firstPageAction() {
    if (delegate_)
        delegate_->firstPagePageView(nullptr);
}
void MuTextSelectView::lastPageAction() {
    if (delegate_)
        delegate_->lastPagePageView(nullptr);
}
void MuTextSelectView::saveAction() {
    if (delegate_)
        delegate_->saveFilePageView(nullptr);
}
void MuTextSelectView::printAction() {
    if (delegate_)
        delegate_->printPDFPageView(nullptr);
}
void MuTextSelectView::showInfoAction() {
    if (delegate_)
        delegate_->showPDFInfoPageView(nullptr);
}
void MuTextSelectView::collectionAction() {
    if (delegate_)
        delegate_->collectionPageView(nullptr);
}
void MuTextSelectView::showCollectionItemAction() {
    if (delegate_)
        delegate_->showCollectionItemPageView(nullptr);
}

}  // namespace pages
