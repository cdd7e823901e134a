#pragma once
// The transparent overlay over one rendered page: it turns pointer input
// into text selections and annotation gestures, shows the page's context
// menu, draws the selection and the page's annotation records, and reports
// every request to its delegate, the page view, which puts itself in as the
// page and forwards it to the document controller. It owns no document data
// and never changes a record.
//
// Everything is in page space (points, y downward, like the widget itself):
// a view point becomes a page point by dividing by the scales that fit the
// page into the view. The current annotation tool is read from the shared
// PostilTypeModel at every event, never cached. GUI thread only.

#include "engine/pages/mu_word.h"
#include "engine/pages/note_button_model.h"
#include "engine/pages/page_search.h"
#include "engine/pages/section_model.h"
#include "engine/pages/text_select_overlay.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

#include <QMenu>
class QPainter;

namespace pages {

class MuTextSelectView : public MuTextSelectOverlay {
public:
    MuTextSelectView(WordLines words, QSizeF pageSize, QWidget* parent = nullptr);
    ~MuTextSelectView() override;

    // Makes every page view from now on use this overlay.
    static void install();

    void setDelegate(MuPageViewDelegate* delegate) override { delegate_ = delegate; }
    MuPageViewDelegate* delegate() const { return delegate_; }

    // The page's records. The same count with the same "id" at every index
    // changes nothing; otherwise the list is taken and the page redrawn.
    void updateTextSelectViewWithRects(const SectionModels& models) override;
    // One record handed in alone (after a paste): added unless the list
    // holds that very record, and remembered with its area.
    void updateTextSelectViewWithSectionModel(const SectionModel& model) override;
    // Drops the selection and the record handed in alone, and takes the
    // keyboard focus from the window.
    void resetSelectTextFrame() override;

    // One rectangle per selected line, page space.
    std::vector<QRectF> selectionRects() const;
    // Words joined by one space, lines by one line feed.
    QString selectedText() const;

    void showTextSelctMenuInRect(const QRectF& rect);
    void hiddenTextSelectMenu();
    // Builds the context menu for a right click at `viewPoint` (view
    // coordinates) and keeps it in rightClickMenu().
    QMenu* menuForEvent(QPointF viewPoint);
    QMenu* rightClickMenu() const { return rightClickMenu_; }

    // Whether a record under the page point answers a press; remembers a
    // hit note in noteSectionModel().
    bool postilClickPoint(QPointF point);
    // Whether the area of any record covers the page point.
    bool isContainsPoint(QPointF point) const;
    void notepostilClick(StrokeButton* button);

    // The arrow head at the end of a line from `start` to `end`: base
    // centred on the end across the line, tip beyond it. Empty for a line of
    // no length.
    static std::vector<QPointF> pointsFromStartPoint(QPointF start, QPointF end);
    // The angle in degrees (0 to 90) at point2 between the directions to
    // point1 and point3, from absolute coordinate differences.
    static double anglesWithPoint1(QPointF point1, QPointF point2, QPointF point3);

    // Menu actions.
    void copyAction();
    void hightLightAction();
    void underlineAction();
    void deletelineAction();
    void wavylineAction();
    void notesAction();
    void deletePostilAction();
    void lineDeleteAction();
    void penAction();
    void rectAction();
    void circleAction();
    void straightLineAction();
    void arrowLineAction();
    void firstPageAction();
    void lastPageAction();
    void saveAction();
    void printAction();
    void showInfoAction();
    void collectionAction();
    void showCollectionItemAction();

    // State, for the page view and for checks.
    const WordLines& words() const { return words_; }
    QSizeF pageSize() const { return pageSize_; }
    QColor color() const { return color_; }
    QPointF start() const { return start_; }
    QPointF end() const { return end_; }
    QPointF clickRight() const { return clickRight_; }
    QRectF selectRect() const { return selectRect_; }
    bool mouseHasDragged() const { return mouseHasDragged_; }
    const SectionModels& postilRects() const { return postilRects_; }
    const std::vector<NoteButtonModel>& noteButtons() const { return noteButtons_; }
    const std::vector<QPointF>& strokes() const { return strokes_; }
    const SectionModel& selectSectionModel() const { return selectSectionModel_; }
    const SectionModel& noteSectionModel() const { return noteSectionModel_; }
    // The scales that fit the page into the view now.
    FitScale scale() const;
    // A view point in page space; the pen tool's points are first moved to
    // the pen cursor's tip.
    QPointF pagePoint(QPointF viewPoint, bool pen) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Left and top edges inside, right and bottom outside (QRectF::contains
    // takes all four).
    static bool holds(const QRectF& rect, QPointF point);
    void clearSelection();
    // Drawing tools (rectangle, ellipse, line, arrow, pen): whether one took
    // the event.
    bool trackDrawingTool(std::uint64_t type, QPointF point);
    bool finishDrawingTool(std::uint64_t type);
    void drawShapesInProgress(QPainter& painter) const;
    void drawUnderLineSections(QPainter& painter, const SectionModels& sections) const;
    // Badges are widgets: made when records come in or the size changes,
    // never while painting.
    void rebuildNoteButtons();

    WordLines words_;
    QSizeF pageSize_;
    QColor color_;
    QPointF start_, end_;
    QPointF penStart_, penEnd_;
    QPointF rectStart_, rectEnd_, circleStart_, circleEnd_;
    QPointF straightLineStart_, straightLineEnd_, arrowLineStart_, arrowLineEnd_;
    QPointF selectStart_, selectEnd_;
    QRectF selectRect_;
    bool allowDrag_ = false;
    bool mouseHasDragged_ = false;
    QPointF clickRight_;
    std::optional<QPainterPath> penPath_;
    MuPageViewDelegate* delegate_ = nullptr;
    SectionModels postilRects_;
    QPointer<QMenu> rightClickMenu_;
    std::vector<QPointF> strokes_;
    std::vector<NoteButtonModel> noteButtons_;
    SectionModel selectSectionModel_;
    SectionModel noteSectionModel_;
};

}  // namespace pages
