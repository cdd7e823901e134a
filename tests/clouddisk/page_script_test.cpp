// Scripts to the pages: every text arrives as written, and only plain
// function names are called.
#include "clouddisk/page_script.h"

#include <gtest/gtest.h>

using namespace clouddisk;

TEST(PageScript, QuotedTexts) {
    struct Case {
        QString text;
        QString quoted;
    };
    const Case cases[] = {
        {"", "''"},
        {"plain 中文", "'plain 中文'"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
        {"\\'", "'\\\\\\''"},
        {"a\nb\rc\td", "'a\\nb\\rc\\td'"},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F), "'\\u0001\\u001f\\u007f'"},
        {QString(QChar(0x2028)) + QChar(0x2029), "'\\u2028\\u2029'"},
        {"');alert(1);('", "'\\');alert(1);(\\''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotedScriptText(c.text), c.quoted) << c.text.toStdString();
}

TEST(PageScript, CallbackNames) {
    for (const char* good : {"a", "_f", "$", "box.list.show", "f1", "A_b$2"})
        EXPECT_TRUE(isCallbackName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "1f", ".f", "f()", "f;alert(1)", "f g", "f-g", "f\n", "a['b']"})
        EXPECT_FALSE(isCallbackName(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(isCallbackName(QStringLiteral("函数")));
}

TEST(PageScript, Calls) {
    EXPECT_EQ(pageCall("show", {"a", "b'c"}), QString("show('a','b\\'c')"));
    EXPECT_EQ(pageCall("show", {}), QString("show()"));
    EXPECT_EQ(pickerCall("pick", {"1"}), QString("pick('1');"));
    EXPECT_FALSE(pageCall("", {"a"}));
    EXPECT_FALSE(pickerCall("x);y(", {"a"}));
    EXPECT_EQ(historyCall(R"({"a":"x)" + QString(QChar(0x2028)).toUtf8() + R"("})"),
              QString(R"(init_history_data({"a":"x\u2028"}))"));
    EXPECT_EQ(transferPush(R"({"n":"it's"})"), QString(R"(updateTransInfo('{"n":"it\'s"}'))"));
}
