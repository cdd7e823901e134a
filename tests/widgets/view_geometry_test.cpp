/*
 * Checks that the helpers read and write a widget's geometry, where changing one edge or the
 * origin moves the widget and keeps its size.
 */
#include "widgets/view_geometry.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace widgets;

TEST(ViewGeometry, ReadsAndWritesTheWholeFrame) {
    QWidget w;
    w.setGeometry(10, 20, 30, 40);
    EXPECT_EQ(left(&w), 10);
    EXPECT_EQ(top(&w), 20);
    // The right edge is x plus width, 10 + 30 = 40, whereas QRect::right() would give 39.
    EXPECT_EQ(right(&w), 40);
    EXPECT_EQ(bottom(&w), 60);
    EXPECT_EQ(size(&w), QSize(30, 40));

    setRight(&w, 100);
    // Moved, not stretched: 100 - 30 = 70.
    EXPECT_EQ(w.geometry(), QRect(70, 20, 30, 40));
    setBottom(&w, 100);
    EXPECT_EQ(w.geometry(), QRect(70, 60, 30, 40));
    leftAdd(&w, -5);
    topAdd(&w, 5);
    widthAdd(&w, 10);
    heightAdd(&w, -10);
    EXPECT_EQ(w.geometry(), QRect(65, 65, 40, 30));
    setOrigin(&w, QPoint(1, 2));
    setSize(&w, QSize(3, 4));
    EXPECT_EQ(w.geometry(), QRect(1, 2, 3, 4));
    setLeft(&w, 7);
    setTop(&w, 8);
    setWidth(&w, 9);
    setHeight(&w, 11);
    EXPECT_EQ(w.geometry(), QRect(7, 8, 9, 11));
}
