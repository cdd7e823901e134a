#pragma once
// Helpers of the annotation view tests: clicks as a user makes them (move,
// press, release), event-loop turns, and pixel comparisons.

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace ui_test {

// Lets queued work (deferred button actions) run.
inline void pump() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A press at `press` and a release at `release`, both in `w`'s coordinates,
// sent through `w`'s window as the platform sends them, so Qt routes them to
// the widget under the pointer and keeps the pressed widget as the grabber
// (a release outside still reaches it). `w` must be shown.
inline void pressAndRelease(QWidget* w, QPoint press, QPoint release) {
    QWidget* top = w->window();
    if (!top->isVisible()) {
        top->show();
        (void)QTest::qWaitForWindowExposed(top);
    }
    QWindow* window = top->windowHandle();
    const QPoint from = w->mapTo(top, press), to = w->mapTo(top, release);
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

inline void click(QWidget* w, QPoint at) {
    pressAndRelease(w, at, at);
}

inline void click(QWidget* w) {
    click(w, w->rect().center());
}

inline ::testing::AssertionResult near(QRgb actual, QColor expected, int tolerance = 3) {
    const QRgb e = expected.rgba();
    if (std::abs(qRed(actual) - qRed(e)) <= tolerance && std::abs(qGreen(actual) - qGreen(e)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(e)) <= tolerance && std::abs(qAlpha(actual) - qAlpha(e)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got #" << QString::number(actual, 16).toStdString() << ", expected #"
                                         << QString::number(e, 16).toStdString();
}

// The widget as it paints itself, over nothing (transparent where it paints
// nothing), at a device pixel ratio of 1.
inline QImage paintAlone(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Saves a look at the widget for a person to check, when READER_UI_SHOTS
// names a folder.
inline void saveShot(QWidget* w, const char* name) {
    const QByteArray folder = qgetenv("READER_UI_SHOTS");
    if (!folder.isEmpty())
        w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                       QStringLiteral(".png"));
}

}  // namespace ui_test
