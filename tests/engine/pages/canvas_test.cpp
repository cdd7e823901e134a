// The page canvas and the properties window as the document view uses them.
#include "engine/pages/document_property.h"
#include "engine/pages/mu_scroll_view.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace pages;

// Builds each widget alone and reads back what a user would meet: the canvas's grey viewport and
// its scroll bars, then the properties window's parent, window type and labels.
TEST(Canvas, LightGreyAndScrolledVertically) {
    MuScrollView canvas;
    canvas.resize(300, 200);
    auto* content = new QWidget;
    // Five times the canvas height of 200, so there is something to scroll and the vertical bar
    // has to appear.
    content->resize(300, 1000);
    canvas.setWidget(content);
    canvas.show();
    EXPECT_EQ(canvas.viewport()->palette().color(QPalette::Window), QColor("#f4f4f4"));
    EXPECT_EQ(canvas.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(canvas.verticalScrollBar()->isVisibleTo(&canvas));
    // Where no page covers it, the canvas shows its grey.
    content->setAutoFillBackground(false);
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor("#f4f4f4"));
}

TEST(PropertiesWindow, AToolWindowOverItsDocumentWithThreeLabels) {
    QWidget documentWindow;
    documentProperty window(&documentWindow);
    EXPECT_EQ(window.parentWidget(), &documentWindow);
    EXPECT_EQ(window.windowType(), Qt::Tool);
    window.titleLb()->setText("report.pdf");
    window.FormatLB()->setText("PDF");
    window.pageLB()->setText(QString::asprintf("%ld", 12L));
    // findChildren searches nested children too, so an extra QLabel anywhere in the window breaks
    // this count.
    EXPECT_EQ(window.findChildren<QLabel*>().size(), 3);
    EXPECT_EQ(window.pageLB()->text(), "12");
}
