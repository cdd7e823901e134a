/*
 * Checks the string helpers against tables of inputs, and the file size helper against a real
 * folder tree built in a temporary directory. Sizes come back as decimal strings, so expected sums
 * are turned into strings before comparing. The folder tests take the sizes of directories and
 * links from lstat, because those depend on the file system.
 */
#include "widgets/text_helpers.h"

#include "tests/support/test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace widgets;
namespace fs = std::filesystem;

TEST(TextHelpers, NotAnEmptyString) {
    struct Case {
        QVariant value;
        bool expected;
    };
    // Only null values and strings of length zero count as empty. Blanks, the number 0 and even an
    // empty list count as not empty.
    const Case cases[] = {
        {QVariant(), false},
        {QVariant::fromValue(nullptr), false},
        {QString(), false},
        {QString(""), false},
        {QString("  "), true},
        {QString("a"), true},
        {0, true},
        {1.5, true},
        {QVariantList{}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(klv_isNotAnEmptyString(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(TextHelpers, ContainsString) {
    EXPECT_TRUE(klv_containsString("abcdef", "cde"));
    EXPECT_FALSE(klv_containsString("abcdef", "CDE"));
    // A null or empty search text is never found, not even in an empty string. QString::contains
    // would answer true here.
    EXPECT_FALSE(klv_containsString("abcdef", QString()));
    EXPECT_FALSE(klv_containsString("abcdef", ""));
    EXPECT_FALSE(klv_containsString("", ""));
    EXPECT_FALSE(klv_containsString("ab", "abc"));
}

TEST(TextHelpers, IsPureInt) {
    struct Case {
        const char16_t* text;
        bool expected;
    };
    // Accepts white space around one optional sign and ASCII digits. The 32-digit numbers fit no
    // built-in integer, so the answer cannot depend on a conversion that overflows. Full-width and
    // Arabic-Indic digits are refused although Unicode counts them as digits.
    const Case cases[] = {
        {u"12", true},
        {u"  -7 ", true},
        {u"\n+42\r\n\t", true},
        {u"0", true},
        {u"99999999999999999999999999999999", true},
        {u"-99999999999999999999999999999999", true},
        {u"1.5", false},
        {u"12a", false},
        {u"", false},
        {u"   ", false},
        {u"-", false},
        {u"+-1", false},
        {u"1 2", false},
        {u"- 7", false},
        {u"\uFF11\uFF12", false},
        {u"\u0661", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(klv_isPureInt(text), c.expected) << text.toStdString();
    }
}

namespace {
void writeFile(const fs::path& path, std::size_t bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file has its full size
    // on disk before anything measures it.
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}
// Gives the size of the entry itself; lstat does not follow a symbolic link.
unsigned long long lstatSize(const fs::path& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_size;
}
QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}
}  // namespace

TEST(FileSize, FilesFoldersLinksAndMissingPaths) {
    test_support::TempDir tmp;
    const fs::path root = tmp.path() / "root";
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(tmp.path() / "empty");
    writeFile(root / "a", 1000);
    writeFile(root / "sub" / "b", 234);
    writeFile(root / "sub" / "deeper" / "c", 5);
    writeFile(tmp.path() / "outside", 100000);
    // Links count with their own size; what they point to is not walked.
    fs::create_symlink(tmp.path() / "outside", root / "link-to-file");
    // This link leads back to a folder that contains root. Following it would go round in circles
    // and also count the 100000 bytes of outside.
    fs::create_directory_symlink(tmp.path(), root / "link-to-parent");
    // Opening a pipe for reading can block until a writer comes, so the helper must get by with
    // its file information.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

    // Folders below root add their own size as well as their content, but root's own size is left
    // out. That is also why the empty folder gives 0.
    unsigned long long expected = 1000 + 234 + 5 + lstatSize(root / "sub") + lstatSize(root / "sub" / "deeper") +
                                  lstatSize(root / "link-to-file") + lstatSize(root / "link-to-parent") +
                                  lstatSize(root / "fifo");
    EXPECT_EQ(klv_fileSizeWithPath(q(root)), QString::number(expected));
    EXPECT_EQ(klv_fileSizeWithPath(q(root / "a")), "1000");
    EXPECT_EQ(klv_fileSizeWithPath(q(root / "link-to-file")), QString::number(lstatSize(root / "link-to-file")));
    EXPECT_EQ(klv_fileSizeWithPath(q(tmp.path() / "empty")), "0");
    // A missing path and an empty one give the same "0" as an empty folder, so a caller cannot
    // tell them apart.
    EXPECT_EQ(klv_fileSizeWithPath(q(tmp.path() / "missing")), "0");
    EXPECT_EQ(klv_fileSizeWithPath(""), "0");
}

TEST(FileSize, UnreadableFoldersCountAsFarAsReadable) {
    // Permission bits do not stop root, which would count the 50 hidden bytes too.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    test_support::TempDir tmp;
    const fs::path root = tmp.path() / "root";
    fs::create_directories(root / "closed");
    writeFile(root / "a", 10);
    writeFile(root / "closed" / "hidden", 50);
    const auto closedSize = lstatSize(root / "closed");
    fs::permissions(root / "closed", fs::perms::none);
    // The closed folder still counts with its own size, which needs no right to read it; the 50
    // bytes inside are left out without failing the whole sum.
    EXPECT_EQ(klv_fileSizeWithPath(q(root)), QString::number(10 + closedSize));
    // Gives the owner access again so that the folder's content can be removed.
    fs::permissions(root / "closed", fs::perms::owner_all);
}

TEST(TextHelpers, UuidIsLowerCaseAndFresh) {
    const QString a = uuidString(), b = uuidString();
    // The anchors rule out the braces that QUuid::toString adds by default, and the character
    // classes rule out upper case.
    static const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(TextHelpers, UncalledHelpers) {
    // A map comes out without its outer braces, and spaces vanish even inside keys and values: "b
    // c" becomes "bc". A list keeps its brackets.
    EXPECT_EQ(klv_convertToJsonData(QVariantMap{{"a", 1}, {"b c", "x y"}}), "\"a\":1,\"bc\":\"xy\"");
    EXPECT_EQ(klv_convertToJsonData(QVariantList{1, 2}), "[1,2]");
    // Only ASCII letters and digits remain, so the accented letter and the full-width digit are
    // dropped along with the punctuation.
    EXPECT_EQ(TransferredMeaning::stingbyreplacestring(QString::fromUtf16(u"a-B 9_\u00e9\uFF11z")), "aB9z");
}
