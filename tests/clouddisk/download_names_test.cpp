// The download road's rules before a byte moves: the address escaping, the
// page's name as one file of the folder, the free final name and the
// folder check.
#include "clouddisk/download_names.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace clouddisk;

namespace {

// The percent sign is escaped as well, so an address that is already escaped gets a second layer:
// %41 becomes %2541. Non-ASCII characters go out as their UTF-8 bytes, é as C3 A9.
TEST(DownloadAddress, EscapesExactlyTheListedCharactersAndNonAscii) {
    struct Case {
        QString in, out;
    };
    const std::vector<Case> cases = {
        {"https://h/a b#c", "https://h/a%20b%23c"},
        {"https://h/x%41", "https://h/x%2541"},
        {"https://h/`^{}\"[]|\\<>", "https://h/%60%5E%7B%7D%22%5B%5D%7C%5C%3C%3E"},
        {"https://h/p?a=1&b=~!$'()*+,;:@/", "https://h/p?a=1&b=~!$'()*+,;:@/"},
        {QString::fromUtf8("https://h/é文"), "https://h/%C3%A9%E6%96%87"},
        {QString::fromUtf8("https://h/😀"), "https://h/%F0%9F%98%80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapedDownloadAddress(c.in), c.out) << c.in.toStdString();
}

// Slashes and NUL become underscores first, then the last dot splits off the extension, which is
// lower-cased. So "../x" turns into ".._x" and splits into "." and "_x". A dot in first place
// starts no extension, and nullopt stands for a refused name.
TEST(DownloadName, OnePlainComponentWithItsExtension) {
    struct Case {
        QString in;
        std::optional<QString> fileName, docType;
    };
    const std::vector<Case> cases = {
        {"report.PDF", "report", "pdf"},
        {"noext", "noext", ""},
        {"a.b.XDF", "a.b", "xdf"},
        {".hidden", ".hidden", ""},
        {"../x", ".", "_x"},  // the file ".._x"
        {"a/b.pdf", "a_b", "pdf"},
        {QString("a") + QChar(u'\0') + "b.pdf", "a_b", "pdf"},
        {"", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"..", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto name = downloadNameOf(c.in);
        // Compares presence first, so the dereferences below are reached only when both sides hold
        // a value.
        ASSERT_EQ(name.has_value(), c.fileName.has_value()) << c.in.toStdString();
        if (!name)
            continue;
        EXPECT_EQ(name->fileName, *c.fileName) << c.in.toStdString();
        EXPECT_EQ(name->docType, *c.docType) << c.in.toStdString();
    }
    EXPECT_EQ(downloadNameOf("noext")->withExtension(), "noext");  // no trailing dot

    // Long names are cut to 255 bytes, keeping the extension and whole
    // characters.
    const auto longName = downloadNameOf(QString(200, QChar(u'文')) + ".pdf");
    ASSERT_TRUE(longName);
    EXPECT_LE(longName->withExtension().toUtf8().size(), 255);
    EXPECT_TRUE(longName->withExtension().endsWith(".pdf"));
    // ".pdf" takes 4 of the 255 bytes and leaves 251. The character needs 3 bytes, so 83 of them
    // (249) fit and an 84th (252) would not.
    EXPECT_EQ(longName->fileName, QString(83, QChar(u'文')));
}

TEST(DownloadName, FirstFreeFinalNameSkipsFilesPartialsAndRunningTasks) {
    test_support::TempDir dir;
    const QString folder = QString::fromStdString(dir.str());
    auto touch = [&](const QString& name) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const DownloadName name{"report", "pdf"};
    auto none = [](const QString&) { return false; };
    EXPECT_EQ(freeDownloadPath(folder, name, none), folder + "/report.pdf");
    touch("report.pdf");
    touch("report (1).pdf.part");
    // report.pdf is taken, and "report (1).pdf" counts as taken because its partial exists, so 2
    // is the first free number.
    EXPECT_EQ(freeDownloadPath(folder, name, none), folder + "/report (2).pdf");
    // A running task reserves its path even though no file is there yet.
    auto running = [&](const QString& p) { return p == folder + "/report (2).pdf"; };
    EXPECT_EQ(freeDownloadPath(folder, name, running), folder + "/report (3).pdf");
    EXPECT_EQ(freeDownloadPath(folder, {"plain", ""}, none), folder + "/plain");

    // The counter never pushes a name past the limit.
    const DownloadName longName{QString(251, 'a'), "pdf"};
    // 251 letters plus ".pdf" fill the 255 bytes exactly. The suffix " (1)" needs 4 more, so the
    // stem is cut to 247.
    touch(QString(251, 'a') + ".pdf");
    const QString next = freeDownloadPath(folder, longName, none);
    EXPECT_EQ(QFileInfo(next).fileName(), QString(247, 'a') + " (1).pdf");
    // Only a direct child counts: a file in a subfolder is refused, and so is a path that climbs
    // out through "..".
    EXPECT_TRUE(isDirectlyInside(folder, next));
    EXPECT_FALSE(isDirectlyInside(folder, folder + "/sub/x"));
    EXPECT_FALSE(isDirectlyInside(folder, folder + "/../x"));
}

TEST(DownloadFolder, MustExistBeAFolderAndTakeFiles) {
    test_support::TempDir dir;
    const QString folder = QString::fromStdString(dir.str());
    // An empty string means the folder can be used; otherwise the result is the text to show.
    EXPECT_EQ(downloadFolderProblem(folder), "");
    EXPECT_EQ(downloadFolderProblem(folder + "/missing"), QString::fromUtf8(kFolderUnusable).arg(folder + "/missing"));
    EXPECT_NE(downloadFolderProblem(""), "");
    QFile f(folder + "/file");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_NE(downloadFolderProblem(folder + "/file"), "");
    // The probe leaves nothing behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"file"});
}

}  // namespace
