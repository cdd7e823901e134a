/*
 * Carries the requests of the annotation operations to the widgets of one document view. Mode
 * changes go to the controller's delegate, strip and palette requests to the NoteToolController,
 * and a note opens a MuNoteView laid over the controller's view. Controller, tools and editor are
 * held through QPointer, so a request that comes after its target is gone does nothing. The
 * editor's answers travel back through the two callbacks handed in with the note's text.
 */
#include "annotations/document_postil_host.h"

#include "annotations/mu_note_view.h"
#include "annotations/note_palettes.h"
#include "annotations/note_tool_controller.h"
#include "annotations/note_tool_view.h"
#include "docview/mu_document_controller.h"
#include "widgets/simple_views.h"

#include <QTextEdit>

namespace annotations {

DocumentPostilHost::DocumentPostilHost(docview::MuDocumentController& controller, NoteToolController* tools)
    : controller_(&controller), tools_(tools) {}

namespace {

using Message = void (docview::MuToolViewDegate::*)();

Message entryMessage(PostilToolHost::Mode mode) {
    using D = docview::MuToolViewDegate;
    // The table is indexed by the numeric value of Mode, so its order has to follow the enum's. A
    // mode added there needs an entry here and in exitMessage, or the index runs past the end.
    const Message messages[] = {&D::entryWritingModel, &D::entryRectangularModel, &D::entryCircleModel,
                                &D::entryStraightLineModel, &D::entryArrowLineModel};
    return messages[static_cast<int>(mode)];
}

Message exitMessage(PostilToolHost::Mode mode) {
    using D = docview::MuToolViewDegate;
    const Message messages[] = {&D::exitWritingModel, &D::exitRectangularModel, &D::exitCircleModel,
                                &D::exitStraightLineModel, &D::exitArrowLineModel};
    return messages[static_cast<int>(mode)];
}

}  // namespace

void DocumentPostilHost::entryModel(Mode mode) {
    // The delegate is read at each call: the main window sets it after the
    // view is built.
    if (controller_ && controller_->delegate())
        (controller_->delegate()->*entryMessage(mode))();
}

void DocumentPostilHost::exitModel(Mode mode) {
    if (controller_ && controller_->delegate())
        (controller_->delegate()->*exitMessage(mode))();
}

void DocumentPostilHost::selectShapeButtonType(const std::string& kind) {
    if (tools_)
        tools_->noteShapeView()->selectButtonType(QString::fromStdString(kind));
}

void DocumentPostilHost::selectToolButtonType(const std::string& name) {
    if (tools_)
        tools_->noteToolView()->selectButtonType(QString::fromStdString(name));
}

void DocumentPostilHost::changeStateOfSelectButtonType(const std::string& name) {
    if (tools_)
        tools_->noteToolView()->changeStateOfSelectButtonType(QString::fromStdString(name));
}

void DocumentPostilHost::cancelAllSelectButton() {
    if (tools_)
        tools_->noteToolView()->cancelAllSelectButton();
}

void DocumentPostilHost::clickNoteToolButttonSelected(bool selected, const std::string& name) {
    if (tools_)
        tools_->clickNoteToolButttonSelected(selected, QString::fromStdString(name));
}

// Gives null once the tools are gone, which showPalette and hidePalette take as nothing to do.
QWidget* DocumentPostilHost::palette(Palette palette) const {
    if (!tools_)
        return nullptr;
    switch (palette) {
    case Palette::Color:
        return tools_->noteColorView();
    case Palette::Stroke:
        return tools_->noteStrokeView();
    case Palette::Shape:
        return tools_->noteShapeView();
    }
    return nullptr;
}

void DocumentPostilHost::showNoteToolView() {
    // isHidden() reads the widget's own state, whereas isVisible() is also false while a parent is
    // hidden.
    if (tools_ && tools_->noteToolView()->isHidden())
        tools_->noteToolView()->show();
}

void DocumentPostilHost::showPalette(Palette which) {
    // Raised only when it was hidden: a palette that is already open keeps its place in the
    // stacking order.
    if (QWidget* view = palette(which); view && view->isHidden()) {
        view->show();
        view->raise();
    }
}

void DocumentPostilHost::hidePalette(Palette which) {
    if (QWidget* view = palette(which); view && !view->isHidden())
        view->hide();
}

void DocumentPostilHost::resetCursorRects() {
    if (controller_)
        controller_->backView()->resetCursorRects();
}

void DocumentPostilHost::showNoteViewWithPostiltext(const std::string& text, NoteColorBlock colorBlock,
                                                    NoteDoneBlock doneBlock) {
    if (!controller_)
        return;
    QWidget* view = controller_;
    const Rect card = noteCardFrame(view->width(), view->height());
    auto* editor = new MuNoteView(view->rect(), QRectF(card.x, card.y, card.width, card.height).toRect(), view);
    // An older editor does not depend on this member: its callbacks hold their own pointer to it,
    // so it can still close itself.
    noteView_ = editor;
    // OK and close come from the editor's own buttons: it is hidden at once
    // and deleted when the report has returned.
    QPointer<MuNoteView> self(editor);
    // The editor is hidden before doneBlock runs, so it no longer covers the page when the block
    // redraws it.
    editor->setEnterButtonClick([self, doneBlock](const QString& text, const QString& color) {
        if (!self)
            return;
        self->hide();
        self->deleteLater();
        if (doneBlock)
            doneBlock(text.toStdString(), color.toStdString());
    });
    // Closing reports nothing: an edited text is dropped, while a colour already passed to
    // colorBlock is not taken back.
    editor->setCancelButtonClick([self] {
        if (!self)
            return;
        self->detailView()->clearFocus();
        self->hide();
        self->deleteLater();
    });
    editor->setColorButtonsClick([colorBlock](const QString& color) {
        if (colorBlock)
            colorBlock(color.toStdString());
    });
    // Text crosses this class as UTF-8 in std::string: fromStdString and toStdString are a
    // matching pair, so a note's characters survive the round trip.
    editor->setDetailString(QString::fromStdString(text));
    editor->show();
    editor->raise();
    // Focus is given after show(), when the text field is there to take the keyboard.
    editor->detailView()->setFocus();
}

}  // namespace annotations
