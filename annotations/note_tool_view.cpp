/*
 * Builds a row of exclusive toggles and turns clicks into named reports. A button's callback runs
 * its own action, which hands report the fixed name; report clears the other buttons and then
 * calls buttonClickBlock. The same names lead back to the buttons through buttonNamed, for callers
 * that change the selection without a report. The selection is kept in the buttons alone, so the
 * strip has no second copy to keep in step.
 */
#include "annotations/note_tool_view.h"

#include "annotations/klv_note_tool_button.h"

#include <QPainter>

namespace annotations {

NoteToolView::NoteToolView(QWidget* parent) : QWidget(parent) {
    struct Column {
        KLVNoteToolButton** field;
        const char* title;
        const char* image;
        void (NoteToolView::*action)(KLVNoteToolButton*);
    };
    const Column columns[] = {
        {&highlightButton_, "高亮", "highlight_tool", &NoteToolView::highlightButtonClick},
        {&underlineButton_, "下划线", "underline_tool", &NoteToolView::underlineButtonClick},
        {&deletelineButton_, "删除线", "deleteline_tool", &NoteToolView::deletelineButtonClick},
        {&wavylineButton_, "波浪线", "wavyline_tool", &NoteToolView::wavylineButtonClick},
        {&penButton_, "画笔", "pen_tool", &NoteToolView::penButtonClick},
        {&shapeButton_, "形状", "shape_tool", &NoteToolView::shapeButtonClick},
        {&noteButton_, "笔记", "note_tool", &NoteToolView::noteButtonClick},
    };
    int x = 0;
    for (const Column& c : columns) {
        const QString stem = QString::fromLatin1(c.image);
        const QString select = stem + QStringLiteral("_select.png");
        // Copied out of the table because the callback outlives this constructor, while the table
        // does not.
        const auto action = c.action;
        *c.field = KLVNoteToolButton::buttonWithFrame(
            QRect(x, 0, 100, 40), QString::fromUtf8(c.title), stem + QStringLiteral("_normal.png"), select, select,
            select, [this, action](KLVNoteToolButton* sender) { (this->*action)(sender); }, this);
        x += 100;
    }
    // The button members have no initial value, so the table must cover each one before
    // buttonNamed or these loops read them.
    for (const Column& c : columns)
        buttons_.append(*c.field);
}

// Reads the sender's state but never flips it. With highlight on, a click that turns the pen on
// clears highlight and reports (true, "penButton"); a second click reports (false, "penButton"). A
// null sender clears all buttons and reports false.
void NoteToolView::report(KLVNoteToolButton* sender, const QString& name) {
    changeStateOfSelectButton(sender);
    if (buttonClickBlock)
        buttonClickBlock(sender && sender->selected(), name);
}

void NoteToolView::highlightButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("highlightButton"));
}
void NoteToolView::underlineButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("underlineButton"));
}
void NoteToolView::deletelineButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("deletelineButton"));
}
void NoteToolView::wavylineButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("wavylineButton"));
}
void NoteToolView::penButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("penButton"));
}
void NoteToolView::shapeButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("shapeButton"));
}
void NoteToolView::noteButtonClick(KLVNoteToolButton* sender) {
    report(sender, QStringLiteral("noteButton"));
}

KLVNoteToolButton* NoteToolView::buttonNamed(const QString& name) const {
    const std::pair<const char*, KLVNoteToolButton*> named[] = {
        {"highlightButton", highlightButton_}, {"underlineButton", underlineButton_},
        {"deletelineButton", deletelineButton_}, {"wavylineButton", wavylineButton_},
        {"penButton", penButton_},             {"shapeButton", shapeButton_},
        {"noteButton", noteButton_},
    };
    for (const auto& [key, button] : named)
        if (name == QLatin1String(key))
            return button;
    return nullptr;
}

void NoteToolView::selectButtonType(const QString& name) {
    KLVNoteToolButton* button = buttonNamed(name);
    // Returns before anything is cleared, so an unknown name keeps the present selection.
    if (!button)
        return;
    changeStateOfSelectButton(button);
    button->setSelected(true);
}

void NoteToolView::changeStateOfSelectButtonType(const QString& name) {
    if (KLVNoteToolButton* button = buttonNamed(name))
        changeStateOfSelectButton(button);
}

// A null button matches none in the list, so all go off.
void NoteToolView::changeStateOfSelectButton(KLVNoteToolButton* button) {
    for (KLVNoteToolButton* b : buttons_)
        if (b != button)
            b->setSelected(false);
}

void NoteToolView::cancelAllSelectButton() {
    for (KLVNoteToolButton* b : buttons_)
        b->setSelected(false);
}

void NoteToolView::paintEvent(QPaintEvent*) {
    // The temporary painter ends with this statement, which finishes the painting before the event
    // handler returns.
    QPainter(this).fillRect(rect(), QColor(0xE7, 0xE7, 0xE7));
}

}  // namespace annotations
