#pragma once
// The floating palettes of the annotation tools: the colour palette
// (highlight, underline, strikeout, wavy line, note), the pen palette and
// the shape palette. All three share a title, a close button, a grid of
// twelve round swatches (eleven preset colours; the last opens the shared
// colour panel and afterwards holds the colour picked there) and an opacity
// row; the pen and shape palettes add a line-width row, the shape palette a
// row of four shapes. A palette keeps only its current values and reports
// every change the user makes at once through its block; it reports nothing
// when it is made. Its layout is computed once, from its width at creation.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QSlider;

namespace widgets {
class KLVButton;
class KLVToolButton;
}  // namespace widgets

namespace annotations {

class TailLabel;

// The preset colour list; entry 11 belongs to the colour-panel swatch.
QStringList presetColorList();

// One round swatch: a disc inset by 2 in `normalColor`, a 1-pixel ring of
// the same colour at the edge while `selected`, and `paletteImage` over the
// disc when there is one.
class KLVColorButton : public QAbstractButton {
    Q_OBJECT
public:
    static KLVColorButton* buttonWithFrame(const QRect& frame, const QColor& normalColor, QWidget* parent);

    explicit KLVColorButton(QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    QColor normalColor() const { return normalColor_; }
    void setNormalColor(const QColor& color);
    QImage paletteImage() const { return paletteImage_; }
    void setPaletteImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
    QColor normalColor_;
    QImage paletteImage_;
};

// What the three palettes share.
class ColorPaletteView : public QWidget {
    Q_OBJECT
public:
    TailLabel* titleLB() const { return titleLB_; }
    widgets::KLVButton* cancelButton() const { return cancelButton_; }
    // This palette's own copy of the preset colour list.
    const QStringList& colorHexStrings() const { return colorHexStrings_; }
    const QList<KLVColorButton*>& colorButtons() const { return colorButtons_; }
    TailLabel* opacityTitleLB() const { return opacityTitleLB_; }
    QSlider* opacitySlider() const { return opacitySlider_; }
    TailLabel* opacityValueLB() const { return opacityValueLB_; }

    // "#RRGGBB", upper case.
    const QString& colorStr() const { return colorStr_; }
    // 0 … 1.
    double opacityValue() const { return opacityValue_; }

    // Hides the palette; nothing is reported or reset.
    void cancelButtonClick();
    // Selects the swatch and reports; the last swatch opens the colour
    // panel and keeps the colour. A sender that is no swatch of this
    // palette deselects all and makes the first entry current.
    void colorButtonsClick(QAbstractButton* sender);
    void opacitySliderAction();
    // A colour picked in the colour panel: it replaces the last entry and
    // fills the last swatch (alpha ignored).
    void changeColor(const QColor& color);
    // Brings up the colour panel shared by all palettes, reporting to this
    // palette until another one opens it. Its colour is left as it is.
    void openColorPanel();

protected:
    ColorPaletteView(const QRect& frame, QWidget* parent);
    // The palette's style report with its current values.
    virtual void reportStyle() = 0;

    // Layout steps, in the palette's coordinates.
    void buildTitleAndClose();
    void buildSwatches(int firstRowY, int secondRowY);
    // The opacity title with its top at `titleY`, then slider and value.
    void buildOpacityRow(double titleY);
    // Bottom edge of the title and of the opacity slider.
    double titleBottom() const;
    double opacitySliderBottom() const;

    void paintEvent(QPaintEvent* event) override;

private:
    TailLabel* titleLB_ = nullptr;
    widgets::KLVButton* cancelButton_ = nullptr;
    QStringList colorHexStrings_;
    QList<KLVColorButton*> colorButtons_;
    TailLabel* opacityTitleLB_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    TailLabel* opacityValueLB_ = nullptr;
    QString colorStr_;
    double opacityValue_ = 0.5;
};

// The colour palette of the text markups and the note.
class NoteColorView : public ColorPaletteView {
    Q_OBJECT
public:
    using ColorChangeBlock = std::function<void(const QString& color, double opacity)>;

    explicit NoteColorView(const QRect& frame = QRect(10, 85, 260, 200), QWidget* parent = nullptr);

    ColorChangeBlock colorChangeBlock;

protected:
    void reportStyle() override;
};

// A palette with a line-width row (1 to 5 points) under the opacity row.
class LineWidthPaletteView : public ColorPaletteView {
    Q_OBJECT
public:
    TailLabel* lineWidthTitleLB() const { return lineWidthTitleLB_; }
    // In hundredths of a point, 100 … 500.
    QSlider* lineWidthSlider() const { return lineWidthSlider_; }
    TailLabel* lineWidthValueLB() const { return lineWidthValueLB_; }
    double lineWidthValue() const { return lineWidthValue_; }

    // The width as the slider gives it, fractions included, shown "%.1f pt".
    void lineWidthSliderAction();

protected:
    using ColorPaletteView::ColorPaletteView;
    void buildLineWidthRow();

private:
    TailLabel* lineWidthTitleLB_ = nullptr;
    QSlider* lineWidthSlider_ = nullptr;
    TailLabel* lineWidthValueLB_ = nullptr;
    double lineWidthValue_ = 1.0;
};

// The pen palette.
class NoteStrokeView : public LineWidthPaletteView {
    Q_OBJECT
public:
    using StrokeChangeBlock = std::function<void(const QString& color, double opacity, double lineWidth)>;

    explicit NoteStrokeView(const QRect& frame = QRect(10, 85, 260, 250), QWidget* parent = nullptr);

    StrokeChangeBlock strokeChangeBlock;

protected:
    void reportStyle() override;
};

// The shape palette: which shape the shape tool draws, and its style.
class NoteShapeView : public LineWidthPaletteView {
    Q_OBJECT
public:
    using ShapeChangeBlock = std::function<void(const QString& color, double opacity, double lineWidth)>;
    using ModeTypeChangeBlock = std::function<void(const QString& kind)>;

    explicit NoteShapeView(const QRect& frame = QRect(10, 85, 260, 280), QWidget* parent = nullptr);

    ShapeChangeBlock shapeChangeBlock;
    ModeTypeChangeBlock modeTypeChangeBlock;

    // Rectangle, circle, straight line, arrow.
    const QList<widgets::KLVToolButton*>& toolButtons() const { return toolButtons_; }

    // Chooses the shape and reports its kind ("rectpostil" for a sender
    // that is not one of the shapes), also when it was chosen already.
    void toolButtonsClick(QAbstractButton* sender);
    // Shows the kind as chosen, without a report; an unknown kind chooses
    // the rectangle.
    void selectButtonType(const QString& kind);
    // The chosen kind; "rectpostil" when none is chosen.
    QString buttonType() const;

protected:
    void reportStyle() override;

private:
    QList<widgets::KLVToolButton*> toolButtons_;
};

}  // namespace annotations
