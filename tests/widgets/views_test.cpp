/*
 * Checks the small views in shown windows: where they place their children, what they paint, which
 * pointer events they let through and when they delete themselves. Painted results are judged by
 * pixels, layout by exact rectangles. Several tests need the window on screen first, because Qt
 * holds back resize events for hidden widgets.
 */
#include "widgets/image_helpers.h"
#include "widgets/image_names.h"
#include "widgets/klv_tool_button.h"
#include "widgets/simple_views.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

QImage solid(QColor c, QSize size = QSize(60, 60)) {
    return imageWithColor(c, size);
}

// Whether the rectangle holds text pixels (darker than the background)
// that are blue, or grey.
bool hasTextPixels(const QImage& image, const QRect& rect, bool blue) {
    // Stops at the first pixel of the wanted kind. Blue needs blue to exceed red by more than 80;
    // grey needs red below 176 and red and blue less than 12 apart, which leaves out a light
    // background. No pixel can be both, so the two searches tell the caption's colours apart.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const bool bluish = qBlue(p) - qRed(p) > 80;
            const bool greyish = qRed(p) < 0xb0 && std::abs(qRed(p) - qBlue(p)) < 12;
            if (blue ? bluish : greyish)
                return true;
        }
    return false;
}

}  // namespace

TEST(KLVToolButton, LayoutSelectionAndClicks) {
    // Children are laid out on resize, which Qt delivers to shown widgets.
    QWidget window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* b = new KLVToolButton(&window);
    b->setGeometry(10, 10, 60, 70);
    b->show();
    b->setNormalImage(solid(Qt::gray), solid(Qt::blue));
    b->setToolText("高亮");
    // The image keeps 30x30 and is centred: (60 - 30) / 2 = 15, and 25 once the button is 80 wide.
    // The caption takes the full width from y 40 to the bottom, 70 - 40 = 30.
    EXPECT_EQ(b->toolImageView()->geometry(), QRect(15, 0, 30, 30));
    EXPECT_EQ(b->toolTextField()->geometry(), QRect(0, 40, 60, 30));
    EXPECT_EQ(b->toolTextField()->font().pixelSize(), 10);
    EXPECT_FALSE(b->isCheckable());
    b->resize(80, 70);
    EXPECT_EQ(b->toolImageView()->geometry(), QRect(25, 0, 30, 30));
    EXPECT_EQ(b->toolTextField()->geometry(), QRect(0, 40, 80, 30));

    const struct {
        bool selected;
        QColor image;
    } looks[] = {{true, Qt::blue}, {false, Qt::gray}};
    for (const auto& look : looks) {
        b->setSelected(look.selected);
        const QImage shown = b->grab().toImage();
        // Pixel (40, 15) is the middle of the image, which starts at x 25 and is 30 wide.
        EXPECT_EQ(shown.pixel(40, 15), look.image.rgb()) << look.selected;
        // The caption is drawn in its own colour, not the button's text colour.
        EXPECT_TRUE(hasTextPixels(shown, QRect(0, 40, 80, 20), look.selected)) << look.selected;
        EXPECT_FALSE(hasTextPixels(shown, QRect(0, 40, 80, 20), !look.selected)) << look.selected;
    }

    int clicks = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    // Positions are in the window, and the button starts at (10, 10). The first click lands on the
    // image at (40, 20), the second on the caption at (40, 50); both must reach the button through
    // its child widgets.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 60));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(b->selected());
}

namespace {

// Counts every pointer event that reaches it.
class Recorder : public QWidget {
public:
    using QWidget::QWidget;
    int events = 0, menus = 0;

protected:
    // None of these handlers calls the base class, which would ignore the event and send it on to
    // the parent. Each event is therefore counted by one recorder only.
    void mousePressEvent(QMouseEvent*) override { ++events; }
    void mouseReleaseEvent(QMouseEvent*) override { ++events; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++events; }
    void mouseMoveEvent(QMouseEvent*) override { ++events; }
    void wheelEvent(QWheelEvent*) override { ++events; }
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
};

}  // namespace

TEST(BaseView, SwallowsThePointerOverAPage) {
    Recorder parent;
    parent.resize(300, 200);
    // Without tracking, Qt reports moves only while a button is held, and the plain moves below
    // would prove nothing.
    parent.setMouseTracking(true);
    auto* page = new Recorder(&parent);
    page->setGeometry(0, 0, 300, 200);
    page->setMouseTracking(true);
    // Created last, so it lies on top of the page, its sibling. The parent is watched as well,
    // because an event the backdrop ignored would climb to it.
    auto* backdrop = new BaseView(&parent);
    backdrop->setGeometry(0, 0, 300, 200);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QWindow* window = parent.windowHandle();
    const QPoint at(150, 100);

    QTest::mouseMove(window, at);
    QTest::mouseMove(window, at + QPoint(5, 5));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    QTest::mouseClick(window, Qt::MiddleButton, {}, at);
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, window->mapToGlobal(at));
    // Sent straight to the backdrop; if it were ignored, Qt would offer it to the parent next.
    QApplication::sendEvent(backdrop, &menu);
    QCoreApplication::processEvents();

    EXPECT_EQ(page->events, 0);
    EXPECT_EQ(parent.events, 0);
    EXPECT_EQ(page->menus + parent.menus, 0);

    // The same events do reach the page once the backdrop is gone.
    delete backdrop;
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    // The right click counts as a press and a release, and Qt also makes a context menu event of
    // it. The wheel event below adds the third.
    EXPECT_EQ(page->events, 2);
    EXPECT_EQ(page->menus, 1);
    QApplication::sendEvent(window, &wheel);
    EXPECT_EQ(page->events, 3);
}

TEST(KLVProgressView, LabelKeepsItsSizeAndTheBarFollowsTheWidth) {
    KLVProgressView view;
    view.resize(300, 100);
    view.show();
    QLabel* label = view.messageLB();
    EXPECT_EQ(label->text(), "正在缓存，请稍后。。。");
    EXPECT_EQ(label->font().pixelSize(), 16);
    const QSize labelSize = label->size();
    EXPECT_EQ(labelSize, label->sizeHint());
    EXPECT_EQ(label->y(), 20);
    EXPECT_EQ(label->x(), (300 - labelSize.width()) / 2);
    // The bar keeps 20 points free on both sides, so its width is 300 - 40 = 260 here and 500 - 40
    // = 460 after the resize. It starts 20 below the label, whose height comes from the font.
    EXPECT_EQ(view.progressIndicator()->geometry(), QRect(20, 20 + labelSize.height() + 20, 260, 40));

    view.resize(500, 140);
    EXPECT_EQ(label->size(), labelSize);
    EXPECT_EQ(label->x(), (500 - labelSize.width()) / 2);
    EXPECT_EQ(view.progressIndicator()->geometry(), QRect(20, 20 + labelSize.height() + 20, 460, 40));

    // The bar counts in thousandths and rounds: 0.4567 gives 456.7 and so 457. Values beyond the
    // range are held at 0 or 1000, and a value that is not a number gives 0.
    const struct {
        double fraction;
        int value;
    } steps[] = {{0.0, 0}, {0.4567, 457}, {1.0, 1000}, {1.5, 1000}, {-1, 0}, {std::nan(""), 0}};
    for (const auto& s : steps) {
        view.setProgress(s.fraction);
        EXPECT_EQ(view.progressIndicator()->value(), s.value) << s.fraction;
    }
}

TEST(KLVProgressIndicator, SpinsOnlyWhileLoadingAndLeavesWhenStopped) {
    // Stopping must remove the cover even when loading was never started.
    for (bool started : {true, false}) {
        QWidget holder;
        holder.resize(200, 100);
        holder.show();
        QPointer<KLVProgressIndicator> cover = new KLVProgressIndicator(&holder);
        cover->resize(200, 100);
        cover->show();
        // A 40x40 indicator centred in 200x100: (200 - 40) / 2 = 80 and (100 - 40) / 2 = 30.
        EXPECT_EQ(cover->indicator()->geometry(), QRect(80, 30, 40, 40));
        EXPECT_FALSE(cover->indicator()->isSpinning());
        if (started) {
            cover->startLoading();
            EXPECT_TRUE(cover->indicator()->isSpinning());
        }
        cover->stopLoading();
        ASSERT_FALSE(cover.isNull()) << "deleted later, not at once";
        EXPECT_FALSE(cover->indicator()->isSpinning());
        // The cover leaves its parent at once, while the object itself lives on until the deferred
        // deletion runs.
        EXPECT_TRUE(holder.findChildren<KLVProgressIndicator*>().isEmpty());
        // Delivers the deferred deletion by hand, since the test runs no event loop that would do
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cover.isNull()) << started;
    }
}

TEST(MuBackView, PenCursorOnlyForExactlyThePenTool) {
    QImage pen = solid(Qt::black, QSize(16, 16));
    registerImage("note_pen.png", pen);
    MuBackView view;
    view.resize(100, 100);
    view.resetCursorRects();
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor) << "no tool reader set";

    quint64 tool = 1;
    // The lambda reads the variable by reference, so later assignments to tool are seen, but the
    // cursor follows only when the view is asked to reset it.
    view.currentTool = [&] { return tool; };
    view.show();  // showing asks again
    EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view.cursor().pixmap().size(), QSize(16, 16));

    // The value must equal 1 exactly. 1 | 128 is 129, which contains the pen's bit and still gives
    // the arrow.
    for (quint64 other : {quint64(0), quint64(1 | 128), quint64(2), quint64(128)}) {
        tool = other;
        view.resetCursorRects();
        EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor) << other;
    }
    tool = 1;
    view.resetCursorRects();
    EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(view.autoFillBackground());
    registerImage("note_pen.png", QImage());
}
