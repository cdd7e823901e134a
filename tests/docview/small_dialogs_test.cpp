/*
 * Drives two dialogs through their own widgets: keys typed into the page field, scales set on the
 * combo box, buttons clicked. Results come back through the callbacks a caller sets, ensureBlock
 * with the text and closeBlock without arguments, so the tests capture both in locals and check
 * them after the clicks.
 */
#include "docview/small_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace docview;

TEST(GoToPageWindow, FieldTakesOnlyPagesOfTheDocument) {
    GoToPageWindowController dialog;
    dialog.setMaxNum(12);
    QLineEdit* field = dialog.pageTextField();
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"0", ""}, {"13", "1"}, {"abc", ""}, {"12", "12"}, {"7", "7"}};
    for (const auto& c : cases) {
        // With a maximum of 12, typing 13 keeps the 1 and refuses the 3, because the check runs as
        // each key arrives.
        field->clear();
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), QString(c.kept)) << c.typed;
    }
}

TEST(GoToPageWindow, OkHandsTheTextAndCancelCallsClose) {
    GoToPageWindowController dialog;
    dialog.setMaxNum(12);
    QString handed;
    int closed = 0;
    dialog.pageTextField()->setText("12");
    dialog.ensureButton()->click();  // nothing set: nothing happens
    dialog.ensureBlock = [&](const QString& text) { handed = text; };
    dialog.closeBlock = [&] { ++closed; };
    dialog.ensureButton()->click();
    dialog.cancelButton()->click();
    EXPECT_EQ(handed, "12");
    EXPECT_EQ(closed, 1);
}

TEST(ScaleCustomWindow, SelectsTheMatchingPercentageOrKeepsTheSelection) {
    ScaleCustomWindowController dialog;
    QComboBox* box = dialog.comboBox();
    ASSERT_EQ(box->count(), 14);
    EXPECT_EQ(box->itemText(0), "8.33%");
    EXPECT_EQ(box->itemText(13), "6400%");
    dialog.setScale(0.33);  // a fit-width scale: nothing matches, nothing chosen
    EXPECT_EQ(box->currentIndex(), -1);
    dialog.setScale(double(0.0833f));
    EXPECT_EQ(box->currentIndex(), 0);
    dialog.setScale(2.0);
    EXPECT_EQ(box->currentIndex(), 8);
    dialog.setScale(0.33);
    EXPECT_EQ(box->currentIndex(), 8) << "no match keeps the selection";
    // The scale is stored as given even when no item matches, so it can differ from the selected
    // percentage.
    EXPECT_EQ(dialog.scale(), 0.33);
}

TEST(ScaleCustomWindow, OkHandsTheChosenOrTypedText) {
    ScaleCustomWindowController dialog;
    QString handed;
    bool closed = false;
    dialog.cancelButton()->click();  // no close block: nothing happens
    dialog.ensureBlock = [&](const QString& text) { handed = text; };
    dialog.closeBlock = [&] { closed = true; };
    dialog.setScale(1.5);
    dialog.ensureButton()->click();
    EXPECT_EQ(handed, "150%");
    // setEditText leaves the selection alone, so the second OK shows that the text is handed on,
    // not the selected item.
    dialog.comboBox()->setEditText("333%");
    dialog.ensureButton()->click();
    EXPECT_EQ(handed, "333%");
    dialog.cancelButton()->click();
    EXPECT_TRUE(closed);
}
