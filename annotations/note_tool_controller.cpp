/*
 * Links the annotation strip, the three palettes and the process-wide tool in PostilTypeModel. A
 * strip click picks the palette to show and stores the tool; a later palette report reads that
 * stored tool to decide which style entries to write, so a tool must be set before a style can be
 * saved. Each widget is made by its getter on first use as a child of the view; setupUI then
 * makes, stacks and places all four and starts following the view's width.
 */
#include "annotations/note_tool_controller.h"

#include "annotations/label.h"
#include "annotations/model/postil_type_model.h"
#include "annotations/note_palettes.h"
#include "annotations/note_tool_view.h"
#include "widgets/simple_views.h"

#include <QEvent>
#include <QWidget>

namespace annotations {
namespace {

constexpr int kToolBarHeight = 40;
constexpr int kStripHeight = 40;
// The strip ends at 40 + 40 = 80, so a palette at y 85 leaves a gap of 5 under it.
constexpr QPoint kPaletteOrigin(10, 85);
constexpr int kPaletteWidth = 260;

std::string text(const QString& s) {
    return s.toStdString();
}

}  // namespace

NoteToolController::NoteToolController(QWidget* view) : QObject(view), view_(view) {}

void NoteToolController::setBackView(widgets::MuBackView* backView) {
    backView_ = backView;
}

NoteToolView* NoteToolController::noteToolView() {
    if (!noteToolView_) {
        noteToolView_ = new NoteToolView(view_);
        // Empty until placeStrip gives it an area, first in setupUI; a strip shown before that has
        // no size.
        noteToolView_->setGeometry(QRect());
        noteToolView_->hide();
        // The controller and the strip are both children of the view, and either may be destroyed
        // first. The guarded pointer turns a late report into nothing instead of a call on a dead
        // controller.
        QPointer<NoteToolController> self(this);
        noteToolView_->buttonClickBlock = [self](bool selected, const QString& name) {
            if (self)
                self->clickNoteToolButttonSelected(selected, name);
        };
    }
    return noteToolView_;
}

NoteColorView* NoteToolController::noteColorView() {
    if (!noteColorView_) {
        noteColorView_ = new NoteColorView(QRect(kPaletteOrigin, QSize(kPaletteWidth, 200)), view_);
        noteColorView_->hide();
        QPointer<NoteToolController> self(this);
        // This palette has no width row, so 1.0 only fills the parameter; the markup and note
        // tools store no width.
        noteColorView_->colorChangeBlock = [self](const QString& color, double opacity) {
            if (self)
                self->savePostilTypeModelWithColorStr(color, opacity, 1.0);
        };
    }
    return noteColorView_;
}

NoteStrokeView* NoteToolController::noteStrokeView() {
    if (!noteStrokeView_) {
        noteStrokeView_ = new NoteStrokeView(QRect(kPaletteOrigin, QSize(kPaletteWidth, 250)), view_);
        noteStrokeView_->hide();
        QPointer<NoteToolController> self(this);
        noteStrokeView_->strokeChangeBlock = [self](const QString& color, double opacity, double width) {
            if (self)
                self->savePostilTypeModelWithColorStr(color, opacity, width);
        };
    }
    return noteStrokeView_;
}

NoteShapeView* NoteToolController::noteShapeView() {
    if (!noteShapeView_) {
        noteShapeView_ = new NoteShapeView(QRect(kPaletteOrigin, QSize(kPaletteWidth, 280)), view_);
        noteShapeView_->hide();
        QPointer<NoteToolController> self(this);
        noteShapeView_->shapeChangeBlock = [self](const QString& color, double opacity, double width) {
            if (self)
                self->savePostilTypeModelWithColorStr(color, opacity, width);
        };
        noteShapeView_->modeTypeChangeBlock = [self](const QString& kind) {
            if (self)
                self->modeTypeChangeWithTypeString(kind);
        };
        // Gives the palette a chosen shape from the start. No report is sent, so enterMode does
        // not run here.
        noteShapeView_->selectButtonType(QStringLiteral("rectpostil"));
    }
    return noteShapeView_;
}

void NoteToolController::setupUI() {
    // The getters create whatever is missing, which is why the lines below can use the members
    // directly. Raising in array order leaves the strip lowest and the shape palette on top.
    QWidget* const views[] = {noteToolView(), noteColorView(), noteStrokeView(), noteShapeView()};
    for (QWidget* v : views) {
        v->raise();
        v->hide();
    }
    placeStrip();
    noteColorView_->setGeometry(QRect(kPaletteOrigin, QSize(kPaletteWidth, 200)));
    noteStrokeView_->setGeometry(QRect(kPaletteOrigin, QSize(kPaletteWidth, 250)));
    // Replaces the height of 280 given at creation. The rows were laid out then, from the width,
    // so they stay where they are.
    noteShapeView_->setGeometry(QRect(kPaletteOrigin, QSize(kPaletteWidth, 300)));
    view_->installEventFilter(this);
}

void NoteToolController::placeStrip() {
    noteToolView_->setGeometry(0, kToolBarHeight, view_->width(), kStripHeight);
}

// Only watches: the base class returns false, so the view still handles its own resize. The view
// already has its new width when the event arrives, so placeStrip reads the right value.
bool NoteToolController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize && noteToolView_)
        placeStrip();
    return QObject::eventFilter(watched, event);
}

void NoteToolController::clickNoteToolButttonSelected(bool selected, const QString& buttonType) {
    NoteToolView* strip = noteToolView();
    NoteColorView* color = noteColorView();
    NoteStrokeView* pen = noteStrokeView();
    NoteShapeView* shape = noteShapeView();
    // isHidden looks at the strip's own state. isVisible would also be false for a shown strip
    // whose view is not on screen.
    if (strip->isHidden())
        strip->show();
    PostilTypeModel& model = PostilTypeModel::shareInstance();
    if (selected) {
        // Shows the tool's palette unless it is shown already; the others
        // are hidden only when it is newly shown.
        QWidget* wanted = color;
        if (buttonType == QLatin1String("penButton"))
            wanted = pen;
        else if (buttonType == QLatin1String("shapeButton"))
            wanted = shape;
        if (wanted->isHidden()) {
            for (QWidget* palette : {static_cast<QWidget*>(color), static_cast<QWidget*>(pen),
                                     static_cast<QWidget*>(shape)})
                palette->setVisible(palette == wanted);
        }

        const std::pair<const char*, std::uint64_t> tools[] = {
            {"highlightButton", PostilTypeHighlight}, {"underlineButton", PostilTypeUnderline},
            {"deletelineButton", PostilTypeDeleteline}, {"wavylineButton", PostilTypeWavyline},
            {"penButton", PostilTypePen},             {"noteButton", PostilTypeNote},
        };
        const std::pair<const char*, std::uint64_t> shapes[] = {
            {"rectpostil", PostilTypeRect},
            {"circlepostil", PostilTypeCircle},
            {"straightLinePostil", PostilTypeStraightLine},
            {"arrowLinePostil", PostilTypeArrowLine},
        };
        std::uint64_t tool = PostilTypeNone;
        bool keep = false;
        if (buttonType == QLatin1String("shapeButton")) {
            // The tool depends on the shape palette: with "arrowLinePostil" chosen there, this
            // click stores PostilTypeArrowLine.
            tool = PostilTypeRect;
            const QString kind = shape->buttonType();
            for (const auto& [name, value] : shapes)
                if (kind == QLatin1String(name))
                    tool = value;
        } else if (buttonType == QLatin1String("importButtonButton") || buttonType == QLatin1String("exportButton") ||
                   buttonType == QLatin1String("saveNoteButton")) {
            // These names leave the stored tool as it was, whereas a name missing from the table
            // below stores PostilTypeNone.
            keep = true;
        } else {
            for (const auto& [name, value] : tools)
                if (buttonType == QLatin1String(name))
                    tool = value;
        }
        if (!keep)
            model.setPostilType(tool);
    } else {
        hidePalettes();
        model.setPostilType(PostilTypeNone);
    }
    // Comes after the tool is stored, in both branches, because the cursor follows the tool.
    resetCursorRects();
}

// Tests the tool's bits in a fixed order and the first match wins, so one call writes the style of
// one tool. The four shapes share a single style: a colour picked while drawing circles also
// applies to the next arrow.
void NoteToolController::savePostilTypeModelWithColorStr(const QString& color, double opacity, double lineWidth) {
    PostilTypeModel& model = PostilTypeModel::shareInstance();
    const std::uint64_t tool = model.postilType();
    if (tool == PostilTypeNone)
        return;
    const std::string c = text(color);
    const std::string o = text(fixedText(opacity, 2));
    const std::string w = text(fixedText(lineWidth, 1));
    if (tool & PostilTypePen) {
        model.setStrokesColorStr(c);
        model.setStrokesOpacityStr(o);
        model.setStrokesWidthStr(w);
    } else if (tool & (PostilTypeRect | PostilTypeCircle | PostilTypeStraightLine | PostilTypeArrowLine)) {
        model.setShapeLineColorStr(c);
        model.setShapeLineOpacityStr(o);
        model.setShapeLineWidthStr(w);
    } else if (tool & PostilTypeNote) {
        model.setNoteColorStr(c);
        model.setNoteOpacityStr(o);
    } else if (tool & PostilTypeUnderline) {
        model.setUnderlineColorStr(c);
        model.setUnderlineOpacityStr(o);
    } else if (tool & PostilTypeHighlight) {
        model.setHighlightColorStr(c);
        model.setHighlightOpacityStr(o);
    } else if (tool & PostilTypeWavyline) {
        model.setWavylineColorStr(c);
        model.setWavylineOpacityStr(o);
    } else if (tool & PostilTypeDeleteline) {
        model.setDeletelineColorStr(c);
        model.setDeletelineOpacityStr(o);
    }
}

// Only passes the mode on. The stored tool is not changed here, so without an enterMode hook a new
// shape leaves it alone. An unknown kind counts as the rectangle.
void NoteToolController::modeTypeChangeWithTypeString(const QString& kind) {
    Mode mode = Mode::Rectangular;
    if (kind == QLatin1String("circlepostil"))
        mode = Mode::Circle;
    else if (kind == QLatin1String("straightLinePostil"))
        mode = Mode::StraightLine;
    else if (kind == QLatin1String("arrowLinePostil"))
        mode = Mode::ArrowLine;
    entryModel(mode);
}

void NoteToolController::noteWithToolView(bool noteButtonSelected) {
    NoteToolView* strip = noteToolView();
    if (noteButtonSelected) {
        strip->show();
        return;
    }
    strip->hide();
    hidePalettes();
    // Clears the toggles without a click report, so the tool and the cursor have to be reset here
    // as well.
    strip->cancelAllSelectButton();
    PostilTypeModel::shareInstance().setPostilType(PostilTypeNone);
    resetCursorRects();
}

void NoteToolController::hidePalettes() {
    // The getters make a palette that does not exist yet, so no null check is needed.
    noteColorView()->hide();
    noteShapeView()->hide();
    noteStrokeView()->hide();
}

void NoteToolController::resetCursorRects() {
    if (backView_)
        backView_->resetCursorRects();
}

void NoteToolController::entryModel(Mode mode) {
    if (enterMode)
        enterMode(mode);
}

void NoteToolController::exitModel(Mode mode) {
    if (exitMode)
        exitMode(mode);
}

void NoteToolController::selectShapeButtonType(const std::string& kind) {
    noteShapeView()->selectButtonType(QString::fromStdString(kind));
}

void NoteToolController::selectToolButtonType(const std::string& name) {
    noteToolView()->selectButtonType(QString::fromStdString(name));
}

void NoteToolController::changeStateOfSelectButtonType(const std::string& name) {
    noteToolView()->changeStateOfSelectButtonType(QString::fromStdString(name));
}

void NoteToolController::cancelAllSelectButton() {
    noteToolView()->cancelAllSelectButton();
}

void NoteToolController::clickNoteToolButttonSelected(bool selected, const std::string& name) {
    // The conversion to QString picks the other overload; passing the std::string on would call
    // this one again without end.
    clickNoteToolButttonSelected(selected, QString::fromStdString(name));
}

void NoteToolController::showNoteToolView() {
    if (noteToolView()->isHidden())
        noteToolView_->show();
}

QWidget* NoteToolController::palette(Palette which) {
    switch (which) {
    case Palette::Stroke:
        return noteStrokeView();
    case Palette::Shape:
        return noteShapeView();
    case Palette::Color:
        break;
    }
    // Returning after the switch gives a widget on every path, so showPalette and hidePalette need
    // no null check.
    return noteColorView();
}

// Leaves the other palettes as they are, unlike a strip click, which hides them when it brings up
// a new one.
void NoteToolController::showPalette(Palette which) {
    if (QWidget* p = palette(which); p->isHidden())
        p->show();
}

void NoteToolController::hidePalette(Palette which) {
    if (QWidget* p = palette(which); !p->isHidden())
        p->hide();
}

}  // namespace annotations
