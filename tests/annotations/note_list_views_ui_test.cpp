/*
 * Checks the widgets of the note list and the small stroke pickers: row building and selection in
 * the list, the layout and close report of a cell, the colour and width items, the width row and
 * the closable header. Each test builds one widget, usually without a parent, and reads its
 * geometry, state or pixels directly. Where a click should report something, the test sets the
 * widget's public callback, clicks, lets events run with pump() and compares what was captured.
 */
#include "annotations/label.h"
#include "annotations/note_list_views.h"
#include "engine/pages/stroke_button.h"
#include "ui_test_helpers.h"
#include "widgets/image_names.h"
#include "widgets/klv_button.h"
#include "widgets/simple_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace annotations;
using ui_test::click;
using ui_test::pump;

namespace {

// Each record is a separate object, so comparing the shared pointers later proves which record a
// cell holds, even though the contents are alike.
std::vector<annotation_file::RecordPtr> records(int n) {
    std::vector<annotation_file::RecordPtr> list;
    for (int i = 0; i < n; ++i)
        list.push_back(std::make_shared<annotation_file::INISectionModel>());
    return list;
}

}  // namespace

TEST(NoteListViewController, RowsAndSelection) {
    NoteListViewController list;
    list.resize(360, 400);
    EXPECT_TRUE(list.bool_viewwillLoad());
    EXPECT_TRUE(list.bool_viewdidLoad());
    EXPECT_TRUE(list.tableView()->alternatingRowColors());
    EXPECT_EQ(list.closeButton()->parentWidget(), list.collecLabel());

    const auto data = records(3);
    list.setDataList(data);
    // -1 stands for no selection, both after loading and after the selection is cleared.
    EXPECT_EQ(list.selectCellIndex(), -1);
    ASSERT_EQ(list.tableView()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.tableView()->rowHeight(row), 60);
        auto* cell = qobject_cast<NoteListCellView*>(list.tableView()->cellWidget(row, 0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->model(), data[row]);
    }
    list.tableView()->selectRow(2);
    EXPECT_EQ(list.selectCellIndex(), 2);
    list.tableView()->clearSelection();
    EXPECT_EQ(list.selectCellIndex(), -1);

    // New records: nothing selected, even when a row was.
    list.tableView()->selectRow(1);
    list.setDataList(records(2));
    EXPECT_EQ(list.selectCellIndex(), -1);
    EXPECT_EQ(list.tableView()->rowCount(), 2);
}

TEST(NoteListCellView, LayoutAndCloseReport) {
    NoteListCellView cell;
    cell.resize(360, 60);
    EXPECT_EQ(cell.fileTypeImageView()->geometry(), QRect(10, 10, 40, 40));
    EXPECT_EQ(cell.closeButton()->geometry(), QRect(325, 20, 20, 20));
    // The texts start 10 after the icon, 10 + 40 + 10 = 60, and end 10 before the close button, 60
    // + 255 + 10 = 325.
    EXPECT_EQ(cell.fileNameLabel()->geometry(), QRect(60, 10, 255, 19));
    EXPECT_EQ(cell.fileNameLabel()->font().pixelSize(), 16);
    EXPECT_EQ(cell.fileDetailLabel()->geometry(), QRect(60, 33, 255, 17));
    EXPECT_EQ(cell.fileDetailLabel()->textColor(), QColor(0x66, 0x66, 0x66));
    EXPECT_FALSE(cell.closeButton()->canSelected());

    // Without a block a click does nothing; with one it reports the row.
    click(cell.closeButton());
    pump();
    std::optional<qint64> reported;
    cell.deleteClick = [&](qint64 row) { reported = row; };
    cell.setTableRow(7);
    click(cell.closeButton());
    pump();
    // The cell stands in no table here, so the 7 can only come from setTableRow(); a cell reports
    // the number it was given.
    EXPECT_EQ(reported, 7);
    EXPECT_FALSE(cell.closeButton()->selected());
}

TEST(KLVStrokeColorItem, ClicksReportTheButtonsColour) {
    KLVStrokeColorItem item(QStringLiteral("颜色"));
    EXPECT_EQ(item.baseView()->size(), QSize(230, 25));
    // Asserted, because the loop and the fixed indices below would otherwise read past the end of
    // the list.
    ASSERT_EQ(item.colorButtons().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(item.colorButtons()[i]->geometry(), QRect(20 + 45 * i, 0, 25, 25));
    std::vector<QString> reported;
    item.colorButtonsClickB = [&](const QString& c) { reported.push_back(c); };
    item.baseView()->show();
    click(item.colorButtons()[2]);
    pump();
    // Comparing the whole vector also proves that one click makes exactly one report.
    EXPECT_EQ(reported, std::vector<QString>{QStringLiteral("#FFCF50")});
    EXPECT_EQ(item.colorStr(), QStringLiteral("#FFCF50"));
    // A null sender matches no button and falls back to the first colour.
    item.colorButtonsClick(nullptr);
    EXPECT_EQ(item.colorStr(), QStringLiteral("#FF6630"));
    // The buttons show their colour.
    const QImage shown = item.colorButtons()[4]->shownImage();
    // (12, 12) is the middle of a 25 by 25 button.
    EXPECT_TRUE(ui_test::near(shown.pixel(12, 12), QColor(0x3F, 0x9B, 0xF8)));
}

TEST(KLVStrokeWidthItem, ImageIsChosenAtConstruction) {
    KLVStrokeWidthItem three(QStringLiteral("3"), 3);
    EXPECT_EQ(three.lineWidth(), 3);
    EXPECT_EQ(three.image(), widgets::imageNamed(QStringLiteral("linewidth3.png")));
    // Two null images would compare equal, so this makes sure the resource was really found.
    EXPECT_FALSE(three.image().isNull());
    three.setLineWidth(5);
    // The width has changed to 5 but the picture has not: the image is not derived again from
    // lineWidth().
    EXPECT_EQ(three.image(), widgets::imageNamed(QStringLiteral("linewidth3.png")));
    KLVStrokeWidthItem plain(QStringLiteral("1"));
    EXPECT_EQ(plain.lineWidth(), 1);
    EXPECT_EQ(plain.image(), widgets::imageNamed(QStringLiteral("linewidth1.png")));
}

TEST(KLVStrokeWidthView, TextThenAGreyLineToTheRightEdge) {
    KLVStrokeWidthView row(QRect(0, 0, 200, 30), 2);
    EXPECT_EQ(row.titleLB()->text(), QStringLiteral("2 pt"));
    EXPECT_EQ(row.titleLB()->x(), 10);
    // Rounded up to whole pixels, so the label is never narrower than its text.
    const int textWidth = int(std::ceil(textSize(QStringLiteral("2 pt"), 12).width()));
    EXPECT_EQ(row.titleLB()->width(), textWidth);
    // The line starts 10 after the text and stops 10 before the right edge. For a text 25 wide it
    // starts at 45 and is 200 - 10 - 45 = 145 wide, ending at 190.
    EXPECT_EQ(row.lineView()->geometry(), QRect(10 + textWidth + 10, 15, 200 - 10 - (20 + textWidth), 1));
    const QImage shot = ui_test::paintAlone(&row);
    // With the line ending at 190, x = 185 is still on it and x = 195 is in the clear margin.
    EXPECT_TRUE(ui_test::near(shot.pixel(185, 15), QColor(0xCC, 0xCC, 0xCC)));
    EXPECT_EQ(qAlpha(shot.pixel(195, 15)), 0);
    // The line stays pinned when the row grows.
    row.show();
    // Qt holds back the resize event of a hidden widget, so the row has to be shown before this.
    row.resize(300, 30);
    // QRect::right() is the last column inside, so a margin of 10 in 300 gives 289.
    EXPECT_EQ(row.lineView()->geometry().right(), 289);
    KLVStrokeWidthView none(QRect(0, 0, 200, 30));
    EXPECT_EQ(none.titleLB()->text(), QStringLiteral("0 pt"));
}

TEST(KLVTestView, CloseTakesTheHeaderAway) {
    QWidget palette;
    palette.resize(260, 200);
    // The QPointer turns null when the header is destroyed, which makes the deletion visible
    // without touching freed memory.
    QPointer<KLVTestView> header = new KLVTestView(QRect(0, 0, 260, 40), &palette);
    EXPECT_EQ(header->titleLB()->text(), QStringLiteral("颜色管理"));
    EXPECT_EQ(header->titleLB()->geometry(), QRect(0, 0, 260, 40));
    EXPECT_EQ(header->closeButton()->geometry(), QRect(230, 10, 20, 20));
    header->setStringText(QStringLiteral("线条"));
    EXPECT_EQ(header->stringText(), QStringLiteral("线条"));
    EXPECT_EQ(header->titleLB()->text(), QStringLiteral("线条"));
    palette.show();
    click(header->closeButton());
    pump();
    // Deletions put off with deleteLater() wait for an event loop; sending this event type carries
    // them out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.isNull());
    EXPECT_TRUE(palette.findChildren<KLVTestView*>().isEmpty());
}
