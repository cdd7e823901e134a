/*
 * Checks KLVButton along two routes. The painting tests set properties, draw the button into an
 * off-screen image with paintAtRatio2 and compare single pixels through near. The pointer tests
 * drive a shown window through PointerWindow and read the button's state right after each event.
 * States 0 to 3 stand for normal, hover, highlight and selected, and index the colour tables. An
 * action is queued rather than called during the release, so tests call pump before they count
 * actions.
 */
#include "widgets/image_helpers.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace widgets;

namespace {

QImage solid(QColor c, QSize size = QSize(8, 8)) {
    return imageWithColor(c, size);
}

// The button painted alone (no window background) at device pixel ratio 2.
QImage paintAtRatio2(QWidget* w) {
    // The image has two device pixels per point, and pixel() counts device pixels. A 40x30 button
    // gives an 80x60 image, so its centre, point (20, 15), is read at pixel (40, 30).
    QImage image(w->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels. Without this fill the checks for alpha 0 would read
    // whatever was in memory.
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so Qt does not fill the palette's
    // background first and places the button leaves bare keep alpha 0.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

::testing::AssertionResult near(QRgb actual, QColor expected) {
    const QRgb e = expected.rgba();
    // Each channel may be off by 2 for rounding in blending and premultiplied alpha: 128 against
    // 130 passes, 128 against 131 fails. Alpha counts too, so transparent does not pass for black.
    if (std::abs(qRed(actual) - qRed(e)) <= 2 && std::abs(qGreen(actual) - qGreen(e)) <= 2 &&
        std::abs(qBlue(actual) - qBlue(e)) <= 2 && std::abs(qAlpha(actual) - qAlpha(e)) <= 2)
        return ::testing::AssertionSuccess();
    // Prints both values as hexadecimal alpha, red, green, blue; opaque red reads ffff0000.
    return ::testing::AssertionFailure() << "got " << QString::number(actual, 16).toStdString() << ", expected "
                                         << QString::number(e, 16).toStdString();
}

// Runs queued work, such as a button's pending action. The second pass gives work brought about by
// the first another chance before the caller checks its counts.
void pump() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

TEST(KLVButton, Defaults) {
    KLVButton b;
    // Comparing QColors is exact on 16-bit channels, so the expected greys are built from
    // fractions too. 0.72 becomes 47185 of 65535, while the 8-bit grey 184 would widen to 47288
    // and compare unequal.
    const auto grey = [](double w) { return QColor::fromRgbF(float(w), float(w), float(w), 1.0f); };
    EXPECT_EQ(b.buttonState(), 0u);
    EXPECT_TRUE(b.canSelected());
    EXPECT_FALSE(b.hasBorder());
    EXPECT_FALSE(b.selected());
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b.imageScaling(), KLVButton::ImageScaling::AxesIndependently);
    EXPECT_EQ(b.borderNormalWidth(), 0.5);
    EXPECT_EQ(b.borderSelectedWidth(), 0.5);
    EXPECT_EQ(b.borderNormalColor(), grey(0.72));
    EXPECT_EQ(b.borderHoverColor(), grey(0.71));
    EXPECT_EQ(b.borderHighlightColor(), grey(0.71));
    EXPECT_EQ(b.borderSelectedColor(), grey(0.71));
    EXPECT_EQ(b.normalColor(), grey(0.4));
    EXPECT_EQ(b.hoverColor(), grey(0.4));
    EXPECT_EQ(b.highlightColor(), grey(0.4));
    // The selected title colour is not a fixed grey but follows the widget's own palette, so the
    // expected value is read from the same button.
    EXPECT_EQ(b.selectedColor(), b.palette().color(QPalette::WindowText));
    EXPECT_EQ(b.backgroundNormalColor(), grey(0.77));
    EXPECT_EQ(b.backgroundHoverColor(), grey(0.75));
    EXPECT_EQ(b.backgroundHighlightColor(), grey(0.75));
    EXPECT_EQ(b.backgroundSelectedColor(), QColor(Qt::transparent));
    EXPECT_EQ(b.cornerNormalRadius(), 0.0);
}

// Runs all 16 combinations of four states, border on or off, and square or rounded corners. Within
// each table the four colours differ, so a value taken from the wrong state shows up as a wrong
// pixel.
TEST(KLVButton, StateTablePaintsBackgroundBorderAndCorners) {
    const QColor backgrounds[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    const QColor borders[] = {Qt::cyan, Qt::magenta, Qt::darkRed, Qt::darkGreen};
    for (uint state = 0; state < 4; ++state)
        for (bool border : {false, true})
            for (double radius : {0.0, 6.0}) {
                SCOPED_TRACE(testing::Message() << "state " << state << " border " << border << " radius " << radius);
                KLVButton b;
                b.resize(40, 30);
                b.setBackgroundNormalColor(backgrounds[0]);
                b.setBackgroundHoverColor(backgrounds[1]);
                b.setBackgroundHighlightColor(backgrounds[2]);
                b.setBackgroundSelectedColor(backgrounds[3]);
                b.setBorderNormalColor(borders[0]);
                b.setBorderHoverColor(borders[1]);
                b.setBorderHighlightColor(borders[2]);
                b.setBorderSelectedColor(borders[3]);
                b.setCornerNormalRadius(radius);
                b.setCornerHoverRadius(radius);
                b.setCornerHighlightRadius(radius);
                b.setCornerSelectedRadius(radius);
                // For state 0 this is no change, because a new button already starts there; the
                // next call is what brings the stored colours into view.
                b.setButtonState(state);
                b.setHasBorder(border);  // applies the state's look again
                EXPECT_EQ(b.selected(), state == 3);

                const QImage image = paintAtRatio2(&b);
                EXPECT_TRUE(near(image.pixel(40, 30), backgrounds[state]));
                // The 0.5-point border is the one outermost device pixel.
                const QColor edge = border ? borders[state] : backgrounds[state];
                // These are the middles of the left, right and bottom edges of the 80x60 image,
                // far enough from the corners that the radius of 6 points, or 12 pixels, does not
                // reach them.
                EXPECT_TRUE(near(image.pixel(0, 30), edge));
                EXPECT_TRUE(near(image.pixel(79, 30), edge));
                EXPECT_TRUE(near(image.pixel(40, 59), edge));
                EXPECT_TRUE(near(image.pixel(1, 30), backgrounds[state]));
                // A radius cuts the corner only when there is a border. Without one the corner
                // pixel keeps the background colour even at radius 6, which is the value edge
                // holds in that case.
                if (border && radius > 0)
                    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
                else
                    EXPECT_TRUE(near(image.pixel(0, 0), edge));
            }
}

TEST(KLVButton, StatesOutsideTheTableShowNothing) {
    KLVButton b;
    b.resize(20, 20);
    b.setHasBorder(true);
    b.setCornerNormalRadius(4);
    // The title has to be there before the state changes, since an empty title keeps its font
    // colour whatever the state.
    b.setTitle("x");
    b.setButtonState(7);
    const QImage image = paintAtRatio2(&b);
    // The corner, the middle of the left edge and the centre of the 40x40 image: neither border
    // nor background may be drawn for state 7.
    for (QPoint p : {QPoint(0, 0), QPoint(0, 20), QPoint(20, 20)})
        EXPECT_EQ(qAlpha(image.pixel(p)), 0);
    EXPECT_EQ(b.fontColor().alpha(), 0);
}

TEST(KLVButton, ImagesPerStateAndStoredValuesShowOnlyWhenApplied) {
    KLVButton b;
    b.resize(20, 20);
    b.setHoverImage(solid(Qt::green));
    b.setSelectedImage(solid(Qt::blue));
    b.setNormalImage(solid(Qt::red));  // shows at once
    EXPECT_TRUE(near(paintAtRatio2(&b).pixel(20, 20), Qt::red));
    // The order of these steps matters. No highlight image is set, so state 2 keeps whatever image
    // was showing: green when reached from state 1, blue when reached from state 3.
    const struct {
        uint state;
        QColor shown;
    } steps[] = {{1, Qt::green}, {2, Qt::green}, {3, Qt::blue}, {2, Qt::blue}, {0, Qt::red}};
    for (const auto& s : steps) {
        b.setButtonState(s.state);
        EXPECT_TRUE(near(paintAtRatio2(&b).pixel(20, 20), s.shown)) << s.state;
    }

    // A new border width waits for the next application of a state.
    KLVButton c;
    c.resize(20, 20);
    c.setBackgroundNormalColor(Qt::white);
    c.setBorderNormalColor(Qt::black);
    c.setHasBorder(true);
    EXPECT_TRUE(near(paintAtRatio2(&c).pixel(2, 20), Qt::white));
    // At ratio 2 the default width of 0.5 covers pixel 0 only, while a width of 2 covers pixels 0
    // to 3. Pixel 2 therefore tells whether the new width is in use: white before, black after.
    c.setBorderNormalWidth(2);
    c.setBackgroundNormalColor(Qt::gray);
    EXPECT_TRUE(near(paintAtRatio2(&c).pixel(2, 20), Qt::white));
    // The button was not selected to begin with, yet the call still applies the look of state 0,
    // and that makes the stored width and background visible.
    c.setSelected(false);
    EXPECT_TRUE(near(paintAtRatio2(&c).pixel(2, 20), Qt::black));
    EXPECT_TRUE(near(paintAtRatio2(&c).pixel(20, 20), Qt::gray));

    // Moving into a parent applies the current state again.
    c.setBackgroundNormalColor(Qt::darkBlue);
    QWidget parent;
    c.setParent(&parent);
    EXPECT_TRUE(near(paintAtRatio2(&c).pixel(20, 20), Qt::darkBlue));
    // The parent is declared after c and so is destroyed first. A QWidget deletes its children,
    // and c lives on the stack, so it must leave the parent before the test ends.
    c.setParent(nullptr);
}

TEST(KLVButton, TitleColourFollowsTheStateAndSetTitleResetsIt) {
    KLVButton b;
    b.setNormalColor(Qt::red);
    b.setHoverColor(Qt::green);
    b.setButtonState(1);
    // An empty title keeps its colour.
    EXPECT_NE(b.fontColor(), QColor(Qt::green));
    // Setting a title takes the normal colour, red, even though the button is in state 1 at this
    // point.
    b.setTitle("Open");
    EXPECT_EQ(b.fontColor(), QColor(Qt::red));
    // Returns the button to state 0 so that the next call is a real change of state. Asking for
    // state 1 while already in it would not bring in the hover colour.
    b.setSelected(false);
    b.setButtonState(1);
    EXPECT_EQ(b.fontColor(), QColor(Qt::green));
    b.setFontColor(Qt::blue);
    EXPECT_EQ(b.fontColor(), QColor(Qt::blue));
}

TEST(KLVButton, FactoriesMakeNoToggles) {
    // The factories take image names, so the images must be registered first. Four different
    // colours show which argument ended up in which state.
    registerImage("n.png", solid(Qt::red));
    registerImage("s.png", solid(Qt::blue));
    registerImage("h.png", solid(Qt::green));
    registerImage("o.png", solid(Qt::yellow));

    // The order of the names is normal, highlight, hover, selected: green from h.png comes back as
    // the highlight image and yellow from o.png as the hover image.
    std::unique_ptr<KLVButton> four(KLVButton::buttonWithFrame(QRect(1, 2, 30, 20), "n.png", "h.png", "o.png", "s.png"));
    EXPECT_EQ(four->geometry(), QRect(1, 2, 30, 20));
    EXPECT_FALSE(four->canSelected());
    EXPECT_EQ(four->imagePosition(), KLVButton::ImagePosition::ImageOnly);
    EXPECT_EQ(four->imageScaling(), KLVButton::ImageScaling::ProportionallyUpOrDown);
    EXPECT_EQ(four->font().pixelSize(), 10);
    EXPECT_EQ(four->highlightImage().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(four->hoverImage().pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(four->backgroundNormalColor().alpha(), 0);
    EXPECT_EQ(four->hoverColor().alpha(), 0);
    // Proportional fit, centred: an 8x8 image in 30x20 leaves the sides bare.
    QImage shown = paintAtRatio2(four.get());
    // The 8x8 image grows to 20x20 points and is centred in the width of 30, covering points 5 to
    // 25, or pixels 10 to 49. Pixel 30 lies in the image, pixel 2 beside it.
    EXPECT_TRUE(near(shown.pixel(30, 20), Qt::red));
    EXPECT_EQ(qAlpha(shown.pixel(2, 20)), 0);

    // With two names the second image serves highlight, hover and selected alike.
    std::unique_ptr<KLVButton> two(KLVButton::buttonWithFrame(QRect(0, 0, 20, 20), "n.png", "s.png"));
    EXPECT_FALSE(two->canSelected());
    EXPECT_EQ(two->imagePosition(), KLVButton::ImagePosition::ImageAbove);
    for (const QImage& img : {two->highlightImage(), two->hoverImage(), two->selectedImage()})
        EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255));
    two->setButtonState(1);
    EXPECT_TRUE(near(paintAtRatio2(two.get()).pixel(20, 20), Qt::blue));

    std::unique_ptr<KLVButton> text(
        KLVButton::buttonWithFrame(QRect(0, 0, 40, 20), "Go", Qt::black, Qt::white, Qt::lightGray, Qt::darkBlue));
    EXPECT_FALSE(text->canSelected());
    EXPECT_EQ(text->title(), "Go");
    EXPECT_EQ(text->fontColor(), QColor(Qt::black));
    // Hover and highlight share one look here: the second colour for the title and the last for
    // the background. Pixel (2, 2) lies near the corner, away from the centred text.
    for (uint state : {1u, 2u}) {
        text->setButtonState(state);
        EXPECT_EQ(text->fontColor(), QColor(Qt::white));
        EXPECT_TRUE(near(paintAtRatio2(text.get()).pixel(2, 2), Qt::darkBlue));
    }
    // The images were registered by name, outside any object of this test, so null images take
    // their place before it ends.
    for (const char* name : {"n.png", "s.png", "h.png", "o.png"})
        registerImage(name, QImage());
}

// ---- Pointer handling, through the window as a user's pointer comes.

namespace {

// Enter and Leave move the pointer with no button held, DragOut and DragIn with the left button
// down. Press and Release happen wherever the pointer was last put.
enum Step { Enter, Leave, Press, Release, DragOut, DragIn };

struct PointerCase {
    const char* name;
    bool canSelected;
    bool enabled;
    bool startSelected;
    bool actionWithSender;
    std::vector<Step> steps;
    // Needs one entry per step: the loop reads states[i] for each step without checking the
    // length.
    std::vector<uint> states;  // after each step
    int actions;               // after the event loop ran
    bool endSelected;
};

// A shown window of 200x100 with one button covering x 50 to 109 and y 30 to 69. The point named
// inside is the button's centre, and outside is bare window.
class PointerWindow {
public:
    PointerWindow() {
        window.resize(200, 100);
        // The window owns the button. A test may still delete it earlier, because a destroyed
        // QObject takes itself off its parent's list of children.
        button = new KLVButton(&window);
        button->setGeometry(50, 30, 60, 40);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // The native window is created by showing the widget; before that windowHandle() gives
        // null.
        handle = window.windowHandle();
        // Parks the pointer off the button, so that the first Enter of a test really is an entry.
        QTest::mouseMove(handle, outside);
        pump();
    }
    void step(Step s) {
        switch (s) {
        case Enter:
            QTest::mouseMove(handle, inside);
            break;
        case Leave:
            QTest::mouseMove(handle, outside);
            break;
        case Press:
            QTest::mousePress(handle, Qt::LeftButton, {}, last);
            break;
        case Release:
            QTest::mouseRelease(handle, Qt::LeftButton, {}, last);
            break;
        case DragOut:
            moveWithButton(outside);
            break;
        case DragIn:
            moveWithButton(inside);
            break;
        }
        // Remembers the position for the next Press or Release, which have none of their own.
        // After DragOut the release therefore lands outside the button.
        if (s == Enter || s == DragIn)
            last = inside;
        if (s == Leave || s == DragOut)
            last = outside;
    }

    QWidget window;
    KLVButton* button;
    QWindow* handle = nullptr;
    const QPoint inside{80, 50}, outside{10, 10};
    QPoint last{10, 10};

private:
    void moveWithButton(QPoint to) {
        // A move has no button of its own, so the changed button is NoButton while the held
        // buttons name the left one. The event goes to the window, leaving it to Qt to pass it to
        // the widget that took the press.
        QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
    }
};

}  // namespace

TEST(KLVButton, PointerSequences) {
    // In the first row the first release selects (3), the second press keeps 3, and the second
    // release gives 0 rather than 1, although the pointer is still inside. Dragging back in gives
    // 1, not 2, yet the release still fires, so the press must be remembered while the pointer is
    // away.
    const PointerCase cases[] = {
        {"toggle clicked twice", true, true, false, false,
         {Enter, Press, Release, Press, Release, Leave}, {1, 2, 3, 3, 0, 0}, 2, false},
        {"plain button: state 0 after the click until the next entry", false, true, false, false,
         {Enter, Press, Release, Leave, Enter}, {1, 2, 0, 0, 1}, 1, false},
        {"drag out and release: no action", false, true, false, false,
         {Enter, Press, DragOut, Release}, {1, 2, 0, 0}, 0, false},
        {"drag out and back in fires", false, true, false, false,
         {Enter, Press, DragOut, DragIn, Release}, {1, 2, 0, 1, 0}, 1, false},
        {"selected toggle dragged out stays selected", true, true, true, false,
         {Enter, Press, DragOut, Release}, {3, 3, 3, 3}, 0, true},
        {"selected ignores hover", true, true, true, false, {Enter, Leave, Enter}, {3, 3, 3}, 0, true},
        {"disabled: hover only", true, false, false, false,
         {Enter, Press, Release, Leave}, {1, 1, 1, 0}, 0, false},
        {"action with the button", false, true, false, true, {Enter, Press, Release}, {1, 2, 0}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps hover, selection and pending actions from carrying
        // over.
        PointerWindow w;
        KLVButton* b = w.button;
        b->setCanSelected(c.canSelected);
        b->setEnabled(c.enabled);
        if (c.startSelected)
            b->setSelected(true);
        int plain = 0, withSender = 0;
        KLVButton* sender = nullptr;
        // setAction takes a callable with or without the button as argument. Separate counters
        // show that the form which was set is the one called.
        if (c.actionWithSender)
            b->setAction([&](KLVButton* s) {
                ++withSender;
                sender = s;
            });
        else
            b->setAction([&] { ++plain; });

        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            w.step(c.steps[i]);
            // Read without running the event loop: the state changes while the event is handled,
            // and only the action waits.
            EXPECT_EQ(b->buttonState(), c.states[i]) << "after step " << i;
        }
        pump();
        EXPECT_EQ(plain + withSender, c.actions);
        EXPECT_EQ(b->selected(), c.endSelected);
        if (c.actionWithSender)
            EXPECT_EQ(sender, b);
        else
            EXPECT_EQ(withSender, 0);
    }
}

namespace {
// A release handed straight to the button, with no turn of the event loop.
void releaseInside(KLVButton* b) {
    const QPointF at(b->width() / 2.0, b->height() / 2.0);
    // sendEvent returns once the handler has run, which lets the caller look at the moment between
    // the release and the queued action.
    QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(b, &release);
}
}  // namespace

TEST(KLVButton, TheActionRunsOnTheNextTurnAndNeverForADestroyedButton) {
    PointerWindow w;
    int sent = 0;
    w.button->setAction([&] { ++sent; });
    w.step(Enter);
    w.step(Press);
    releaseInside(w.button);
    EXPECT_EQ(sent, 0);
    pump();
    EXPECT_EQ(sent, 1);

    w.step(Press);
    releaseInside(w.button);
    // Deletes the button while its second action is still queued. The count must stay at 1, so the
    // pending call has to be dropped with the button.
    delete w.button;
    pump();
    EXPECT_EQ(sent, 1);

    // Without an action a click only changes the state.
    PointerWindow bare;
    // A toggle would end the click selected, in state 3; a plain button ends in state 0.
    bare.button->setCanSelected(false);
    bare.step(Enter);
    bare.step(Press);
    bare.step(Release);
    pump();
    EXPECT_EQ(bare.button->buttonState(), 0u);
}

TEST(KLVButton, ActionMayDeleteItsButton) {
    PointerWindow w;
    QPointer<KLVButton> guard(w.button);
    int sent = 0;
    w.button->setAction([&](KLVButton* self) {
        ++sent;
        // Deletes the button from inside its own action, so nothing may touch the button once the
        // action returns. The QPointer turns null on destruction and proves that it is gone.
        delete self;
    });
    w.step(Enter);
    w.step(Press);
    w.step(Release);
    pump();
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(guard.isNull());
}
