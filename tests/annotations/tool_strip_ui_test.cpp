/*
 * Checks the annotation tool button and the strip of seven that holds it, through both setters and
 * simulated mouse input. Each button test builds a button with stripButton, whose action writes
 * into a Fired record, and judges title colour and image with looksActive. A click changes the
 * selection inside the release, but the action waits for a later event-loop turn, so tests call
 * pump before counting. The strip tests then cover layout, exclusive selection, the report sent to
 * buttonClickBlock, and selection by name.
 */
#include "annotations/klv_note_tool_button.h"
#include "annotations/label.h"
#include "annotations/note_tool_view.h"
#include "ui_test_helpers.h"
#include "widgets/image_names.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace annotations;
using ui_test::click;
using ui_test::near;
using ui_test::pressAndRelease;
using ui_test::pump;

namespace {

// Title colours for the normal and the active look. looksActive compares them exactly, without the
// tolerance that the pixel checks use.
const QColor kGrey(0x66, 0x66, 0x66);
const QColor kBlue(0x15, 0x7F, 0xFB);

// What the button's action saw. The button keeps a raw pointer to this record, so a test declares
// it before the button, which makes it outlive the button.
struct Fired {
    int count = 0;
    bool selectedWhenRun = false;
};

// Takes ownership of the raw pointer from buttonWithFrame. One image serves the normal state and
// one shared image serves the other three, so an image check tells normal from active but not one
// active state from another.
std::unique_ptr<KLVNoteToolButton> stripButton(Fired* fired) {
    return std::unique_ptr<KLVNoteToolButton>(KLVNoteToolButton::buttonWithFrame(
        QRect(0, 0, 100, 40), QStringLiteral("高亮"), QStringLiteral("highlight_tool_normal.png"),
        QStringLiteral("highlight_tool_select.png"), QStringLiteral("highlight_tool_select.png"),
        QStringLiteral("highlight_tool_select.png"), [fired](KLVNoteToolButton* b) {
            ++fired->count;
            fired->selectedWhenRun = b->selected();
        }));
}

// Whether the button shows the normal look or the active one (blue title and
// the "_select.png" image).
::testing::AssertionResult looksActive(const KLVNoteToolButton& b, bool active) {
    const QImage normal = widgets::imageNamed(QStringLiteral("highlight_tool_normal.png"));
    const QImage select = widgets::imageNamed(QStringLiteral("highlight_tool_select.png"));
    // Without this guard two missing images would compare equal, and the image check below would
    // pass whatever the button showed.
    if (normal.isNull() || select.isNull() || normal == select)
        return ::testing::AssertionFailure() << "the strip images are not compiled in";
    const QColor title = b.fontColor();
    // QImage equality also compares the pixel format, and a trip through QPixmap may change it,
    // hence the conversion. The normal image is compared in this format too, so both files must
    // load in the same one.
    const QImage shown = b.imageView()->pixmap().toImage().convertToFormat(select.format());
    if (title != (active ? kBlue : kGrey))
        return ::testing::AssertionFailure() << "title colour " << title.name().toStdString();
    if (shown != (active ? select : normal))
        return ::testing::AssertionFailure() << "wrong image for " << (active ? "active" : "normal");
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(KLVNoteToolButton, ImageAndTitleSitSideBySideInTheMiddle) {
    Fired fired;
    auto b = stripButton(&fired);
    const QSizeF text = textSize(QStringLiteral("高亮"), 12);
    // The 30 is the 20 pixel image plus a 10 pixel gap. With a text 24 wide, x0 is (100 - 30 - 24)
    // / 2 = 23, so the image starts at 23 and the title at 53.
    const double x0 = (100 - 30 - text.width()) / 2;
    EXPECT_EQ(b->imageView()->geometry(), QRectF(x0, 10, 20, 20).toRect());
    // Widget positions are whole pixels while the measured text size is fractional, so up to one
    // pixel of rounding is accepted.
    EXPECT_NEAR(b->titleLB()->x(), x0 + 30, 1.0);
    EXPECT_NEAR(b->titleLB()->y(), 20 - text.height() / 2, 1.0);
    EXPECT_GE(b->titleLB()->width(), text.width() + 5);
    EXPECT_EQ(b->titleLB()->text(), QStringLiteral("高亮"));
    EXPECT_EQ(b->titleLB()->font().pixelSize(), 12);
    EXPECT_TRUE(b->canSelected());
    EXPECT_FALSE(b->hasBorder());
}

TEST(KLVNoteToolButton, OnlyTheNormalStateShowsTheNormalLook) {
    Fired fired;
    auto b = stripButton(&fired);
    EXPECT_TRUE(looksActive(*b, false));
    // Each active state is followed by 0, so the way back to the normal look is tried from 1, 2
    // and 3 in turn. Only 3 counts as selected; 1 and 2 change the look alone.
    const struct {
        quint64 state;
        bool active;
    } table[] = {{1, true}, {0, false}, {2, true}, {0, false}, {3, true}, {0, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.state);
        b->setButtonState(row.state);
        EXPECT_EQ(b->buttonState(), row.state);
        EXPECT_EQ(b->selected(), row.state == 3);
        EXPECT_TRUE(looksActive(*b, row.active));
    }
}

TEST(KLVNoteToolButton, AStateWithoutAnImageKeepsTheLastOne) {
    Fired fired;
    auto b = stripButton(&fired);
    b->setButtonState(3);
    // State 3 has already put the selected image in place. With the hover image null, state 1 has
    // nothing to replace it with, so defaultImage() still equals the selected image while the
    // title stays blue.
    b->setHoverImage(QImage());
    b->setButtonState(1);
    EXPECT_EQ(b->fontColor(), kBlue);
    EXPECT_EQ(b->defaultImage(), b->selectedImage());
}

TEST(KLVNoteToolButton, AClickTogglesAndActsOnALaterTurn) {
    Fired fired;
    auto b = stripButton(&fired);
    b->show();
    // Straight to the button: these deliver without turning the event loop.
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(b->selected());
    EXPECT_EQ(fired.count, 0) << "the action ran inside the release";
    pump();
    EXPECT_EQ(fired.count, 1);
    // The selection changes before the action is run, so the action reads the new value, here
    // true.
    EXPECT_TRUE(fired.selectedWhenRun);
    EXPECT_TRUE(looksActive(*b, true));

    // Clicking the selected button turns it off and shows the normal look
    // although the pointer is still over it.
    click(b.get());
    pump();
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(b->buttonState(), 0u);
    EXPECT_EQ(fired.count, 2);
    EXPECT_FALSE(fired.selectedWhenRun);
    EXPECT_TRUE(looksActive(*b, false));
}

TEST(KLVNoteToolButton, AReleaseOutsideSendsNothing) {
    for (bool startSelected : {false, true}) {
        SCOPED_TRACE(startSelected);
        Fired fired;
        QWidget host;
        host.resize(300, 100);
        // The host would delete its children, and the unique_ptr deletes the button as well.
        // Declaring the button after the host destroys it first, which detaches it from the host
        // and avoids a double delete.
        auto b = stripButton(&fired);
        b->setParent(&host);
        // The host is shown after the button has joined it, because Qt does not show a child added
        // to a parent that is already visible.
        host.show();
        b->setSelected(startSelected);
        // The release at x = 150 is outside the 100 wide button but inside the 300 wide host. Qt
        // still delivers it to the pressed button, which has to fall back to the state it had
        // before the press.
        pressAndRelease(b.get(), QPoint(50, 20), QPoint(150, 20));
        pump();
        EXPECT_EQ(b->selected(), startSelected);
        EXPECT_EQ(b->buttonState(), startSelected ? 3u : 0u);
        EXPECT_EQ(fired.count, 0);
    }
}

TEST(KLVNoteToolButton, ADisabledButtonNeitherLightsNorActs) {
    Fired fired;
    auto b = stripButton(&fired);
    b->show();
    b->setEnabled(false);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_NE(b->buttonState(), 2u);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(50, 20));
    // Gives a wrongly queued action the chance to run before the count is checked.
    pump();
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(fired.count, 0);
}

TEST(KLVNoteToolButton, SetSelectedShowsTheLookWithoutActing) {
    Fired fired;
    auto b = stripButton(&fired);
    b->show();
    QTest::mouseMove(b.get(), QPoint(50, 20));
    // Called twice on purpose: a setter that toggled would end up unselected.
    b->setSelected(true);
    b->setSelected(true);
    // The leave event is sent by hand, so the result does not depend on where the real pointer is.
    // Leaving must not drop a selected button to the normal look.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(b.get(), &leave);
    pump();
    EXPECT_EQ(fired.count, 0);
    EXPECT_EQ(b->buttonState(), 3u);
    EXPECT_TRUE(looksActive(*b, true));
}

TEST(KLVNoteToolButton, NoBorderIsDrawnWithoutHasBorder) {
    Fired fired;
    auto b = stripButton(&fired);
    b->setBorderNormalWidth(4);
    b->setBorderNormalColor(Qt::red);
    b->setBackgroundNormalColor(Qt::transparent);
    b->setSelected(false);
    const QImage plain = ui_test::paintAlone(b.get());
    // Pixel (1, 1) lies within a border 4 wide, and (99, 39) is the last pixel of the 100 by 40
    // button. Both stay clear until setHasBorder(true), although width and colour are already set.
    EXPECT_TRUE(near(plain.pixel(1, 1), Qt::transparent));
    EXPECT_TRUE(near(plain.pixel(99, 39), Qt::transparent));
    b->setHasBorder(true);
    EXPECT_TRUE(near(ui_test::paintAlone(b.get()).pixel(1, 1), Qt::red));
}

// ---- the strip

TEST(NoteToolView, SevenButtonsFromTheLeftOnABareGreyStrip) {
    NoteToolView strip;
    strip.resize(900, 40);
    const char* titles[] = {"高亮", "下划线", "删除线", "波浪线", "画笔", "形状", "笔记"};
    ASSERT_EQ(strip.buttons().size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strip.buttons()[i]->geometry(), QRect(100 * i, 0, 100, 40));
        EXPECT_EQ(strip.buttons()[i]->titleValue(), QString::fromUtf8(titles[i]));
        EXPECT_FALSE(strip.buttons()[i]->selected());
    }
    EXPECT_EQ(strip.importButton(), nullptr);
    const QImage shot = strip.grab().toImage();
    ui_test::saveShot(&strip, "tool_strip");
    const QColor grey(0xE7, 0xE7, 0xE7);
    // The seven buttons end at x = 699, so 850 and 701 are bare strip. The other two points lie
    // inside the first and last buttons, which must let the grey through while unselected.
    for (QPoint at : {QPoint(850, 20), QPoint(701, 2), QPoint(2, 2), QPoint(650, 38)}) {
        SCOPED_TRACE(at.x());
        EXPECT_TRUE(near(shot.pixel(at), grey));
    }
}

TEST(NoteToolView, AClickTurnsTheOthersOffAndReportsItsName) {
    NoteToolView strip;
    strip.resize(800, 40);
    strip.show();
    std::vector<std::pair<bool, QString>> reports;
    strip.buttonClickBlock = [&](bool selected, const QString& name) { reports.emplace_back(selected, name); };
    const char* names[] = {"highlightButton", "underlineButton", "deletelineButton", "wavylineButton",
                           "penButton",       "shapeButton",     "noteButton"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        reports.clear();
        click(&strip, QPoint(100 * i + 50, 20));
        pump();
        // Exactly one report per click: the button that goes off as a result sends none of its
        // own.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::make_pair(true, QString::fromLatin1(names[i])));
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(strip.buttons()[j]->selected(), i == j);
    }
    reports.clear();
    // The loop left the last button on, so this click turns it off and reports false.
    click(&strip, QPoint(650, 20));
    pump();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(false, QStringLiteral("noteButton")));
    // The bare part of the strip is not a button.
    click(&strip, QPoint(750, 20));
    pump();
    // The strip is 800 wide and its buttons end at 700, so x = 750 hits none. The reports were not
    // cleared, so the one counted here is the earlier one.
    EXPECT_EQ(reports.size(), 1u);
}

TEST(NoteToolView, SelectionByName) {
    const struct {
        const char* name;
        int selected;  // the button on afterwards; -1 none
        bool knownName;
    } table[] = {
        {"highlightButton", 0, true}, {"wavylineButton", 3, true},  {"noteButton", 6, true},
        {"shapeButton", 5, true},     {"importButtonButton", 2, false}, {"exportButton", 2, false},
        {"saveNoteButton", 2, false}, {"nonsense", 2, false},        {"", 2, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        NoteToolView strip;
        // Every row starts with button 2 on, so a name that selects nothing shows up as 2 still
        // being on.
        strip.selectButtonType(QStringLiteral("deletelineButton"));
        strip.selectButtonType(QString::fromLatin1(row.name));
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(strip.buttons()[j]->selected(), j == row.selected);

        // Every other button goes off; the named one keeps its state.
        strip.buttons()[1]->setSelected(true);
        // Button 1 was just switched on directly, which leaves the others alone, so two buttons
        // are on here. For "wavylineButton" 1 goes off and 3 stays; for an unknown name both 1 and
        // 2 stay on.
        strip.changeStateOfSelectButtonType(QString::fromLatin1(row.name));
        if (row.knownName) {
            for (int j = 0; j < 7; ++j)
                EXPECT_EQ(strip.buttons()[j]->selected(), j == row.selected);
        } else {
            EXPECT_TRUE(strip.buttons()[1]->selected());
            EXPECT_TRUE(strip.buttons()[2]->selected());
        }
        strip.cancelAllSelectButton();
        for (KLVNoteToolButton* b : strip.buttons())
            EXPECT_FALSE(b->selected());
    }
}
