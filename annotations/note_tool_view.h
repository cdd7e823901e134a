#pragma once
// NoteToolView: the annotation tool strip of a document view, a grey bar of
// seven toggles (highlight, underline, strikeout, wavy line, pen, shape,
// note) 100 wide each from the left; the rest of the strip is bare. At most
// one button is on: a click turns the others off and reports (on, name).

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace annotations {

class KLVNoteToolButton;

class NoteToolView : public QWidget {
    Q_OBJECT
public:
    // The report of a click: (the button's new `selected`, its tool button
    // name, "highlightButton" … "noteButton").
    using ButtonClickBlock = std::function<void(bool selected, const QString& name)>;

    explicit NoteToolView(QWidget* parent = nullptr);

    ButtonClickBlock buttonClickBlock;

    // Three names without buttons: kept so that their names select nothing.
    KLVNoteToolButton* importButton() const { return nullptr; }
    KLVNoteToolButton* exportButton() const { return nullptr; }
    KLVNoteToolButton* saveNoteButton() const { return nullptr; }
    KLVNoteToolButton* highlightButton() const { return highlightButton_; }
    KLVNoteToolButton* underlineButton() const { return underlineButton_; }
    KLVNoteToolButton* deletelineButton() const { return deletelineButton_; }
    KLVNoteToolButton* wavylineButton() const { return wavylineButton_; }
    KLVNoteToolButton* penButton() const { return penButton_; }
    KLVNoteToolButton* shapeButton() const { return shapeButton_; }
    KLVNoteToolButton* noteButton() const { return noteButton_; }
    // The seven buttons in strip order.
    const QList<KLVNoteToolButton*>& buttons() const { return buttons_; }

    // Button actions: the others off, then the report.
    void highlightButtonClick(KLVNoteToolButton* sender);
    void underlineButtonClick(KLVNoteToolButton* sender);
    void deletelineButtonClick(KLVNoteToolButton* sender);
    void wavylineButtonClick(KLVNoteToolButton* sender);
    void penButtonClick(KLVNoteToolButton* sender);
    void shapeButtonClick(KLVNoteToolButton* sender);
    void noteButtonClick(KLVNoteToolButton* sender);

    // The named button on and every other off; no report. Unknown names and
    // names without a button change nothing.
    void selectButtonType(const QString& name);
    // Every button but the named one off; the named one keeps its state.
    void changeStateOfSelectButtonType(const QString& name);
    // Every button but this one off.
    void changeStateOfSelectButton(KLVNoteToolButton* button);
    void cancelAllSelectButton();

    // The button of a tool button name, or null.
    KLVNoteToolButton* buttonNamed(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void report(KLVNoteToolButton* sender, const QString& name);

    KLVNoteToolButton* highlightButton_;
    KLVNoteToolButton* underlineButton_;
    KLVNoteToolButton* deletelineButton_;
    KLVNoteToolButton* wavylineButton_;
    KLVNoteToolButton* penButton_;
    KLVNoteToolButton* shapeButton_;
    KLVNoteToolButton* noteButton_;
    QList<KLVNoteToolButton*> buttons_;
};

}  // namespace annotations
