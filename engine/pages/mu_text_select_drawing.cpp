// The overlay's drawing half: the drawing tools' gestures, the hit test of a
// press, the page's records painted in page space, the arrow head and the
// note badges.
#include "engine/pages/mu_text_select_view.h"

#include "annotations/model/postil_type_model.h"
#include "engine/annotation-file/geometry.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "widgets/hex_color.h"
#include "widgets/image_names.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace pages {
namespace {

using annotation_file::INIParserTool;
using annotations::PostilTypeModel;

// Tools whose drags draw a shape or stroke instead of selecting text. While one of them is active
// a press hits no record, so a new shape can begin on top of an old one.
constexpr std::uint64_t kDrawingTools = annotations::PostilTypePen | annotations::PostilTypeRect |
                                        annotations::PostilTypeCircle | annotations::PostilTypeStraightLine |
                                        annotations::PostilTypeArrowLine;

// A wave is drawn point by point along its rectangle; a width read from a
// damaged file must not keep the painter busy for ever.
constexpr int kMaxWaveSteps = 20000;

// Normalises a drag in any direction: from (50, 80) to (20, 30) gives origin (20, 30) and size 30
// by 50.
QRectF spanned(QPointF a, QPointF b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

// Numbers of the record texts and the tool's styles. The reader works in
// the C locale whatever the process locale is, and a text that is not a
// finite number reads 0.
double number(const std::string& text) {
    return annotation_file::readSingle(text);
}

// Parses the rectangles stored as text under the key. Nothing is cached, so each paint and each
// hit test sees the record's present values.
std::vector<QRectF> rectsOf(const SectionModel& record, const char* key) {
    std::vector<QRectF> rects;
    for (const auto& r : INIParserTool::rectsWithString(record->value(key)))
        rects.emplace_back(r.x, r.y, r.width, r.height);
    return rects;
}

std::vector<QPointF> pointsOf(const SectionModel& record) {
    std::vector<QPointF> points;
    for (const auto& p : INIParserTool::pointsWithString(record->value("points")))
        points.emplace_back(p.x, p.y);
    return points;
}

QColor colorOf(const std::string& text, double alpha) {
    return widgets::colorWithHexString(QString::fromStdString(text), alpha);
}

// A negative width is raised to 0, which Qt draws as a line one pixel wide at any scale. A width
// text that cannot be read also ends up there.
QPen strokePen(const QColor& color, double width) {
    QPen pen(color, std::max(0.0, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// An empty list has no front point to start from, hence the early return. A single point adds no
// segment to the path.
void strokePolyline(QPainter& painter, const std::vector<QPointF>& points, const QPen& pen) {
    if (points.empty())
        return;
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    painter.strokePath(path, pen);
}

// The head is empty when start and end coincide or are not finite, and then nothing is filled.
void fillArrowHead(QPainter& painter, QPointF start, QPointF end, const QColor& color) {
    const std::vector<QPointF> head = MuTextSelectView::pointsFromStartPoint(start, end);
    if (head.size() != 3)
        return;
    QPainterPath path(head[0]);
    path.lineTo(head[1]);
    path.lineTo(head[2]);
    path.closeSubpath();
    painter.fillPath(path, color);
}

}  // namespace

// Converts to the annotation file's own types so that its containment rule, edges included,
// decides the hits here as well.
bool MuTextSelectView::holds(const QRectF& rect, QPointF point) {
    return annotation_file::contains({rect.x(), rect.y(), rect.width(), rect.height()}, {point.x(), point.y()});
}

// Gestures of the drawing tools: the first tool bit that is set takes the
// event. The first drag of a gesture marks it as dragged for every tool.
bool MuTextSelectView::trackDrawingTool(std::uint64_t type, QPointF point) {
    // Read before the lambda sets the flag; otherwise the starting point would never be taken.
    // mouseReleaseEvent clears the flag for the next gesture.
    const bool first = !mouseHasDragged_;
    auto track = [&](QPointF& from, QPointF& to) {
        mouseHasDragged_ = true;
        if (first)
            from = point;
        to = point;
        return true;
    };
    // The pen keeps its points twice: penPath_ is the preview that gets painted, strokes_ the list
    // handed to the delegate at the end.
    if (type & annotations::PostilTypePen) {
        mouseHasDragged_ = true;
        if (first) {
            penStart_ = penEnd_ = point;
            penPath_ = QPainterPath(point);
        } else {
            penEnd_ = point;
            // The dragged flag is shared by all tools, so the path can still be missing when the
            // pen becomes the tool in the middle of a drag.
            if (!penPath_)
                penPath_ = QPainterPath(point);
            penPath_->lineTo(point);
        }
        strokes_.push_back(point);
        return true;
    }
    if (type & annotations::PostilTypeRect)
        return track(rectStart_, rectEnd_);
    if (type & annotations::PostilTypeCircle)
        return track(circleStart_, circleEnd_);
    if (type & annotations::PostilTypeStraightLine)
        return track(straightLineStart_, straightLineEnd_);
    if (type & annotations::PostilTypeArrowLine)
        return track(arrowLineStart_, arrowLineEnd_);
    // Tells mouseMoveEvent that no drawing tool wanted the event, so it extends the text selection
    // instead.
    return false;
}

// Ends the gesture on release: takes the result, clears the preview and then tells the delegate.
// True means a drawing tool was active, even if the shape was too small to send, so that
// mouseReleaseEvent does not go on to the text tools.
bool MuTextSelectView::finishDrawingTool(std::uint64_t type) {
    // The corners are reset before the call, so a repaint caused by the delegate no longer shows
    // the preview. A drag that is exactly horizontal or vertical has no area and sends nothing.
    auto finishShape = [this](QPointF& from, QPointF& to, void (MuPageViewDelegate::*send)(const QRectF&, MuPageView*)) {
        const QRectF r = spanned(from, to);
        from = to = QPointF();
        if (delegate_ && r.width() > 0 && r.height() > 0)
            (delegate_->*send)(r, nullptr);
        return true;
    };
    // Both ends are copied before they are reset. Only equal ends are refused for shape, so
    // horizontal and vertical lines pass. The page origin stands for an end that was not set, so a
    // line touching exactly (0, 0) is not sent.
    auto finishLine = [this](QPointF& from, QPointF& to,
                             void (MuPageViewDelegate::*send)(const std::vector<QPointF>&, MuPageView*)) {
        const std::vector<QPointF> points{from, to};
        from = to = QPointF();
        if (delegate_ && points[0] != points[1] && points[0] != QPointF() && points[1] != QPointF())
            (delegate_->*send)(points, nullptr);
        return true;
    };
    if (type & annotations::PostilTypePen) {
        // Any two different points make a stroke, so a loop closed on its
        // first point is kept; a click without movement is not.
        std::vector<QPointF> stroke;
        // The swap leaves strokes_ empty for the next gesture before the delegate is called. With
        // no points the lambda below does not run, so front() is not taken from an empty list.
        stroke.swap(strokes_);
        const bool moved = std::any_of(stroke.begin(), stroke.end(),
                                       [&](const QPointF& p) { return p != stroke.front(); });
        penStart_ = penEnd_ = QPointF();
        penPath_.reset();
        if (delegate_ && moved)
            delegate_->strokePostilDrawingPoints(stroke, nullptr);
        return true;
    }
    if (type & annotations::PostilTypeRect)
        return finishShape(rectStart_, rectEnd_, &MuPageViewDelegate::rectangularPostilDrawingRect);
    if (type & annotations::PostilTypeCircle)
        return finishShape(circleStart_, circleEnd_, &MuPageViewDelegate::circlepostilDrawingRect);
    if (type & annotations::PostilTypeStraightLine)
        return finishLine(straightLineStart_, straightLineEnd_, &MuPageViewDelegate::straightLinePostilDrawingPoints);
    if (type & annotations::PostilTypeArrowLine)
        return finishLine(arrowLineStart_, arrowLineEnd_, &MuPageViewDelegate::arrowLinePostilDrawingPoints);
    return false;
}

// Finds what a press landed on. Besides the answer it leaves a pressed note in noteSectionModel_,
// which mouseReleaseEvent later hands to the delegate. Records of the text kinds, such as
// highlights, are not hit here.
bool MuTextSelectView::postilClickPoint(QPointF point) {
    // Cleared on every test, or a release could open the note of an earlier press.
    noteSectionModel_.reset();
    const std::uint64_t type = PostilTypeModel::shareInstance().postilType();
    if ((type & annotations::PostilTypeSelect) && holds(selectRect_, point))
        return true;
    if (type & kDrawingTools)
        return false;  // no hits while drawing
    for (const SectionModel& record : postilRects_) {
        if (!record)
            continue;
        const std::string& kind = record->sectionName();
        if (kind == "notepostil") {
            for (const auto& r : INIParserTool::rectsWithString(record->value("rect"))) {
                // A note is tested line by line, each rectangle passed through integral first; the
                // shapes below use their stored rectangle unchanged.
                if (annotation_file::contains(annotation_file::integral(r), {point.x(), point.y()})) {
                    noteSectionModel_ = record;
                    return true;
                }
            }
        } else if (kind == "penpostil" || kind == "rectpostil" || kind == "circlepostil" ||
                   kind == "straightLinePostil" || kind == "arrowLinePostil") {
            // The whole bounding area counts, so a press in the hollow middle of a rectangle is a
            // hit.
            const std::vector<QRectF> area = rectsOf(record, "maxrect");
            if (!area.empty() && holds(area.front(), point))
                return true;
        }
    }
    return false;
}

// Unlike postilClickPoint this takes records of any kind, ignores the active tool and leaves the
// pressed note alone. It decides whether the context menu offers deletion.
bool MuTextSelectView::isContainsPoint(QPointF point) const {
    return std::any_of(postilRects_.begin(), postilRects_.end(), [&](const SectionModel& record) {
        if (!record)
            return false;
        const std::vector<QRectF> area = rectsOf(record, "maxrect");
        return !area.empty() && holds(area.front(), point);
    });
}

// Makes one record the selected one, adding it to the page's list if it is not there yet. The list
// grows at its end, so a new record is painted above the earlier ones.
void MuTextSelectView::updateTextSelectViewWithSectionModel(const SectionModel& model) {
    if (!model)
        return;
    if (std::find(postilRects_.begin(), postilRects_.end(), model) == postilRects_.end())
        postilRects_.push_back(model);
    const std::vector<QRectF> area = rectsOf(model, "maxrect");
    selectRect_ = area.empty() ? QRectF() : area.front();
    selectSectionModel_ = model;
    // The list may have grown, and a new note needs its badge.
    rebuildNoteButtons();
    update();
}

// Returns the two base corners and the tip of the arrow head. The base is centred on the end point
// and the tip lies beyond it. From (0, 0) to (90, 0) the side is min(20, 30) = 20, giving (90,
// 10), (90, -10) and (110, 0). A line of length 30 gets a side of 10, so short arrows keep a small
// head.
std::vector<QPointF> MuTextSelectView::pointsFromStartPoint(QPointF start, QPointF end) {
    const QPointF d = end - start;
    const double length = std::hypot(d.x(), d.y());
    // Without a length there is no direction to divide out. The negated test also catches a length
    // that is not a number.
    if (!(length > 0) || !std::isfinite(length))
        return {};
    const double side = std::min(20.0, length / 3);
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    return {end + n * (side / 2), end - n * (side / 2), end + u * side};
}

// Angle in degrees between the arms from point2 to point1 and to point3. Absolute differences fold
// both arms into one quadrant, so the result lies between 0 and 90: with point2 at (0, 0), point1
// at (10, 0) and point3 at (10, 10) it is 45. Arms shorter than one unit in both directions, or
// almost parallel after folding, give 0.
double MuTextSelectView::anglesWithPoint1(QPointF point1, QPointF point2, QPointF point3) {
    const double ax = std::abs(point1.x() - point2.x()), ay = std::abs(point1.y() - point2.y());
    const double bx = std::abs(point3.x() - point2.x()), by = std::abs(point3.y() - point2.y());
    if ((ax < 1 && ay < 1) || (bx < 1 && by < 1))
        return 0;
    const double a = std::atan2(ay, ax), b = std::atan2(by, bx);
    if (std::abs(std::tan(a) - std::tan(b)) <= 1e-6)
        return 0;
    return std::abs(a - b) * 180 / M_PI;
}

// The tag is the badge's index in noteButtons_, given by rebuildNoteButtons; one outside the
// present list is ignored.
void MuTextSelectView::notepostilClick(StrokeButton* button) {
    if (!button || button->tag() < 0 || std::size_t(button->tag()) >= noteButtons_.size())
        return;
    // The controller may hand in new records at once, which replaces the
    // list this entry is in.
    const SectionModel note = noteButtons_[std::size_t(button->tag())].sectionModel();
    if (delegate_ && note)
        delegate_->postilClickModel(note, nullptr);
}

// Replaces all badges with one for each note record that has a rectangle. It has to run after
// every change of postilRects_ or of the widget's size, because badge frames are in view units and
// tags are positions in the list.
void MuTextSelectView::rebuildNoteButtons() {
    // A badge may be the sender of the click that replaced the records, so
    // old ones go once control is back in the event loop.
    for (NoteButtonModel& entry : noteButtons_) {
        if (StrokeButton* old = entry.strokeButton()) {
            old->hide();
            old->deleteLater();
        }
    }
    noteButtons_.clear();
    const FitScale s = scale();
    const QImage image = widgets::imageNamed(QStringLiteral("notepostil.png"));
    for (const SectionModel& record : postilRects_) {
        if (!record || record->sectionName() != "notepostil")
            continue;
        const std::vector<QRectF> rects = rectsOf(record, "rect");
        if (rects.empty())
            continue;
        const QRectF& first = rects.front();
        // A badge is 20 page units square, starts 10 to the left of the note's first rectangle and
        // sits on its top edge. For a rectangle at (100, 200) and a scale of 1.5 the frame is
        // (135, 270, 30, 30).
        const QRectF frame((first.x() - 10) * s.x, (first.y() - 20) * s.y, 20 * s.x, 20 * s.y);
        StrokeButton* button = StrokeButton::buttonWithFrame(frame.toRect(), image, image, this,
                                                             [this](StrokeButton* b) { notepostilClick(b); });
        button->setCornerRadius(0);
        // The size before the push below is the index this entry will have; notepostilClick relies
        // on that.
        button->setTag(int(noteButtons_.size()));
        // Qt keeps a child hidden if it is added to a parent already on screen, until it is shown
        // explicitly.
        button->show();
        NoteButtonModel entry;
        entry.setSectionModel(record);
        entry.setStrokeButton(button);
        noteButtons_.push_back(std::move(entry));
    }
}

// Badges are child widgets placed in view units, so they must be laid out again. The painted
// records need no such step, as paintEvent scales them.
void MuTextSelectView::resizeEvent(QResizeEvent*) {
    rebuildNoteButtons();
}

void MuTextSelectView::paintEvent(QPaintEvent*) {
    const FitScale s = scale();
    // Without a usable scale nothing can be placed, and a scale that is not a number is refused
    // too.
    if (!(s.x > 0) || !(s.y > 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on everything is in page units, pen widths included: a width of 2 at a scale of
    // 1.5 covers 3 units of the view. The order below puts the selection at the bottom and the
    // stored records on top.
    painter.scale(s.x, s.y);
    for (const QRectF& line : selectionRects())
        painter.fillRect(line, color_);
    drawShapesInProgress(painter);
    drawUnderLineSections(painter, postilRects_);
}

// Previews the unfinished gesture in the tool's current style. Equal ends mean that a shape is not
// being drawn, which is the state finishDrawingTool leaves behind.
void MuTextSelectView::drawShapesInProgress(QPainter& painter) const {
    const PostilTypeModel& tool = PostilTypeModel::shareInstance();
    const QColor shape = colorOf(tool.shapeLineColorStr(), number(tool.shapeLineOpacityStr()));
    const QPen shapePen = strokePen(shape, number(tool.shapeLineWidthStr()));
    if (rectStart_ != rectEnd_) {
        QPainterPath path;
        path.addRect(spanned(rectStart_, rectEnd_));
        painter.strokePath(path, shapePen);
    }
    if (circleStart_ != circleEnd_) {
        QPainterPath path;
        path.addEllipse(spanned(circleStart_, circleEnd_));
        painter.strokePath(path, shapePen);
    }
    if (straightLineStart_ != straightLineEnd_)
        strokePolyline(painter, {straightLineStart_, straightLineEnd_}, shapePen);
    if (arrowLineStart_ != arrowLineEnd_) {
        strokePolyline(painter, {arrowLineStart_, arrowLineEnd_}, shapePen);
        fillArrowHead(painter, arrowLineStart_, arrowLineEnd_, shape);
    }
    // The path exists from the first drag event until the release. The pen has its own colour and
    // width and is previewed without transparency.
    if (penPath_) {
        const QColor pen = colorOf(tool.strokesColorStr(), 1.0);
        painter.strokePath(*penPath_, strokePen(pen, number(tool.strokesWidthStr())));
    }
}

// Paints the records in list order, in page units. The kind picks one of two ways: the text kinds
// and notes collect a path that is filled, the shapes and lines are stroked with a pen.
void MuTextSelectView::drawUnderLineSections(QPainter& painter, const SectionModels& sections) const {
    for (const SectionModel& record : sections) {
        if (!record)
            continue;
        const std::string& kind = record->sectionName();
        std::string colorText = record->value("color");
        // A colour stored in the record wins; the defaults apply to notes, lines, strokes and
        // arrows.
        if (colorText.empty()) {
            if (kind == "notepostil")
                colorText = "#98F5FF";
            else if (kind == "straightLinePostil" || kind == "penpostil" || kind == "arrowLinePostil")
                colorText = "#ff6565";
        }
        const QColor color = colorOf(colorText, number(record->value("opacity")));
        const double width = number(record->value("width"));

        // The text kinds and notes fill one path per record. Winding fill:
        // the rectangles of neighbouring lines overlap, and even-odd would
        // leave the overlap unpainted.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        bool filled = true;
        if (kind == "underline") {
            // A strip one unit high inside the bottom edge: a rectangle at y 100 with height 14 is
            // underlined from 113 to 114.
            for (const QRectF& r : rectsOf(record, "rect"))
                path.addRect(r.x(), r.y() + r.height() - 1, r.width(), 1);
        } else if (kind == "highlight" || kind == "notepostil") {
            // One unit is added above and below, so y 100 with height 14 is filled from 99 to 115.
            for (const QRectF& r : rectsOf(record, "rect"))
                path.addRect(r.x(), r.y() - 1, r.width(), r.height() + 2);
        } else if (kind == "strikeout") {
            // The strip starts at half height, at 107 in the same example.
            for (const QRectF& r : rectsOf(record, "rect"))
                path.addRect(r.x(), r.y() + r.height() / 2, r.width(), 1);
        } else if (kind == "squiggly") {
            // The wave swings one unit either side of its base line and takes a point per unit of
            // width: 101 points for a width of 100. Closing the path returns along the base, so
            // the area between wave and base is filled.
            for (const QRectF& r : rectsOf(record, "rect")) {
                const double base = r.y() + r.height() - 1;
                path.moveTo(r.x(), base);
                for (int k = 0; k <= r.width() && k <= kMaxWaveSteps; ++k)
                    path.lineTo(r.x() + k, base + std::sin(1.5 * k));
                path.closeSubpath();
            }
        } else {
            filled = false;
        }
        if (filled) {
            painter.fillPath(path, color);
            continue;
        }

        const QPen pen = strokePen(color, width);
        // These shapes use the first rectangle only; further ones in the record are ignored.
        if (kind == "rectpostil" || kind == "circlepostil") {
            const std::vector<QRectF> rects = rectsOf(record, "rect");
            if (rects.empty())
                continue;
            QPainterPath shape;
            if (kind == "rectpostil")
                shape.addRect(rects.front());
            else
                shape.addEllipse(rects.front());
            painter.strokePath(shape, pen);
        } else if (kind == "straightLinePostil" || kind == "penpostil") {
            strokePolyline(painter, pointsOf(record), pen);
        } else if (kind == "arrowLinePostil") {
            const std::vector<QPointF> points = pointsOf(record);
            // The head needs one start and one end, so a record with any other number of points is
            // skipped.
            if (points.size() != 2)
                continue;
            // The record's opacity is not applied to arrows: shaft and head are both drawn with
            // full alpha.
            const QColor opaque = colorOf(colorText, 1.0);
            strokePolyline(painter, points, strokePen(opaque, width));
            fillArrowHead(painter, points[0], points[1], opaque);
        }
        // Any other kind draws nothing.
    }
}

}  // namespace pages
