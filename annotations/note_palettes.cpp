/*
 * Builds the palettes that choose colour, opacity and, in two of them, line width. The shared base
 * holds the current style; each swatch or slider handler updates it and then calls reportStyle,
 * which each palette overrides to hand the values to its own block. The last swatch opens one
 * colour dialog shared by all palettes, whose picks return through changeColor. The constructors
 * must call the builders from top to bottom, because lower rows are placed from the measured
 * geometry of the title or the opacity slider.
 */
#include "annotations/note_palettes.h"

#include "annotations/label.h"
#include "widgets/hex_color.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"
#include "widgets/klv_tool_button.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QSlider>

namespace annotations {
namespace {

constexpr int kTextPixels = 13;
const QColor kLabelColor(0x99, 0x99, 0x99);

TailLabel* paletteLabel(const QString& text, QWidget* parent) {
    return new TailLabel(text, kTextPixels, kLabelColor, parent);
}

// A label at (x, y) as large as its text plus 20 in width.
TailLabel* placedLabel(const QString& text, double x, double y, QWidget* parent) {
    TailLabel* label = paletteLabel(text, parent);
    const QSizeF size = textSize(text, kTextPixels);
    // toAlignedRect rounds outwards, so fractional text sizes are not cut off.
    label->setGeometry(QRectF(x, y, size.width() + 20, size.height()).toAlignedRect());
    return label;
}

// Plain pointers: the parent widget owns all three, and the caller stores them in its members.
struct SliderRow {
    TailLabel* title;
    QSlider* slider;
    TailLabel* value;
};

// A title at (20, titleY) over a slider from 20 to the value text at the
// right edge, which leaves room for `widest`.
SliderRow sliderRow(const QString& title, double titleY, const QString& widest, const QString& start, int minimum,
                    int maximum, int value, QWidget* parent) {
    // The parent must already have its final width, since nothing here is laid out again. With a
    // width of 280 and a widest text of 40, the slider covers 20 to 210 and the value 220 to 270,
    // leaving 10 to the right edge.
    SliderRow row;
    row.title = placedLabel(title, 20, titleY, parent);
    const double b = row.title->geometry().bottom() + 1;
    const double w = parent->width();
    const double p = textSize(widest, kTextPixels).width();
    row.slider = new QSlider(Qt::Horizontal, parent);
    row.slider->setGeometry(QRectF(20, b + 5, w - p - 50, 20).toRect());
    row.slider->setRange(minimum, maximum);
    // Before any connection, so the start value is never reported.
    row.slider->setValue(value);
    // Tracking makes valueChanged fire during a drag, so the style is reported live and not just
    // on release.
    row.slider->setTracking(true);
    row.value = paletteLabel(start, parent);
    row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.value->setGeometry(QRectF(w - p - 20, b + 5, p + 10, 20).toAlignedRect());
    return row;
}

// The colour panel of every palette. Process-wide like the platform's own
// panel; it reports to the palette that opened it last, through a
// connection whose context is that palette, so a palette that is gone (its
// tab closed) is never called.
struct SharedColorPanel {
    // Becomes null if the dialog is deleted, and sharedColorPanel then makes a new one.
    QPointer<QColorDialog> dialog;
    // Kept so that the next palette to open the panel can cut the link to the previous one.
    QMetaObject::Connection connection;
    // Closes the panel when the palette it reports to goes.
    QMetaObject::Connection closing;
};

SharedColorPanel& sharedColorPanel() {
    static SharedColorPanel panel;
    if (!panel.dialog) {
        panel.dialog = new QColorDialog;
        // Without buttons there is no accept step: each change of the current colour counts as a
        // pick.
        panel.dialog->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
        panel.dialog->setWindowTitle(QStringLiteral("颜色"));
    }
    return panel;
}

// The order is that of the tool buttons in NoteShapeView. A button's position is used as an index
// here, so both lists must change together.
const char* const kShapeKinds[] = {"rectpostil", "circlepostil", "straightLinePostil", "arrowLinePostil"};

}  // namespace

// The last entry belongs to the swatch that opens the colour panel. Clicking that swatch does not
// apply the entry, and changeColor replaces it with the colour picked.
QStringList presetColorList() {
    return {QStringLiteral("#FC3333"), QStringLiteral("#FBF937"), QStringLiteral("#A9D92B"),
            QStringLiteral("#23CCFD"), QStringLiteral("#3366CC"), QStringLiteral("#BB8CE7"),
            QStringLiteral("#6F359E"), QStringLiteral("#90A5CF"), QStringLiteral("#55D588"),
            QStringLiteral("#FD9F40"), QStringLiteral("#DDBB5B"), QStringLiteral("#FFFFFF")};
}

// ---- KLVColorButton

KLVColorButton* KLVColorButton::buttonWithFrame(const QRect& frame, const QColor& normalColor, QWidget* parent) {
    auto* b = new KLVColorButton(parent);
    b->setGeometry(frame);
    b->normalColor_ = normalColor;
    return b;
}

KLVColorButton::KLVColorButton(QWidget* parent) : QAbstractButton(parent) {
    // A click on a swatch leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void KLVColorButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void KLVColorButton::setNormalColor(const QColor& color) {
    normalColor_ = color;
    update();
}

void KLVColorButton::setPaletteImage(const QImage& image) {
    paletteImage_ = image;
    update();
}

void KLVColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // In a 25x25 button the disc is 21 across. The ring of a selected swatch lies on the outer
    // pixel, which leaves a gap of one pixel between the two.
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(normalColor_);
    p.drawEllipse(disc);
    if (selected_) {
        // A 1-pixel line along the edge, inside the bounds.
        p.setPen(QPen(normalColor_, 1));
        // With the brush still set, this ellipse would fill the gap between disc and ring.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!paletteImage_.isNull())
        p.drawImage(disc, paletteImage_);
}

// ---- ColorPaletteView

ColorPaletteView::ColorPaletteView(const QRect& frame, QWidget* parent)
    : QWidget(parent), colorHexStrings_(presetColorList()) {
    // Comes first because the builders called by the derived constructors read width().
    setGeometry(frame);
    colorStr_ = colorHexStrings_.first();
    // Matches the slider's start at 50. That start is set before the slider is connected, so it
    // never reaches opacityValue_ by itself.
    opacityValue_ = 0.5;
}

void ColorPaletteView::buildTitleAndClose() {
    const double h = textSize(QStringLiteral("颜色管理"), kTextPixels).height();
    // Centres the title on y 20: a text 18 high starts at 11.
    titleLB_ = placedLabel(QStringLiteral("颜色管理"), 20, 20 - h / 2, this);
    const QString close = QStringLiteral("note_close.png");
    cancelButton_ = widgets::KLVButton::buttonWithFrame(QRect(width() - 35, 8, 25, 25), close, close, this);
    cancelButton_->setAction([this] { cancelButtonClick(); });
}

void ColorPaletteView::buildSwatches(int firstRowY, int secondRowY) {
    for (int i = 0; i < colorHexStrings_.size(); ++i) {
        const bool last = i == colorHexStrings_.size() - 1;
        // Six to a row, 40 apart: swatch 7 has column 1, so it lies at x 60 in the second row.
        const QRect frame(20 + 40 * (i % 6), i < 6 ? firstRowY : secondRowY, 25, 25);
        KLVColorButton* swatch = KLVColorButton::buttonWithFrame(
            frame, last ? QColor(Qt::transparent) : widgets::colorWithHexString(colorHexStrings_[i]), this);
        if (last)
            swatch->setPaletteImage(widgets::imageNamed(QStringLiteral("icon_palette.png")));
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { colorButtonsClick(swatch); });
        colorButtons_.append(swatch);
    }
}

double ColorPaletteView::titleBottom() const {
    // QRect::bottom() is top + height - 1; the 1 gives the first free pixel below. The opacity row
    // must not be asked for its place before the title exists.
    return titleLB_->geometry().bottom() + 1;
}

double ColorPaletteView::opacitySliderBottom() const {
    return opacitySlider_->geometry().bottom() + 1;
}

void ColorPaletteView::buildOpacityRow(double titleY) {
    const SliderRow row = sliderRow(QStringLiteral("不透明度"), titleY, QStringLiteral("100%"), QStringLiteral("50%"),
                                    0, 100, 50, this);
    opacityTitleLB_ = row.title;
    opacitySlider_ = row.slider;
    opacityValueLB_ = row.value;
    connect(opacitySlider_, &QSlider::valueChanged, this, [this] { opacitySliderAction(); });
}

void ColorPaletteView::cancelButtonClick() {
    // The palette is hidden and not deleted, so its style and swatches are still there when it is
    // shown again.
    hide();
}

// A preset swatch sets its colour, the last one opens the panel, and a sender that is not a swatch
// (position -1) gives the first colour. Opening the panel leaves colorStr_ alone; the new colour
// arrives later through changeColor.
void ColorPaletteView::colorButtonsClick(QAbstractButton* sender) {
    const int position = colorButtons_.indexOf(static_cast<KLVColorButton*>(sender));
    for (KLVColorButton* swatch : colorButtons_)
        swatch->setSelected(swatch == sender);
    const int panelSwatch = int(colorButtons_.size()) - 1;
    if (position >= 0 && position < panelSwatch)
        colorStr_ = colorHexStrings_[position];
    else if (position == panelSwatch)
        openColorPanel();
    else
        colorStr_ = colorHexStrings_.first();
    reportStyle();
}

// The slider counts whole percents: 35 shows "35%" and stores 0.35.
void ColorPaletteView::opacitySliderAction() {
    const int v = opacitySlider_->value();
    opacityValueLB_->setText(QString::number(v) + QLatin1Char('%'));
    opacityValue_ = v / 100.0;
    reportStyle();
}

void ColorPaletteView::changeColor(const QColor& color) {
    // The dialog's colour is brought to RGB and made opaque, because opacity is a separate value
    // set by the slider.
    QColor rgb = color.toRgb();
    rgb.setAlpha(255);
    colorStr_ = widgets::hexStringFromColor(rgb);
    // Replacing the last entry keeps the list as long as the row of swatches, so positions still
    // match.
    colorHexStrings_.removeLast();
    colorHexStrings_.append(colorStr_);
    KLVColorButton* last = colorButtons_.last();
    last->setNormalColor(widgets::colorWithHexString(colorHexStrings_.last()));
    // The palette image is drawn over the disc and would hide the picked colour.
    last->setPaletteImage(QImage());
    reportStyle();
}

void ColorPaletteView::openColorPanel() {
    SharedColorPanel& panel = sharedColorPanel();
    // Both old links are cut first, even when the same palette opens the panel again; otherwise
    // one pick would be reported twice or reach two palettes. Disconnecting an empty connection,
    // as on first use, does nothing.
    QObject::disconnect(panel.connection);
    QObject::disconnect(panel.closing);
    panel.connection = connect(panel.dialog, &QColorDialog::currentColorChanged, this,
                               [this](const QColor& color) { changeColor(color); });
    // Left open after its palette's document closed, the panel would take
    // picks that reach nobody.
    QColorDialog* dialog = panel.dialog;
    // The dialog is the context here, so this link ends with the dialog and the captured pointer
    // is not used after it.
    panel.closing = connect(this, &QObject::destroyed, dialog, [dialog] { dialog->hide(); });
    panel.dialog->show();
    panel.dialog->raise();
    panel.dialog->activateWindow();
}

void ColorPaletteView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

// ---- NoteColorView

NoteColorView::NoteColorView(const QRect& frame, QWidget* parent) : ColorPaletteView(frame, parent) {
    buildTitleAndClose();
    buildSwatches(50, 85);
    const double t = titleLB()->height();
    // Centres the opacity title on y 140, below the second swatch row, which ends at 110.
    buildOpacityRow(140 - t / 2);
}

void NoteColorView::reportStyle() {
    if (colorChangeBlock)
        colorChangeBlock(colorStr(), opacityValue());
}

// ---- LineWidthPaletteView

void LineWidthPaletteView::buildLineWidthRow() {
    // The slider holds hundredths of a point, since QSlider knows integers only: 100 to 500 stands
    // for 1.0 to 5.0. The row starts 5 below the opacity slider, so buildOpacityRow must have run.
    const SliderRow row = sliderRow(QStringLiteral("线条宽度"), opacitySliderBottom() + 5, QStringLiteral("1.0 pt"),
                                    QStringLiteral("1.0 pt"), 100, 500, 100, this);
    lineWidthTitleLB_ = row.title;
    lineWidthSlider_ = row.slider;
    lineWidthValueLB_ = row.value;
    connect(lineWidthSlider_, &QSlider::valueChanged, this, [this] { lineWidthSliderAction(); });
}

void LineWidthPaletteView::lineWidthSliderAction() {
    // A position of 237 gives 2.37; that value is stored and reported, while the label is given
    // one decimal.
    const double v = lineWidthSlider_->value() / 100.0;
    lineWidthValueLB_->setText(fixedText(v, 1) + QStringLiteral(" pt"));
    lineWidthValue_ = v;
    reportStyle();
}

// ---- NoteStrokeView

NoteStrokeView::NoteStrokeView(const QRect& frame, QWidget* parent) : LineWidthPaletteView(frame, parent) {
    buildTitleAndClose();
    buildSwatches(50, 85);
    // Placed from the title's bottom edge, so the row moves down with a taller title font.
    buildOpacityRow(titleBottom() + 120);
    buildLineWidthRow();
}

void NoteStrokeView::reportStyle() {
    if (strokeChangeBlock)
        strokeChangeBlock(colorStr(), opacityValue(), lineWidthValue());
}

// ---- NoteShapeView

NoteShapeView::NoteShapeView(const QRect& frame, QWidget* parent) : LineWidthPaletteView(frame, parent) {
    buildTitleAndClose();
    const struct {
        const char* text;
        const char* image;
    } shapes[] = {{"矩形", "shape_rectangular"}, {"圆形", "shape_circle"}, {"直线", "shape_straightline"},
                  {"箭头", "shape_arrow"}};
    // The buttons start at 20, 80, 140 and 200 and cover y 50 to 110, which is why the swatches of
    // this palette begin at 120.
    for (int i = 0; i < 4; ++i) {
        auto* button = new widgets::KLVToolButton(this);
        button->setGeometry(20 + 60 * i, 50, 40, 60);
        const QString stem = QString::fromLatin1(shapes[i].image);
        button->setNormalImage(widgets::imageNamed(stem + QStringLiteral("_normal.png")),
                               widgets::imageNamed(stem + QStringLiteral("_select.png")));
        button->setToolText(QString::fromUtf8(shapes[i].text));
        connect(button, &QAbstractButton::clicked, this, [this, button] { toolButtonsClick(button); });
        toolButtons_.append(button);
    }
    buildSwatches(120, 155);
    const double t = titleLB()->height();
    buildOpacityRow(210 - t / 2);
    buildLineWidthRow();
}

// Reports the kind alone; colour, opacity and width go through reportStyle. A sender that is not
// one of the buttons selects none of them and reports the first kind.
void NoteShapeView::toolButtonsClick(QAbstractButton* sender) {
    const int position = toolButtons_.indexOf(static_cast<widgets::KLVToolButton*>(sender));
    for (widgets::KLVToolButton* button : toolButtons_)
        button->setSelected(button == sender);
    const QString kind = QString::fromLatin1(position >= 0 ? kShapeKinds[position] : kShapeKinds[0]);
    if (modeTypeChangeBlock)
        modeTypeChangeBlock(kind);
}

// Sets the marks without calling modeTypeChangeBlock, so an owner can show a kind it already
// knows. An unknown kind marks the first button.
void NoteShapeView::selectButtonType(const QString& kind) {
    int position = 0;
    for (int i = 0; i < 4; ++i)
        if (kind == QLatin1String(kShapeKinds[i]))
            position = i;
    for (int i = 0; i < toolButtons_.size(); ++i)
        toolButtons_[i]->setSelected(i == position);
}

// The selection marks on the buttons are the only record of the kind. With none set, as just after
// construction if no button starts selected, the answer is "rectpostil".
QString NoteShapeView::buttonType() const {
    for (int i = 0; i < toolButtons_.size(); ++i)
        if (toolButtons_[i]->selected())
            return QString::fromLatin1(kShapeKinds[i]);
    return QString::fromLatin1(kShapeKinds[0]);
}

void NoteShapeView::reportStyle() {
    if (shapeChangeBlock)
        shapeChangeBlock(colorStr(), opacityValue(), lineWidthValue());
}

}  // namespace annotations
