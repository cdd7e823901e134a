#pragma once
// The document controller's annotation operations without any widget: they
// turn selections, drawings and note edits into records, store them through
// INIParserTool (with upload for an online document), keep the per-page
// lists and hand a page's records back to its page view. The document view
// owns one per open document and forwards its page views' requests here;
// the note editor is a hook it fills.
//
// Storing a new record is always, in this order: INIParserTool::addSection
// with upload, append to the page list, hand the list back to the page view.
// Main thread only.

#include "annotations/model/postil_type_model.h"
#include "engine/annotation-file/geometry.h"
#include "engine/annotation-file/ini_parser_manager.h"
#include "engine/annotation-file/postil_reporter.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace annotations {

using annotation_file::ManagerPtr;
using annotation_file::PageList;
using annotation_file::Point;
using annotation_file::Rect;
using annotation_file::RecordPtr;
using INISectionModelDictionary = annotation_file::INISectionModel::Dictionary;

// A page view as the operations see it: its page index and where the page's
// records go back to. Every hand-back defaults to doing nothing.
class PostilPageView {
public:
    virtual ~PostilPageView() = default;
    // The page index; the page lists and the records' "page" use it.
    virtual int number() const = 0;
    // Draw these records (the overlay skips a list it already shows).
    virtual void updateTextSelectViewWithRects(const PageList& records) {}
    // Draw these records, also when the list is empty.
    virtual void setupTextSelectViewWithRects(const PageList& records) {}
    // Show this record, selected.
    virtual void updateTextSelectViewWithSectionModel(const RecordPtr& record) {}
    // A reference to this page view that may be kept past the call (the
    // note editor's reports come later); it does nothing once the view is
    // gone. Null: nothing is redrawn later.
    virtual std::shared_ptr<PostilPageView> keep() { return nullptr; }
};

// The note editor's two reports, bound to one note: a colour chosen in it,
// and OK with its text and colour.
using NoteColorBlock = std::function<void(const std::string& color)>;
using NoteDoneBlock = std::function<void(const std::string& text, const std::string& color)>;

// The document view's tool widgets and its delegate (the main window), as
// the tool entries, the tab switch and the note editor drive them. Every
// operation defaults to doing nothing.
class PostilToolHost {
public:
    // The drawing modes of the main window's entry and exit messages
    // (entryWritingModel / exitWritingModel and so on).
    enum class Mode { Writing, Rectangular, Circle, StraightLine, ArrowLine };
    // The document view's palettes.
    enum class Palette { Color, Stroke, Shape };

    virtual ~PostilToolHost() = default;
    // The main window sets the current tool of the mode (1, 4, 8, 16, 32),
    // or 0 on exit.
    virtual void entryModel(Mode mode) {}
    virtual void exitModel(Mode mode) {}
    // noteShapeView selectButtonType: that shape selected in the palette.
    virtual void selectShapeButtonType(const std::string& kind) {}
    // noteToolView selectButtonType: that strip button selected, the others not.
    virtual void selectToolButtonType(const std::string& name) {}
    // noteToolView changeStateOfSelectButtonType: every strip button but
    // that one deselected.
    virtual void changeStateOfSelectButtonType(const std::string& name) {}
    // noteToolView cancelAllSelectButton: no strip button selected.
    virtual void cancelAllSelectButton() {}
    // The strip's own report: shows the strip and the button's palette and
    // sets the current tool again.
    virtual void clickNoteToolButttonSelected(bool selected, const std::string& name) {}
    // Shown or hidden only when it is not already.
    virtual void showNoteToolView() {}
    virtual void showPalette(Palette palette) {}
    virtual void hidePalette(Palette palette) {}
    // The page backdrop's cursor follows the current tool.
    virtual void resetCursorRects() {}
    // Opens the note editor on a text (its card at noteCardFrame); its
    // colour report goes to colorBlock, OK with the text and colour to
    // doneBlock. The blocks stay safe to call after the document is gone
    // (they then do nothing).
    virtual void showNoteViewWithPostiltext(const std::string& text, NoteColorBlock colorBlock,
                                            NoteDoneBlock doneBlock) {}
};

// Where the note editor's card lies in a document view of this size: 400 by
// 300, in the middle.
Rect noteCardFrame(double viewWidth, double viewHeight);

class PostilOperations : public std::enable_shared_from_this<PostilOperations> {
public:
    // The note editor's two reports, bound to one note: a colour chosen in
    // it, and OK with its text and colour.
    using ColorBlock = NoteColorBlock;
    using DoneBlock = NoteDoneBlock;

    // Page lists for `pageCount` pages, built from the manager's records.
    static std::shared_ptr<PostilOperations> create(ManagerPtr manager, long long pageCount);

    const ManagerPtr& manager() const { return manager_; }
    // One list per page, in the order the records were added.
    std::vector<PageList>& underlines() { return underlines_; }

    // The tool widgets, the note editor and the delegate; unset, the
    // entries and the editor do nothing. Not owned: the document view that
    // owns these operations is the host.
    void setToolHost(PostilToolHost* host) { toolHost_ = host; }

    // Text markups over the selection's line rectangles.
    void hightLightSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void underlineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void deletelineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void wavylineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);

    // Notes: a new empty note over the selection, then the editor on it.
    // Without a rectangle (a drag over a blank part of the page) there is
    // nothing to attach a note to: no note, no editor.
    void notePostilSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    // The stored note, or null when there is no rectangle.
    RecordPtr addNoteWithRects(const std::vector<Rect>& rects, const std::string& postiltext,
                               PostilPageView& pageView);
    // The editor on a note that is still in its page's list.
    void postilClickModel(const RecordPtr& record, PostilPageView& pageView);
    // Whether a note or a drawing of the page lies under the point; a note
    // hit opens the editor.
    bool postilClickPoint(const Point& point, PostilPageView& pageView);

    // Deleting: every record but pen strokes that one of the selection
    // rectangles overlaps, or the newest record whose "maxrect" holds the
    // point; the page is handed back in both cases.
    void deletePostilSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void deletePostilSelectPoint(const Point& point, PostilPageView& pageView);

    // Finished drawings.
    void rectangularPostilDrawingRect(const Rect& rect, PostilPageView& pageView);
    void circlepostilDrawingRect(const Rect& rect, PostilPageView& pageView);
    void straightLinePostilDrawingPoints(const std::vector<Point>& points, PostilPageView& pageView);
    void arrowLinePostilDrawingPoints(const std::vector<Point>& points, PostilPageView& pageView);
    void strokePostilDrawingPoints(const std::vector<Point>& points, PostilPageView& pageView);

    // A copy of the record at `rect` under a new id.
    void pasteSelectModel(const RecordPtr& record, const Rect& rect, PostilPageView& pageView);
    // The record moved to `rect`: deleted, then stored again under a new id.
    void changePostilWithSelectModel(const RecordPtr& record, const Rect& rect, PostilPageView& pageView);
    // A drawing tool picked from the page's context menu: the main window
    // sets the tool, the shape palette and the strip follow, the strip shows
    // the tool's palette; for the pen the cursor changes too.
    void entryWritingModelPageView(PostilPageView& pageView);
    void entryRectangularModelPageView(PostilPageView& pageView);
    void entryCircleModelPageView(PostilPageView& pageView);
    void entryStraightLineModelPageView(PostilPageView& pageView);
    void entryArrowLineModelPageView(PostilPageView& pageView);
    // Leaving a drawing tool.
    void exitWritingModelPageView(PostilPageView& pageView);
    // The shapes only tell the main window, which sets the tool to 0.
    void exitRectangularModelPageView(PostilPageView&) { exitModel(PostilToolHost::Mode::Rectangular); }
    void exitCircleModelPageView(PostilPageView&) { exitModel(PostilToolHost::Mode::Circle); }
    void exitStraightLineModelPageView(PostilPageView&) { exitModel(PostilToolHost::Mode::StraightLine); }
    void exitArrowLineModelPageView(PostilPageView&) { exitModel(PostilToolHost::Mode::ArrowLine); }
    // A document tab was selected: no tool, no palette, no strip button
    // selected; the strip itself stays as it is.
    void exitNoteModel();

    // Records of page `page` as the service lists them, folded into the
    // page: a record the page already has (same id) or one without an area
    // or of another page is passed over; a text markup or note that overlaps
    // a record of its kind on the page is joined with it into one record
    // under a new id (reported), anything else is added as it is (not
    // reported back). Records whose texts differ are never joined.
    void synchronousPostils(const annotation_file::PostilList& dicts, int page);
    // The same for the records as the values of a map, in key order.
    void synchronousPostilsWithDicts(const std::map<std::string, INISectionModelDictionary>& dicts, int page);

    // Pen or shape width / colour of the current tool.
    void strokePostilChangeWidth(int width, PostilPageView& pageView);
    void strokePostilChangeColor(const std::string& color, PostilPageView& pageView);

private:
    PostilOperations() = default;
    PageList* pageList(int page);
    RecordPtr newRecord(const char* kind, const PostilPageView& pageView) const;
    using StyleField = const std::string& (PostilTypeModel::*)() const;
    void markup(const char* kind, StyleField color, StyleField opacity, const std::vector<Rect>& rects,
                PostilPageView& pageView);
    void shape(const char* kind, const Rect& rect, PostilPageView& pageView);
    void line(const char* kind, const std::vector<Point>& points, PostilPageView& pageView);
    void store(const RecordPtr& record, PostilPageView& pageView);
    void remove(const RecordPtr& record, int page);
    void openNoteEditor(const RecordPtr& note, PostilPageView& pageView);
    void noteColorChosen(const RecordPtr& note, int page, PostilPageView* view, const std::string& color);
    void noteDone(const RecordPtr& note, int page, PostilPageView* view, const std::string& text,
                  const std::string& color);
    void entryShape(PostilToolHost::Mode mode, const char* kind);
    // No palette shown (the pen exit leaves the shape palette), no strip
    // button selected, the cursor of no tool.
    void clearToolWidgets(bool shapePaletteToo);
    void exitModel(PostilToolHost::Mode mode) {
        if (toolHost_)
            toolHost_->exitModel(mode);
    }
    void mergeRecord(const INISectionModelDictionary& dic, int page, PageList& known);

    PostilToolHost* toolHost_ = nullptr;

    ManagerPtr manager_;
    std::vector<PageList> underlines_;
};

}  // namespace annotations
