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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace annotations {

using annotation_file::ManagerPtr;
using annotation_file::PageList;
using annotation_file::Point;
using annotation_file::Rect;
using annotation_file::RecordPtr;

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
};

class PostilOperations : public std::enable_shared_from_this<PostilOperations> {
public:
    // The note editor's two reports, bound to one note: a colour chosen in
    // it, and OK with its text and colour.
    using ColorBlock = std::function<void(const std::string& color)>;
    using DoneBlock = std::function<void(const std::string& text, const std::string& color)>;

    // Page lists for `pageCount` pages, built from the manager's records.
    static std::shared_ptr<PostilOperations> create(ManagerPtr manager, long long pageCount);

    const ManagerPtr& manager() const { return manager_; }
    // One list per page, in the order the records were added.
    std::vector<PageList>& underlines() { return underlines_; }

    // Opens the note editor with a note's text; the blocks stay valid after
    // the operations are gone (they then do nothing).
    std::function<void(const std::string& text, PostilPageView& pageView, ColorBlock colorBlock, DoneBlock doneBlock)>
        showNoteView;
    // The page view that shows a page now, for the editor's later reports;
    // none (or null) means the page is not on screen and nothing is redrawn.
    std::function<PostilPageView*(int page)> pageViewForNumber;

    // Text markups over the selection's line rectangles.
    void hightLightSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void underlineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void deletelineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
    void wavylineSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);

    // Notes: a new empty note over the selection, then the editor on it.
    void notePostilSelectRects(const std::vector<Rect>& rects, PostilPageView& pageView);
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
    void noteColorChosen(const RecordPtr& note, int page, const std::string& color);
    void noteDone(const RecordPtr& note, int page, const std::string& text, const std::string& color);

    ManagerPtr manager_;
    std::vector<PageList> underlines_;
};

}  // namespace annotations
