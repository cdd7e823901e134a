/*
 * Takes one file and its folder through the life of a bookmark: saving, starting and stopping
 * access, losing the file, removing the entry. Results are checked through the return values and
 * through the user defaults, where an entry sits under the path text itself. IsolatedHome comes
 * first because the defaults are shared by the process and it points them into a temporary folder.
 */
#include "service/scoped_bookmark.h"

#include "tests/service/service_test_support.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using service::KLVScopedBookMark;

TEST(ScopedBookmark, EntriesByThePathTextExactly) {
    service_test::IsolatedHome home;
    auto& bookmarks = KLVScopedBookMark::defaultShareBookmark();
    auto& defaults = platform::UserDefaults::standard();
    const QString folder = QString::fromStdString(home.dir().file("Docs"));
    std::filesystem::create_directories(folder.toStdString());
    const QString file = folder + "/a.pdf";
    std::ofstream(file.toStdString()) << "x";

    EXPECT_FALSE(bookmarks.bookmarkStartAccessingSecurityScopedResourceWithFilePath(file));
    EXPECT_FALSE(defaults.value(file.toStdString()));
    EXPECT_FALSE(bookmarks.saveOpenFileToBookmarkWithFilePath(folder + "/missing.pdf"));
    EXPECT_FALSE(defaults.value((folder + "/missing.pdf").toStdString()));

    ASSERT_TRUE(bookmarks.saveOpenFileToBookmarkWithFilePath(file));
    ASSERT_TRUE(bookmarks.saveOpenFileToBookmarkWithFilePath(file));  // replaces
    ASSERT_TRUE(bookmarks.saveOpenFileToBookmarkWithFilePath(folder));
    struct Case {
        QString path;
        bool access;
    } cases[] = {{file, true}, {folder, true}, {folder + "/", false}, {folder.toUpper(), false}, {file + "x", false}};
    // Start and stop must give the same answer. The folder was saved without a slash, so the
    // spelling with one finds no entry.
    for (const Case& c : cases) {
        EXPECT_EQ(bookmarks.bookmarkStartAccessingSecurityScopedResourceWithFilePath(c.path), c.access) << c.path.toStdString();
        EXPECT_EQ(bookmarks.bookmarkStopAccessingSecurityScopedResourceWithFilePath(c.path), c.access) << c.path.toStdString();
    }
    // The file went away: the entry stays but no longer gives access.
    std::filesystem::remove(file.toStdString());
    EXPECT_FALSE(bookmarks.bookmarkStartAccessingSecurityScopedResourceWithFilePath(file));
    EXPECT_TRUE(defaults.value(file.toStdString()));
    // Removal reports whether an entry existed, so it succeeds once even with the file gone.
    EXPECT_TRUE(bookmarks.removeFileBookmarkInfoWithFilePath(file));
    EXPECT_FALSE(bookmarks.removeFileBookmarkInfoWithFilePath(file));
}

}  // namespace
