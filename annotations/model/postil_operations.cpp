/*
 * Turns what the user does on a page into annotation records and keeps the manager, the page's
 * list in underlines_ and the page view in step. A new record takes its kind and page first, then
 * its style and geometry, and is handed to the manager before it joins its page's list. Moving a
 * record or editing a note removes it, gives it a new id and adds it again. Records from outside
 * enter through synchronousPostils, which may join them with overlapping ones already on the page.
 * The tool host is optional, and the methods that drive widgets do nothing without it.
 */
#include "annotations/model/postil_operations.h"

#include "annotations/model/postil_type_model.h"
#include "engine/annotation-file/ini_parser_tool.h"

#include <algorithm>
#include <cmath>

namespace annotations {

using annotation_file::formatRect;
using annotation_file::INIParserTool;
using annotation_file::INISectionModel;

namespace {

// Negative x and y become 0; a size stays as it is (a rectangle that starts
// left of the page is moved onto it, not cut).
template <typename Geometry>
Geometry clampedOrigin(Geometry g) {
    // For a rectangle with x -5 and width 40 the result is x 0 and still width 40, so its right
    // edge moves from 35 to 40.
    if (g.x < 0)
        g.x = 0;
    if (g.y < 0)
        g.y = 0;
    return g;
}

// A thin line still needs an area to be hit and to be written: a side below
// 20 grows by 20 around it, without going left of or above the page.
void growThinSide(double& origin, double& size) {
    // The callers decide when to grow: line() below 20, a pen stroke only at 0. Origin 100 and
    // size 4 become 90 and 24. Origin 6 and size 4 become 0 and 24: the size still grows by the
    // full 20, but the line is no longer in the middle.
    size += 20;
    origin = origin < 10 ? 0 : origin - 10;
}

// A text that yields no rectangle gives the zero rectangle, which mergeRecord turns away for
// having no area.
Rect firstRect(const std::string& text) {
    auto rects = INIParserTool::rectsWithString(text);
    return rects.empty() ? Rect{} : rects.front();
}

// These kinds take a click anywhere in their "maxrect" and are merged without being joined to
// others. The spelling must match the names given to newRecord.
bool isDrawnKind(const std::string& kind) {
    return kind == "penpostil" || kind == "rectpostil" || kind == "circlepostil" || kind == "straightLinePostil" ||
           kind == "arrowLinePostil";
}

}  // namespace

// The object must be owned by a shared_ptr: openNoteEditor takes weak_from_this(), and without an
// owner the editor's callbacks would find nothing to lock. The page lists are filled from the
// manager here, so the manager has to hold its records before this call. A null manager is
// replaced by a fresh one.
std::shared_ptr<PostilOperations> PostilOperations::create(ManagerPtr manager, long long pageCount) {
    std::shared_ptr<PostilOperations> operations(new PostilOperations());
    operations->manager_ = manager ? std::move(manager) : std::make_shared<annotation_file::INIParserManager>();
    operations->underlines_ = INIParserTool::getPageArrayWithNumber(pageCount, *operations->manager_);
    return operations;
}

// Pages count from 0: with 3 pages, 0 to 2 give a list, while -1 and 3 give null, which the caller
// must check. The pointer refers into underlines_ and must not outlive a change of that
// container's size.
PageList* PostilOperations::pageList(int page) {
    if (page < 0 || static_cast<std::size_t>(page) >= underlines_.size())
        return nullptr;
    return &underlines_[static_cast<std::size_t>(page)];
}

// Sets only the kind and the page; style and geometry are the caller's part. The page is written
// with the same numbering that indexes the lists, which mergeRecord relies on when it compares the
// two.
RecordPtr PostilOperations::newRecord(const char* kind, const PostilPageView& pageView) const {
    RecordPtr record = INISectionModel::initContentWithDic();
    record->setSectionName(kind);
    record->setValue("page", std::to_string(pageView.number()));
    return record;
}

// The record reaches the manager even if its page has no list; only the list entry and the redraw
// are skipped then. The last argument of addSection is true for changes made here, while
// mergeRecord passes false for a record the service already has.
void PostilOperations::store(const RecordPtr& record, PostilPageView& pageView) {
    INIParserTool::addSection(record, *manager_, true);
    PageList* list = pageList(pageView.number());
    if (!list)
        return;
    list->push_back(record);
    pageView.updateTextSelectViewWithRects(*list);
}

// The list is searched by pointer, not by id, so another object with the same id stays on the
// page. Callers that give the record a new id must do so after this call, because the manager is
// told of the removal under the id the record carries now.
void PostilOperations::remove(const RecordPtr& record, int page) {
    INIParserTool::delectSection(record, *manager_);
    if (PageList* list = pageList(page)) {
        auto it = std::find(list->begin(), list->end(), record);
        if (it != list->end())
            list->erase(it);
    }
}

// "rect" is the selection's line rectangles moved onto the page (sizes
// kept), "maxrect" the box around them; with no rectangle "rect" keeps its
// default and "maxrect" is the zero rectangle.
static void applySelection(INISectionModel& record, const std::vector<Rect>& rects) {
    if (rects.empty()) {
        record.setValue("maxrect", formatRect(Rect{}));
        return;
    }
    record.setValue("rect", INIParserTool::stringWithRects(rects));
    Rect box;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect r = clampedOrigin(rects[i]);
        if (i == 0) {
            box = {r.x, r.y, r.x + r.width, r.y + r.height};  // left, top, right, bottom
            continue;
        }
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.width = std::max(box.width, r.x + r.width);
        box.height = std::max(box.height, r.y + r.height);
    }
    // Turns the edges back into a size. Lines {10, 20, 100, 12} and {10, 34, 60, 12} give the
    // edges 10, 20, 110 and 46, and so the box {10, 20, 100, 26}.
    record.setValue("maxrect", formatRect({box.x, box.y, box.width - box.x, box.height - box.y}));
}

// The caller picks the two style getters as member pointers, so the four text markups share one
// path and differ only in kind and style source.
void PostilOperations::markup(const char* kind, StyleField color, StyleField opacity, const std::vector<Rect>& rects,
                              PostilPageView& pageView) {
    // The style is read when the record is made; later palette changes do
    // not touch it.
    const PostilTypeModel& tool = PostilTypeModel::shareInstance();
    RecordPtr record = newRecord(kind, pageView);
    record->setValue("color", (tool.*color)());
    record->setValue("opacity", (tool.*opacity)());
    applySelection(*record, rects);
    store(record, pageView);
}

void PostilOperations::hightLightSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView) {
    markup("highlight", &PostilTypeModel::highlightColorStr, &PostilTypeModel::highlightOpacityStr, rects, pageView);
}

void PostilOperations::underlineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView) {
    markup("underline", &PostilTypeModel::underlineColorStr, &PostilTypeModel::underlineOpacityStr, rects, pageView);
}

void PostilOperations::deletelineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView) {
    markup("strikeout", &PostilTypeModel::deletelineColorStr, &PostilTypeModel::deletelineOpacityStr, rects, pageView);
}

void PostilOperations::wavylineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView) {
    markup("squiggly", &PostilTypeModel::wavylineColorStr, &PostilTypeModel::wavylineOpacityStr, rects, pageView);
}

// Unlike store(), this does not redraw the page view; notePostilSelectRects does that itself after
// the call.
RecordPtr PostilOperations::addNoteWithRects(const std::vector<Rect>& rects, const std::string& postiltext,
                                             PostilPageView& pageView) {
    // A note without a rectangle has no area: its text would never reach the
    // file and its badge would have no place on the page.
    if (rects.empty())
        return nullptr;
    RecordPtr note = newRecord("notepostil", pageView);
    // Notes always take these, whatever the palette holds for the note tool.
    note->setValue("color", "#98F5FF");
    note->setValue("opacity", "0.5");
    note->setValue("postiltext", postiltext);
    applySelection(*note, rects);
    INIParserTool::addSection(note, *manager_, true);
    if (PageList* list = pageList(pageView.number()))
        list->push_back(note);
    return note;
}

void PostilOperations::notePostilSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView) {
    RecordPtr note = addNoteWithRects(rects, "", pageView);
    if (!note)
        return;
    if (PageList* list = pageList(pageView.number()))
        pageView.updateTextSelectViewWithRects(*list);
    // The note is stored before its editor opens, so closing the editor without OK leaves it on
    // the page with an empty text.
    openNoteEditor(note, pageView);
}

// Opens the editor only if this very record is still on the page's list; a click on one that has
// been removed meanwhile does nothing.
void PostilOperations::postilClickModel(const RecordPtr& record, PostilPageView& pageView) {
    PageList* list = pageList(pageView.number());
    if (list && std::find(list->begin(), list->end(), record) != list->end())
        openNoteEditor(record, pageView);
}

// Takes half of the 400 by 300 card off the view's middle: a view of 1000 by 800 gives x 300 and y
// 250. In a view smaller than the card the origin is negative and the card sticks out evenly on
// both sides.
Rect noteCardFrame(double viewWidth, double viewHeight) {
    return {viewWidth / 2 - 200, viewHeight / 2 - 150, 400, 300};
}

void PostilOperations::openNoteEditor(const RecordPtr& note, PostilPageView& pageView) {
    if (!toolHost_)
        return;
    // The editor comes with the strip and the colour palette, and only the
    // note button may stay selected.
    toolHost_->showNoteToolView();
    toolHost_->showPalette(PostilToolHost::Palette::Color);
    toolHost_->changeStateOfSelectButtonType("noteButton");
    // The editor may outlive the document and the page view: its reports
    // hold the operations weakly, work on the page by its index and redraw
    // only a page view that is still there.
    std::weak_ptr<PostilOperations> weak = weak_from_this();
    const int page = pageView.number();
    std::shared_ptr<PostilPageView> view = pageView.keep();
    // The note is captured as a shared pointer, so the record stays alive for the editor even if
    // it leaves the page in the meantime.
    auto colorBlock = [weak, note, page, view](const std::string& color) {
        if (auto self = weak.lock())
            self->noteColorChosen(note, page, view.get(), color);
    };
    auto doneBlock = [weak, note, page, view](const std::string& text, const std::string& color) {
        if (auto self = weak.lock())
            self->noteDone(note, page, view.get(), text, color);
    };
    toolHost_->showNoteViewWithPostiltext(note->value("postiltext"), std::move(colorBlock), std::move(doneBlock));
}

void PostilOperations::noteColorChosen(const RecordPtr& note, int page, PostilPageView* view,
                                       const std::string& color) {
    if (color.empty())
        return;
    note->setValue("color", color);
    PageList* list = pageList(page);
    if (list && view)
        view->updateTextSelectViewWithRects(*list);
}

void PostilOperations::noteDone(const RecordPtr& note, int page, PostilPageView* view, const std::string& text,
                                const std::string& color) {
    if (text == note->value("postiltext") && color == note->value("color"))
        return;
    // The service must hear of the old id's removal before the note is
    // stored under a new one.
    remove(note, page);
    note->setValue("id", annotation_file::newRecordId());
    note->setValue("postiltext", text);
    note->setValue("color", color);
    INIParserTool::addSection(note, *manager_, true);
    PageList* list = pageList(page);
    if (!list)
        return;
    // Added at the end, the edited note becomes the first one that postilClickPoint tests.
    list->push_back(note);
    if (view)
        view->updateTextSelectViewWithRects(*list);
}

// Returns whether the point belongs to a note or a drawn kind. A note is hit only on one of its
// own rectangles and opens its editor; a drawn kind is hit anywhere in its "maxrect" and only
// claims the point. Text markups are passed over, so a note beneath one can still be reached.
bool PostilOperations::postilClickPoint(const Point& point, PostilPageView& pageView) {
    PageList* list = pageList(pageView.number());
    if (!list)
        return false;
    // Runs from the end, so the record added last wins where several overlap. The index is tested
    // before it is lowered: 3 records are visited as 2, 1, 0, and an empty list is not entered.
    for (std::size_t i = list->size(); i-- > 0;) {
        const RecordPtr record = (*list)[i];
        const std::string& kind = record->sectionName();
        if (kind == "notepostil") {
            for (const Rect& r : INIParserTool::rectsWithString(record->value("rect"))) {
                if (annotation_file::contains(annotation_file::integral(r), point)) {
                    auto& tool = PostilTypeModel::shareInstance();
                    // The note flags are added to the current ones, so a tool chosen before stays
                    // set beside them.
                    tool.setPostilType(tool.postilType() | PostilTypeNote | PostilTypeNoteDragged);
                    openNoteEditor(record, pageView);
                    return true;
                }
            }
        } else if (isDrawnKind(kind) && annotation_file::contains(firstRect(record->value("maxrect")), point)) {
            return true;
        }
    }
    return false;
}

// Deletes whole records: one rectangle that shares an area with the selection is enough to remove
// a markup with all its lines.
void PostilOperations::deletePostilSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView) {
    PageList* list = pageList(pageView.number());
    if (!list)
        return;
    for (const Rect& selection : rects) {
        const Rect s = clampedOrigin(annotation_file::integral(selection));
        // Going backwards, an erased entry does not shift the ones still to be visited.
        for (std::size_t i = list->size(); i-- > 0;) {
            const RecordPtr record = (*list)[i];
            const std::string& kind = record->sectionName();
            // Pen strokes have no "rect" of their own.
            if (kind == "penpostil" || !annotation_file::isRecordKind(kind))
                continue;
            for (const Rect& r : INIParserTool::rectsWithString(record->value("rect"))) {
                auto overlap = annotation_file::intersection(annotation_file::integral(r), s);
                // Rectangles that merely touch along an edge share no area and delete nothing.
                if (overlap && annotation_file::hasArea(*overlap)) {
                    remove(record, pageView.number());
                    // The record is gone; testing its other rectangles could remove it a second
                    // time.
                    break;
                }
            }
        }
    }
    pageView.setupTextSelectViewWithRects(*list);
}

// Removes one record at most, the last in the list whose "maxrect" holds the point, whatever its
// kind. The box of a markup over several lines also covers the gaps between them, so a point there
// hits it too.
void PostilOperations::deletePostilSelectPoint(const Point& point, PostilPageView& pageView) {
    PageList* list = pageList(pageView.number());
    if (!list)
        return;
    for (std::size_t i = list->size(); i-- > 0;) {
        const RecordPtr record = (*list)[i];
        if (annotation_file::contains(firstRect(record->value("maxrect")), point)) {
            remove(record, pageView.number());
            break;
        }
    }
    pageView.setupTextSelectViewWithRects(*list);
}

// A shape has a single rectangle, so "rect" and "maxrect" are the same. It is stored as given,
// without the move onto the page that the points of lines and strokes get for their boxes.
void PostilOperations::shape(const char* kind, const Rect& rect, PostilPageView& pageView) {
    auto& tool = PostilTypeModel::shareInstance();
    RecordPtr record = newRecord(kind, pageView);
    record->setValue("color", tool.shapeLineColorStr());
    record->setValue("opacity", tool.shapeLineOpacityStr());
    record->setValue("width", tool.shapeLineWidthStr());
    record->setValue("rect", formatRect(rect));
    record->setValue("maxrect", formatRect(rect));
    store(record, pageView);
}

void PostilOperations::rectangularPostilDrawingRect(const Rect& rect, PostilPageView& pageView) {
    shape("rectpostil", rect, pageView);
}

void PostilOperations::circlepostilDrawingRect(const Rect& rect, PostilPageView& pageView) {
    shape("circlepostil", rect, pageView);
}

void PostilOperations::line(const char* kind, const std::vector<Point>& points, PostilPageView& pageView) {
    auto& tool = PostilTypeModel::shareInstance();
    RecordPtr record = newRecord(kind, pageView);
    record->setValue("color", tool.shapeLineColorStr());
    record->setValue("opacity", tool.shapeLineOpacityStr());
    record->setValue("width", tool.shapeLineWidthStr());
    if (!points.empty())
        record->setValue("points", INIParserTool::stringWithPoints(points));
    // The box spans the first and the last point; a single point spans to
    // the page's origin.
    const Point a = points.empty() ? Point{} : clampedOrigin(points.front());
    const Point b = points.size() < 2 ? Point{} : clampedOrigin(points.back());
    // The line may run in any direction; min and fabs keep the size from turning negative. From
    // (100, 50) to (40, 52) the box is {40, 50, 60, 2}. Its height is below 20, so it grows to
    // {40, 40, 60, 22}.
    Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
    if (box.width < 20)
        growThinSide(box.x, box.width);
    if (box.height < 20)
        growThinSide(box.y, box.height);
    record->setValue("rect", formatRect(box));
    record->setValue("maxrect", formatRect(box));
    store(record, pageView);
}

void PostilOperations::straightLinePostilDrawingPoints(const std::vector<Point>& points, PostilPageView& pageView) {
    line("straightLinePostil", points, pageView);
}

void PostilOperations::arrowLinePostilDrawingPoints(const std::vector<Point>& points, PostilPageView& pageView) {
    line("arrowLinePostil", points, pageView);
}

void PostilOperations::strokePostilDrawingPoints(const std::vector<Point>& points, PostilPageView& pageView) {
    auto& tool = PostilTypeModel::shareInstance();
    RecordPtr record = newRecord("penpostil", pageView);
    record->setValue("color", tool.strokesColorStr());
    record->setValue("width", tool.strokesWidthStr());
    // Pen strokes are drawn opaque whatever the pen palette's opacity.
    record->setValue("opacity", "1.0");
    Rect box;
    if (!points.empty()) {
        record->setValue("points", INIParserTool::stringWithPoints(points));
        double left = 0, top = 0, right = 0, bottom = 0;
        // Every point counts here, unlike in line(), because a freehand stroke can reach beyond
        // its two ends.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point p = clampedOrigin(points[i]);
            // The first point sets all four edges; starting from the zeros would stretch the box
            // to the page's origin.
            if (i == 0) {
                left = right = p.x;
                top = bottom = p.y;
                continue;
            }
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // Points (30, 80), (30, 95) and (30, 140) give {30, 80, 0, 60}, and the zero width then
        // grows to {20, 80, 20, 60}. Only a side of exactly 0 grows, so a thin but real stroke
        // keeps its box.
        box = {left, top, right - left, bottom - top};
        // A straight vertical or horizontal stroke has a side of 0: without
        // an area it would never be written and be gone on reopening.
        if (box.width == 0)
            growThinSide(box.x, box.width);
        if (box.height == 0)
            growThinSide(box.y, box.height);
    }
    record->setValue("maxrect", formatRect(box));
    store(record, pageView);
}

void PostilOperations::pasteSelectModel(const RecordPtr& record, const Rect& rect, PostilPageView& pageView) {
    if (!record)
        return;
    RecordPtr copy = record->mutableCopy();
    copy->setValue("rect", formatRect(rect));
    copy->setValue("maxrect", formatRect(rect));
    // The copy needs an id of its own, since mergeRecord takes equal ids for the same record.
    copy->setValue("id", annotation_file::newRecordId());
    INIParserTool::addSection(copy, *manager_, true);
    if (PageList* list = pageList(pageView.number()))
        list->push_back(copy);
    pageView.updateTextSelectViewWithSectionModel(copy);
}

void PostilOperations::changePostilWithSelectModel(const RecordPtr& record, const Rect& rect,
                                                   PostilPageView& pageView) {
    if (!record)
        return;
    // Must come before the new id is set, so that the removal goes out under the old one. The same
    // object is then stored again, and the caller's pointer stays usable.
    remove(record, pageView.number());
    record->setValue("rect", formatRect(rect));
    record->setValue("maxrect", formatRect(rect));
    record->setValue("id", annotation_file::newRecordId());
    store(record, pageView);
}

// Changes the tool's setting for records made from now on; existing ones keep their width. The pen
// is tested first and wins if a shape flag is set as well, and with none of these flags nothing
// happens.
void PostilOperations::strokePostilChangeWidth(int width, PostilPageView& pageView) {
    auto& tool = PostilTypeModel::shareInstance();
    if (tool.postilType() & PostilTypePen)
        tool.setStrokesWidthStr(std::to_string(width));
    else if (tool.postilType() & (PostilTypeRect | PostilTypeCircle))
        tool.setShapeLineWidthStr(std::to_string(width));
}

void PostilOperations::strokePostilChangeColor(const std::string& color, PostilPageView& pageView) {
    auto& tool = PostilTypeModel::shareInstance();
    if (tool.postilType() & PostilTypePen)
        tool.setStrokesColorStr(color);
    else if (tool.postilType() & (PostilTypeRect | PostilTypeCircle))
        tool.setShapeLineColorStr(color);
}

// The shape modes share the strip's one "shapeButton"; which of them is active shows in the shape
// palette, whose button is chosen by the record kind.
void PostilOperations::entryShape(PostilToolHost::Mode mode, const char* kind) {
    if (!toolHost_)
        return;
    toolHost_->entryModel(mode);
    toolHost_->selectShapeButtonType(kind);
    toolHost_->selectToolButtonType("shapeButton");
    toolHost_->clickNoteToolButttonSelected(true, "shapeButton");
}

// The pen has a strip button and a cursor of its own, hence the cursor reset at the end, which
// entryShape does without.
void PostilOperations::entryWritingModelPageView(PostilPageView&) {
    if (!toolHost_)
        return;
    toolHost_->entryModel(PostilToolHost::Mode::Writing);
    toolHost_->selectToolButtonType("penButton");
    toolHost_->clickNoteToolButttonSelected(true, "penButton");
    toolHost_->resetCursorRects();
}

void PostilOperations::entryRectangularModelPageView(PostilPageView&) {
    entryShape(PostilToolHost::Mode::Rectangular, "rectpostil");
}

void PostilOperations::entryCircleModelPageView(PostilPageView&) {
    entryShape(PostilToolHost::Mode::Circle, "circlepostil");
}

void PostilOperations::entryStraightLineModelPageView(PostilPageView&) {
    entryShape(PostilToolHost::Mode::StraightLine, "straightLinePostil");
}

void PostilOperations::entryArrowLineModelPageView(PostilPageView&) {
    entryShape(PostilToolHost::Mode::ArrowLine, "arrowLinePostil");
}

// Leaves the shape palette as it is, whereas exitNoteModel hides that one too.
void PostilOperations::exitWritingModelPageView(PostilPageView&) {
    exitModel(PostilToolHost::Mode::Writing);
    clearToolWidgets(false);
}

void PostilOperations::exitNoteModel() {
    // Cleared before the widgets, because clearToolWidgets ends with a cursor reset and the
    // backdrop's tool is read from this type.
    PostilTypeModel::shareInstance().setPostilType(PostilTypeNone);
    clearToolWidgets(true);
}

void PostilOperations::clearToolWidgets(bool shapePaletteToo) {
    if (!toolHost_)
        return;
    toolHost_->hidePalette(PostilToolHost::Palette::Stroke);
    toolHost_->hidePalette(PostilToolHost::Palette::Color);
    if (shapePaletteToo)
        toolHost_->hidePalette(PostilToolHost::Palette::Shape);
    toolHost_->cancelAllSelectButton();
    toolHost_->resetCursorRects();
}

namespace {

// Kinds whose "rect" can hold several rectangles, one for each line of text, and which may be
// joined in a merge. Together with isDrawnKind this decides which kinds mergeRecord accepts.
bool isTextKind(const std::string& kind) {
    return kind == "underline" || kind == "highlight" || kind == "strikeout" || kind == "squiggly" ||
           kind == "notepostil";
}

// The box around the rectangles, in the form "maxrect" is written.
Rect boundingBox(const std::vector<Rect>& rects) {
    // A single rectangle never passes through unionOf, so the first one is put into standard form
    // here.
    Rect box = rects.empty() ? Rect{} : annotation_file::standardized(rects.front());
    for (std::size_t i = 1; i < rects.size(); ++i)
        box = annotation_file::unionOf(box, rects[i]);
    return box;
}

// Two rectangles meet when they are the same or share an area; touching
// along an edge is not enough.
bool overlaps(const Rect& a, const Rect& b) {
    // Tested first, so two equal rectangles meet even when they have no area.
    if (a == b)
        return true;
    auto common = annotation_file::intersection(a, b);
    return common && annotation_file::hasArea(*common);
}

}  // namespace

// Takes one outside record into the page's list. A record of an unknown kind, of another page,
// without area or with a known id is dropped. A text kind that overlaps a known record of the same
// kind is joined with it, and the rest are added as they are. `known` is the caller's snapshot and
// shrinks with each join, so a record that was joined once is not used again.
void PostilOperations::mergeRecord(const INISectionModelDictionary& dic, int page, PageList& known) {
    PageList* list = pageList(page);
    if (!list)
        return;
    RecordPtr incoming = INISectionModel::initContentWithDic(dic);
    const std::string& kind = incoming->sectionName();
    if (!isDrawnKind(kind) && !isTextKind(kind))
        return;
    // Records of other pages do not belong in this page's list.
    const auto recordPage = annotation_file::readLeadingInteger(incoming->value("page"));
    // A page value without a leading number is turned away as well.
    if (!recordPage || *recordPage != page)
        return;
    if (!annotation_file::hasArea(firstRect(incoming->value("maxrect"))))
        return;
    // The page has it already: a second copy would be drawn twice and
    // uploaded as a duplicate.
    const std::string id = incoming->value("id");
    for (const RecordPtr& k : known)
        if (k->value("id") == id)
            return;

    if (isTextKind(kind)) {
        std::vector<Rect> rects = INIParserTool::rectsWithString(incoming->value("rect"));
        // The first known record that meets one of these rectangles settles the matter: the join
        // returns, so an incoming record is joined with one known record at most.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            Rect current = annotation_file::integral(rects[i]);
            for (auto k = known.begin(); k != known.end(); ++k) {
                // Holds the record by a pointer of its own, because known.erase(k) ends the
                // iterator and remove() takes the record off the page's list while it is still in
                // use.
                const RecordPtr knownRecord = *k;
                if (knownRecord->sectionName() != kind)
                    continue;
                // Joining two notes of different texts would lose one of them.
                const std::string ownText = incoming->value("postiltext");
                const std::string knownText = knownRecord->value("postiltext");
                // Only two different non-empty texts keep records apart; a note without text can
                // be joined with one that has a text.
                if (!ownText.empty() && !knownText.empty() && ownText != knownText)
                    continue;
                bool overlapped = false;
                std::vector<Rect> keptRects;
                for (const Rect& r : INIParserTool::rectsWithString(knownRecord->value("rect"))) {
                    const Rect kr = annotation_file::integral(r);
                    if (overlaps(kr, current)) {
                        // The rectangle grows as it goes, so later ones are tested against the
                        // larger area. Incoming {0, 0, 50, 10} meets {40, 0, 40, 10} and becomes
                        // {0, 0, 80, 10}; only now does it meet {70, 0, 30, 10} too, and it ends
                        // as {0, 0, 100, 10}.
                        current = annotation_file::unionOf(current, kr);
                        overlapped = true;
                    } else {
                        keptRects.push_back(r);
                    }
                }
                if (!overlapped)
                    continue;
                // One record takes the place of both: the known one leaves the
                // page, the manager and the file, its other rectangles and its
                // text go over, and the service hears of both removals before
                // the joined record arrives under a new id.
                known.erase(k);
                rects[i] = current;
                rects.insert(rects.end(), keptRects.begin(), keptRects.end());
                // The texts were compared above, so if the incoming one is not empty, the known
                // one is either empty or equal and nothing is lost.
                if (ownText.empty())
                    incoming->setValue("postiltext", knownText);
                INIParserTool::delectSection(incoming, *manager_);
                remove(knownRecord, page);
                incoming->setValue("rect", INIParserTool::stringWithRects(rects));
                // Measured on the rectangles read back from "rect", so the box fits them in the
                // form in which they are stored.
                incoming->setValue("maxrect", formatRect(boundingBox(INIParserTool::rectsWithString(
                                                  incoming->value("rect")))));
                incoming->setValue("id", annotation_file::newRecordId());
                INIParserTool::addSection(incoming, *manager_, true);
                list->push_back(incoming);
                return;
            }
        }
    }
    // Nothing to join: the service has it as it is.
    INIParserTool::addSection(incoming, *manager_, false);
    list->push_back(incoming);
}

// Works on the lists and the manager only and redraws nothing, so a page on screen has to be
// refreshed by the caller.
void PostilOperations::synchronousPostils(const annotation_file::PostilList& dicts, int page) {
    if (!pageList(page))
        return;
    // The page's records as they were before the merge; records added by it
    // are not joined with each other.
    PageList known = *pageList(page);
    // The snapshot copies pointers, not records: its entries are the same objects as in the page's
    // list, which is how remove() finds them there.
    for (const auto& dic : dicts)
        mergeRecord(dic, page, known);
}

// The records are merged in the order of their keys, which serve no other purpose here. That order
// can matter, since an earlier record may use up a known one that a later record overlaps as well.
void PostilOperations::synchronousPostilsWithDicts(const std::map<std::string, INISectionModelDictionary>& dicts,
                                                   int page) {
    annotation_file::PostilList list;
    for (const auto& [key, dic] : dicts)
        list.push_back(dic);
    synchronousPostils(list, page);
}

}  // namespace annotations
