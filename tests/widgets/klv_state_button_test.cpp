// The shared part of the owner-drawn buttons, through a subclass that only
// records what it is asked to show. The pointer sequences themselves are
// tabled in klv_button_test.cpp.

#include "widgets/klv_state_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace widgets;

namespace {

class Probe : public KLVStateButton {
public:
    explicit Probe(QWidget* parent = nullptr) : KLVStateButton(parent) {}
    void setAction(std::function<void(Probe*)> action) { setButtonAction(std::move(action)); }

    std::vector<Look> looks;
    std::vector<QImage> normalImages;

protected:
    void showLook(const Look& look) override { looks.push_back(look); }
    void showNormalImage(const QImage& image) override { normalImages.push_back(image); }
};

QImage solid(QColor c) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

void pump() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A parent that counts the presses its child let through.
class Host : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

}  // namespace

TEST(KLVStateButton, EachApplicationHandsTheStatesLookToTheSubclass) {
    Probe b;
    const QColor titles[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    b.setNormalColor(titles[0]);
    b.setHoverColor(titles[1]);
    b.setHighlightColor(titles[2]);
    b.setSelectedColor(titles[3]);
    b.setHoverImage(solid(Qt::green));
    b.setSelectedImage(solid(Qt::yellow));
    EXPECT_TRUE(b.looks.empty()) << "storing a value applies nothing";

    // The normal image alone is shown at once, and only as that.
    b.setNormalImage(solid(Qt::red));
    ASSERT_EQ(b.normalImages.size(), 1u);
    EXPECT_EQ(b.normalImages[0].pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(b.looks.empty());

    const struct {
        const char* what;
        std::function<void()> step;
        std::size_t applied;  // looks handed over by the step
        QColor title;         // of the last one
        bool image;           // whether it carries an image
    } table[] = {
        {"a new state", [&] { b.setButtonState(1); }, 1, titles[1], true},
        {"the same state again", [&] { b.setButtonState(1); }, 0, titles[1], true},
        {"highlight has no image", [&] { b.setButtonState(2); }, 1, titles[2], false},
        {"selected", [&] { b.setSelected(true); }, 1, titles[3], true},
        {"selected again still applies", [&] { b.setSelected(true); }, 1, titles[3], true},
        {"border switch", [&] { b.setHasBorder(true); }, 1, titles[3], true},
        {"toggle switch", [&] { b.setCanSelected(false); }, 1, titles[3], true},
        {"outside the table", [&] { b.setButtonState(9); }, 1, QColor(Qt::transparent), false},
        {"back to normal", [&] { b.setSelected(false); }, 1, titles[0], true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const std::size_t before = b.looks.size();
        row.step();
        ASSERT_EQ(b.looks.size() - before, row.applied);
        EXPECT_EQ(b.looks.back().titleColor, row.title);
        EXPECT_EQ(!b.looks.back().image.isNull(), row.image);
    }
    EXPECT_EQ(b.buttonState(), 0u);
    EXPECT_EQ(b.normalImages.size(), 1u) << "applying a state is not setting the normal image";

    // Moving into a parent applies the current state again.
    const std::size_t before = b.looks.size();
    QWidget parent;
    b.setParent(&parent);
    EXPECT_GT(b.looks.size(), before);
    EXPECT_EQ(b.looks.back().titleColor, titles[0]);
    b.setParent(nullptr);
}

TEST(KLVStateButton, OnlyTheLeftButtonPressesAndADoubleClickPressesTwice) {
    Host host;
    host.resize(200, 100);
    auto* b = new Probe(&host);
    b->setGeometry(50, 30, 60, 40);
    int sent = 0;
    Probe* sender = nullptr;
    b->setAction([&](Probe* s) {
        ++sent;
        sender = s;
    });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QWindow* window = host.windowHandle();
    const QPoint inside(80, 50);
    QTest::mouseMove(window, inside);
    pump();
    ASSERT_EQ(b->buttonState(), 1u);

    // Another button passes to the parent and changes nothing.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(window, other, {}, inside);
        EXPECT_EQ(b->buttonState(), 1u);
        QTest::mouseRelease(window, other, {}, inside);
        pump();
        EXPECT_EQ(b->buttonState(), 1u);
        EXPECT_FALSE(b->selected());
    }
    EXPECT_EQ(host.presses, 2);
    EXPECT_EQ(sent, 0);

    // A double click is two clicks of a toggle: on and off again.
    QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
    pump();
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(sender, b);
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(host.presses, 2);

    // Without an action a click only toggles.
    b->setAction(nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, inside, 500);
    pump();
    EXPECT_TRUE(b->selected());
    EXPECT_EQ(sent, 2);
}
