/*
 * Runs the colour, stroke and shape palettes through the same checks: layout, start values, swatch
 * clicks, the colour panel, the sliders, shape choice and closing. AnyPalette hides their
 * differences by making the right view and recording what its blocks report, so most tests loop
 * over the kinds and compare Report values. The colour panel is shared between palettes and is
 * found as a visible top-level QColorDialog, so a test that opens it has to close it again, or a
 * later check would find the old one. The last test paints a single swatch and reads its pixels.
 */
#include "annotations/label.h"
#include "annotations/note_palettes.h"
#include "ui_test_helpers.h"
#include "widgets/klv_button.h"
#include "widgets/klv_tool_button.h"

#include <QApplication>
#include <QColorDialog>
#include <QLocale>
#include <QSlider>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <vector>

using namespace annotations;
using ui_test::click;
using ui_test::near;
using ui_test::pump;

namespace {

// The defaulted comparison is exact for the doubles too: 37 on the slider must arrive as the very
// double that 0.37 denotes.
struct Report {
    QString color;
    double opacity;
    double width;
    bool operator==(const Report&) const = default;
};

// The three palettes behind one face: made with the frame their owner
// gives, every style report recorded (the colour palette's with width -1).
struct AnyPalette {
    enum Kind { Color, Stroke, Shape };
    Kind kind;
    std::unique_ptr<ColorPaletteView> view;
    std::vector<Report> reports;
    std::vector<QString> kinds;

    // The blocks capture this, so an AnyPalette must stay where it was constructed. Tests that
    // have to end one early hold it in a unique_ptr instead of moving it.
    explicit AnyPalette(Kind k) : kind(k) {
        if (k == Color) {
            auto* v = new NoteColorView(QRect(10, 85, 260, 200));
            v->colorChangeBlock = [this](const QString& c, double o) { reports.push_back({c, o, -1}); };
            view.reset(v);
        } else if (k == Stroke) {
            auto* v = new NoteStrokeView(QRect(10, 85, 260, 250));
            v->strokeChangeBlock = [this](const QString& c, double o, double w) { reports.push_back({c, o, w}); };
            view.reset(v);
        } else {
            auto* v = new NoteShapeView(QRect(10, 85, 260, 280));
            v->shapeChangeBlock = [this](const QString& c, double o, double w) { reports.push_back({c, o, w}); };
            // The chosen shape goes to a list of its own, so a test can tell a shape report from a
            // style report.
            v->modeTypeChangeBlock = [this](const QString& kind) { kinds.push_back(kind); };
            view.reset(v);
        }
    }
    // Null for the colour palette, which has no width part.
    LineWidthPaletteView* withWidth() const { return dynamic_cast<LineWidthPaletteView*>(view.get()); }
    NoteShapeView* shape() const { return dynamic_cast<NoteShapeView*>(view.get()); }
    // Gives -1 for the colour palette, the same number its recorded reports carry, so one expected
    // Report fits all three kinds.
    double width() const { return withWidth() ? withWidth()->lineWidthValue() : -1; }
};

const AnyPalette::Kind kAllKinds[] = {AnyPalette::Color, AnyPalette::Stroke, AnyPalette::Shape};

// Only a visible dialog counts, as a closed one may live on hidden among the top-level widgets.
QColorDialog* openPanel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Does nothing when no panel is open, so it can be called at the end of a test in either case.
void closePanel() {
    if (QColorDialog* d = openPanel())
        d->hide();
}

}  // namespace

TEST(Palettes, LayoutFigures) {
    // Text sizes are measured at run time, since the expected positions depend on the installed
    // font.
    const double titleH = textSize(QStringLiteral("颜色管理"), 13).height();
    const double p = textSize(QStringLiteral("100%"), 13).width();
    const double q = textSize(QStringLiteral("1.0 pt"), 13).width();
    // The opacity title's place follows from the text height: with titleH = 18 it is 131 for the
    // colour palette, 149 for the stroke palette and 201 for the shape palette.
    const struct {
        AnyPalette::Kind kind;
        int firstRow, secondRow;
        double opacityTitleY;
    } table[] = {
        {AnyPalette::Color, 50, 85, 140 - titleH / 2},
        {AnyPalette::Stroke, 50, 85, 20 + titleH / 2 + 120},
        {AnyPalette::Shape, 120, 155, 210 - titleH / 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        AnyPalette palette(row.kind);
        ColorPaletteView* v = palette.view.get();
        // Measured text sizes can be fractional while widget positions are whole, hence the
        // tolerance of 1 here and below.
        EXPECT_NEAR(v->titleLB()->y(), 20 - titleH / 2, 1);
        EXPECT_EQ(v->titleLB()->x(), 20);
        EXPECT_EQ(v->titleLB()->text(), QStringLiteral("颜色管理"));
        EXPECT_EQ(v->cancelButton()->geometry(), QRect(225, 8, 25, 25));
        ASSERT_EQ(v->colorButtons().size(), 12);
        // Two rows of six, 40 apart: swatch 8 is in column 2 of the second row, at x = 20 + 80 =
        // 100.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(v->colorButtons()[i]->geometry(),
                      QRect(20 + 40 * (i % 6), i < 6 ? row.firstRow : row.secondRow, 25, 25));
        EXPECT_NEAR(v->opacityTitleLB()->y(), row.opacityTitleY, 1);
        // QRect::bottom() is the last row inside, so adding 1 gives the first row below the title.
        const int b = v->opacityTitleLB()->geometry().bottom() + 1;
        EXPECT_NEAR(v->opacitySlider()->y(), b + 5, 1);
        // The space for the value is reserved for its widest text, "100%". If that is 30 wide, the
        // slider is 260 - 30 - 50 = 180 wide and the value starts at 210.
        EXPECT_NEAR(v->opacitySlider()->width(), 260 - p - 50, 1);
        EXPECT_NEAR(v->opacityValueLB()->x(), 260 - p - 20, 1);
        EXPECT_EQ(v->opacityValueLB()->text(), QStringLiteral("50%"));
        if (LineWidthPaletteView* w = palette.withWidth()) {
            const int s = v->opacitySlider()->geometry().bottom() + 1;
            EXPECT_NEAR(w->lineWidthTitleLB()->y(), s + 5, 1);
            EXPECT_EQ(w->lineWidthTitleLB()->text(), QStringLiteral("线条宽度"));
            const int l = w->lineWidthTitleLB()->geometry().bottom() + 1;
            EXPECT_NEAR(w->lineWidthSlider()->y(), l + 5, 1);
            EXPECT_NEAR(w->lineWidthSlider()->width(), 260 - q - 50, 1);
            EXPECT_EQ(w->lineWidthValueLB()->text(), QStringLiteral("1.0 pt"));
            EXPECT_LE(w->lineWidthSlider()->geometry().bottom(), row.kind == AnyPalette::Shape ? 300 : 250);
        }
        if (NoteShapeView* s = palette.shape()) {
            const char* texts[] = {"矩形", "圆形", "直线", "箭头"};
            ASSERT_EQ(s->toolButtons().size(), 4);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(s->toolButtons()[i]->geometry(), QRect(20 + 60 * i, 50, 40, 60));
                EXPECT_EQ(s->toolButtons()[i]->toolText(), QString::fromUtf8(texts[i]));
                // No tool is marked at first, although buttonType() already answers with the
                // rectangle's name.
                EXPECT_FALSE(s->toolButtons()[i]->selected());
            }
        }
    }
}

TEST(Palettes, StartValuesAreNotReported) {
    for (AnyPalette::Kind kind : kAllKinds) {
        SCOPED_TRACE(kind);
        AnyPalette palette(kind);
        palette.view->show();
        pump();
        EXPECT_TRUE(palette.reports.empty());
        EXPECT_TRUE(palette.kinds.empty());
        EXPECT_EQ(palette.view->colorStr(), QStringLiteral("#FC3333"));
        EXPECT_EQ(palette.view->opacityValue(), 0.5);
        EXPECT_EQ(palette.view->opacitySlider()->value(), 50);
        // The start colour is the first of the list, yet no swatch wears the ring until one is
        // clicked.
        for (KLVColorButton* swatch : palette.view->colorButtons())
            EXPECT_FALSE(swatch->selected());
        if (palette.withWidth())
            EXPECT_EQ(palette.width(), 1.0);
        ui_test::saveShot(palette.view.get(), kind == AnyPalette::Color    ? "palette_color"
                                              : kind == AnyPalette::Stroke ? "palette_stroke"
                                                                           : "palette_shape");
    }
}

TEST(Palettes, EverySwatchClickMovesTheRingAndReports) {
    for (AnyPalette::Kind kind : kAllKinds) {
        SCOPED_TRACE(kind);
        AnyPalette palette(kind);
        palette.view->show();
        const auto& swatches = palette.view->colorButtons();
        // Nothing below moves the width slider, so each report must carry this value: 1.0, or -1
        // for the colour palette.
        const double w = palette.width();
        click(swatches[3]);
        // The same swatch again on purpose: a repeated choice is reported again, not filtered out.
        click(swatches[3]);
        click(swatches[10]);
        pump();
        const std::vector<Report> expected = {
            {"#23CCFD", 0.5, w}, {"#23CCFD", 0.5, w}, {"#DDBB5B", 0.5, w}};
        EXPECT_EQ(palette.reports, expected);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(swatches[i]->selected(), i == 10);

        // The panel swatch takes the ring, reports the colour unchanged and
        // opens the shared panel.
        click(swatches[11]);
        pump();
        // The panel swatch has no colour of its own to give at this point, so the colour of swatch
        // 10 stays in force.
        EXPECT_EQ(palette.reports.back(), (Report{"#DDBB5B", 0.5, w}));
        EXPECT_EQ(palette.reports.size(), 4u);
        EXPECT_TRUE(swatches[11]->selected());
        EXPECT_FALSE(swatches[10]->selected());
        EXPECT_EQ(palette.view->colorStr(), QStringLiteral("#DDBB5B"));
        EXPECT_NE(openPanel(), nullptr);
        // Closed before the next kind runs, whose check for an open panel would otherwise be met
        // by this one.
        closePanel();

        // A sender that is no swatch of this palette: the first colour.
        palette.view->colorButtonsClick(nullptr);
        // Besides falling back to the first colour, a null sender also takes the ring off swatch
        // 11.
        EXPECT_EQ(palette.reports.back(), (Report{"#FC3333", 0.5, w}));
        for (KLVColorButton* swatch : swatches)
            EXPECT_FALSE(swatch->selected());
    }
}

TEST(Palettes, PanelPicksReplaceTheLastEntry) {
    for (AnyPalette::Kind kind : kAllKinds) {
        SCOPED_TRACE(kind);
        AnyPalette palette(kind);
        palette.view->show();
        KLVColorButton* last = palette.view->colorButtons()[11];
        EXPECT_FALSE(last->paletteImage().isNull());
        click(last);
        QColorDialog* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        // The alpha of 40 must not reach the report, which has six hex digits.
        panel->setCurrentColor(QColor(0x0A, 0x14, 0x1E, 40));
        // A second pick in the same panel: each change is reported at once, without the dialog
        // being accepted.
        panel->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
        const double w = palette.width();
        // One report from the click on the swatch and one from each of the two picks.
        ASSERT_EQ(palette.reports.size(), 3u);
        EXPECT_EQ(palette.reports[1], (Report{"#0A141E", 0.5, w}));
        EXPECT_EQ(palette.reports[2], (Report{"#ABCDEF", 0.5, w}));
        EXPECT_EQ(palette.view->colorHexStrings().size(), 12);
        // The second pick overwrites the first in entry 11; the list neither grows nor shifts.
        EXPECT_EQ(palette.view->colorHexStrings()[11], QStringLiteral("#ABCDEF"));
        EXPECT_EQ(palette.view->colorHexStrings()[10], QStringLiteral("#DDBB5B"));
        EXPECT_EQ(last->normalColor(), QColor(0xAB, 0xCD, 0xEF));
        // After a pick the swatch shows the picked colour, so the image that marked it as the
        // panel's is gone.
        EXPECT_TRUE(last->paletteImage().isNull());

        // Clicking it again opens the panel again and keeps the colour.
        palette.view->colorButtonsClick(palette.view->colorButtons()[2]);
        // Swatch 2 has just set the current colour. Clicking the last one must leave that colour
        // alone, even though entry 11 now holds #ABCDEF.
        click(last);
        EXPECT_EQ(palette.view->colorStr(), QStringLiteral("#A9D92B"));
        EXPECT_NE(openPanel(), nullptr);
        closePanel();
    }
}

TEST(Palettes, ThePanelReportsOnlyToTheLastOpenerThatStillExists) {
    AnyPalette first(AnyPalette::Color);
    auto second = std::make_unique<AnyPalette>(AnyPalette::Stroke);
    // Calling openColorPanel() directly reports nothing, unlike a click on the swatch, so the pick
    // below accounts for the only report.
    first.view->openColorPanel();
    second->view->openColorPanel();
    QColorDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->setCurrentColor(QColor(1, 2, 3));
    // The second opener took the panel over, so the first one hears nothing although it still
    // exists.
    EXPECT_TRUE(first.reports.empty());
    ASSERT_EQ(second->reports.size(), 1u);
    EXPECT_EQ(second->reports[0].color, QStringLiteral("#010203"));
    // Each palette keeps its own list.
    EXPECT_EQ(first.view->colorHexStrings()[11], QStringLiteral("#FFFFFF"));

    second.reset();  // its tab closed
    // The dialog is used after its last opener is gone, so it must not be destroyed along with a
    // palette. The pick must not fall back to the earlier opener either.
    panel->setCurrentColor(QColor(4, 5, 6));
    EXPECT_TRUE(first.reports.empty());
    closePanel();
}

// The colour panel belongs to the palette it reports to: when that
// palette's document is closed the panel goes with it, as it could only
// take picks nobody receives. An earlier opener's going leaves it open.
TEST(Palettes, ThePanelClosesWithThePaletteItReportsTo) {
    // Held by unique_ptr so that the test decides which palette goes first.
    auto first = std::make_unique<AnyPalette>(AnyPalette::Color);
    auto second = std::make_unique<AnyPalette>(AnyPalette::Shape);
    first->view->openColorPanel();
    second->view->openColorPanel();
    first.reset();
    ASSERT_NE(openPanel(), nullptr);
    second.reset();
    // Only the palette that opened the panel last takes it along when it is destroyed.
    EXPECT_EQ(openPanel(), nullptr);
    // Opened again by a new palette, it reports there.
    AnyPalette third(AnyPalette::Stroke);
    third.view->openColorPanel();
    QColorDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->setCurrentColor(QColor(7, 8, 9));
    ASSERT_EQ(third.reports.size(), 1u);
    EXPECT_EQ(third.reports[0].color, QStringLiteral("#070809"));
    closePanel();
}

TEST(Palettes, OpacitySliderEnds) {
    // A slider signals only real changes, so the start value 50 is left out of the table: setting
    // it would report nothing.
    const struct {
        int value;
        const char* shown;
        double reported;
    } table[] = {{0, "0%", 0.0}, {37, "37%", 0.37}, {100, "100%", 1.0}};
    for (AnyPalette::Kind kind : kAllKinds)
        for (const auto& row : table) {
            SCOPED_TRACE(row.value);
            // A new palette for each row, so that a report count of 1 belongs to this single step.
            AnyPalette palette(kind);
            palette.view->opacitySlider()->setValue(row.value);
            EXPECT_EQ(palette.view->opacityValueLB()->text(), QString::fromLatin1(row.shown));
            ASSERT_EQ(palette.reports.size(), 1u);
            EXPECT_EQ(palette.reports[0], (Report{"#FC3333", row.reported, palette.width()}));
        }
}

TEST(Palettes, WidthIsReportedUnroundedAndShownWithOneDecimalInAnyLocale) {
    // Number formatting must not follow the user's locale: "2,4 pt" on
    // screen would go with "2,4" in records.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    // Both locales belong to the whole process and are put back at the end. The C locale's name is
    // copied to a std::string because a later setlocale() may overwrite the storage it points
    // into.
    const QLocale oldDefault;
    // Where this locale is not installed the call changes nothing, and the Qt default set next
    // still puts the test under German formatting.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The slider counts hundredths of a point: 237 is reported as 2.37 and shown as 2.4. The start
    // value 100 is not put first, since setting it then would change nothing and back() would
    // still be the opacity's report.
    const struct {
        int hundredths;
        const char* shown;
        double reported;
    } table[] = {{237, "2.4 pt", 2.37}, {100, "1.0 pt", 1.0}, {500, "5.0 pt", 5.0}, {135, "1.4 pt", 1.35}};
    for (AnyPalette::Kind kind : {AnyPalette::Stroke, AnyPalette::Shape}) {
        SCOPED_TRACE(kind);
        AnyPalette palette(kind);
        // Moved away from the start value first, so the width reports prove that they carry the
        // current opacity.
        palette.view->opacitySlider()->setValue(20);
        for (const auto& row : table) {
            SCOPED_TRACE(row.hundredths);
            palette.withWidth()->lineWidthSlider()->setValue(row.hundredths);
            EXPECT_EQ(palette.withWidth()->lineWidthValueLB()->text(), QString::fromLatin1(row.shown));
            EXPECT_EQ(palette.reports.back(), (Report{"#FC3333", 0.2, row.reported}));
        }
        // Colour changes carry the width and opacity last set.
        click(palette.view->colorButtons()[1]);
        // The 1.35 comes from the last row of the table, so a change to the table's order changes
        // this expectation.
        EXPECT_EQ(palette.reports.back(), (Report{"#FBF937", 0.2, 1.35}));
        EXPECT_TRUE(palette.kinds.empty());
    }
    // The checks above are all EXPECT, which go on after a failure, so this line is still reached.
    // An ASSERT among them would return early and leave later tests in German.
    QLocale::setDefault(oldDefault);
    std::setlocale(LC_ALL, oldLocale.c_str());
}

TEST(Palettes, ShapeClicksReportOnlyTheKind) {
    AnyPalette palette(AnyPalette::Shape);
    NoteShapeView* shape = palette.shape();
    shape->show();
    EXPECT_EQ(shape->buttonType(), QStringLiteral("rectpostil"));
    click(shape->toolButtons()[3]);
    // As with swatches, choosing the same tool twice is reported twice.
    click(shape->toolButtons()[3]);
    click(shape->toolButtons()[1]);
    pump();
    const std::vector<QString> expected = {"arrowLinePostil", "arrowLinePostil", "circlepostil"};
    EXPECT_EQ(palette.kinds, expected);
    // Choosing a shape changes no colour, opacity or width, so no style report is due.
    EXPECT_TRUE(palette.reports.empty());
    EXPECT_EQ(shape->buttonType(), QStringLiteral("circlepostil"));
    EXPECT_TRUE(shape->toolButtons()[1]->selected());
    EXPECT_FALSE(shape->toolButtons()[3]->selected());
    shape->toolButtonsClick(nullptr);
    // A null sender falls back to the first tool and, unlike selectButtonType() below, reports it.
    EXPECT_EQ(palette.kinds.back(), QStringLiteral("rectpostil"));

    const struct {
        const char* kind;
        int chosen;
    } table[] = {{"straightLinePostil", 2}, {"arrowLinePostil", 3}, {"rectpostil", 0}, {"nonsense", 0}, {"", 0}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        // Each row starts from button 1, which no row expects, so a call that did nothing would be
        // noticed. Names that are not known choose button 0.
        shape->selectButtonType(QStringLiteral("circlepostil"));
        shape->selectButtonType(QString::fromLatin1(row.kind));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shape->toolButtons()[i]->selected(), i == row.chosen);
    }
    // The four are the three clicks and the call with a null sender; setting the type from code
    // adds none.
    EXPECT_EQ(palette.kinds.size(), 4u) << "selectButtonType reported";
}

TEST(Palettes, CloseOnlyHides) {
    for (AnyPalette::Kind kind : kAllKinds) {
        SCOPED_TRACE(kind);
        AnyPalette palette(kind);
        palette.view->show();
        click(palette.view->colorButtons()[4]);
        palette.view->opacitySlider()->setValue(70);
        // Counted after the swatch click and the slider move, so that any report made by closing
        // shows up as a difference.
        const size_t reports = palette.reports.size();
        click(palette.view->cancelButton());
        pump();
        EXPECT_TRUE(palette.view->isHidden());
        EXPECT_EQ(palette.reports.size(), reports);
        palette.view->show();
        // Hidden and shown again, the palette keeps colour, opacity and ring, because closing
        // destroys and resets nothing.
        EXPECT_EQ(palette.view->colorStr(), QStringLiteral("#3366CC"));
        EXPECT_EQ(palette.view->opacityValue(), 0.7);
        EXPECT_TRUE(palette.view->colorButtons()[4]->selected());
    }
}

// In a 25 by 25 button an inset of 2 leaves a disc 21 across, on pixels 2 to 22. Along the middle
// column, row 0 is the ring, row 1 the gap and row 2 the start of the disc.
TEST(KLVColorButton, DiscInsetByTwoWithItsRingAndPaletteImage) {
    // Made without a parent, so the unique_ptr is its only owner.
    std::unique_ptr<KLVColorButton> swatch(KLVColorButton::buttonWithFrame(QRect(0, 0, 25, 25), Qt::red, nullptr));
    QImage plain = ui_test::paintAlone(swatch.get());
    EXPECT_TRUE(near(plain.pixel(12, 12), Qt::red));
    EXPECT_TRUE(near(plain.pixel(12, 3), Qt::red));
    EXPECT_EQ(qAlpha(plain.pixel(12, 0)), 0) << "ring without selection";
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0);

    swatch->setSelected(true);
    QImage ringed = ui_test::paintAlone(swatch.get());
    // Limits rather than exact values, since smoothed edges blend the ring with the clear
    // background.
    EXPECT_GT(qAlpha(ringed.pixel(12, 0)), 150) << "no ring at the edge";
    EXPECT_GT(qRed(ringed.pixel(12, 0)), 150);
    EXPECT_LT(qAlpha(ringed.pixel(12, 1)), 60) << "the ring must stand apart from the disc";
    EXPECT_EQ(qAlpha(ringed.pixel(0, 0)), 0);

    // The panel swatch: a clear disc, so its ring is invisible; the image
    // over it.
    swatch->setNormalColor(Qt::transparent);
    // The image is 21 by 21, the same size as the disc.
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    swatch->setPaletteImage(image);
    QImage panel = ui_test::paintAlone(swatch.get());
    EXPECT_TRUE(near(panel.pixel(12, 12), Qt::blue));
    // Column 2 is the first one the image covers; column 1, checked below, must stay clear.
    EXPECT_TRUE(near(panel.pixel(2, 12), Qt::blue));
    EXPECT_EQ(qAlpha(panel.pixel(12, 0)), 0);
    EXPECT_EQ(qAlpha(panel.pixel(1, 12)), 0);
}
