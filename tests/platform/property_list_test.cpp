/*
 * Writes property lists and user defaults to temporary folders and reads them back, including
 * damaged, oversized and unwritable files. The reader answers a bad file with an empty optional,
 * and the defaults build on that by starting with no values. Several tests open a second object on
 * the same path, so what they compare comes from the disk and not from memory.
 */
#include "platform/property_list.h"
#include "platform/user_defaults.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

using namespace platform;
using test_support::TempDir;

namespace {
void writeText(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the caller reads it.
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(PropertyList, RoundTripsEveryValueKind) {
    TempDir dir;
    PlistDict inner{{"deep", PlistValue("yes")}};
    PlistDict dict{
        {"text", PlistValue("héllo 提示")},
        {"count", PlistValue(42)},
        {"negative", PlistValue(std::int64_t(-7))},
        {"scale", PlistValue(1.25)},
        {"flag", PlistValue(true)},
        {"bytes", PlistValue(PlistData{0, 1, 254, 255})},
        {"list", PlistValue(PlistArray{PlistValue("a"), PlistValue(2)})},
        {"inner", PlistValue(inner)},
    };
    // Neither folder exists yet, so the write also has to create the missing parents.
    const std::string path = dir.file("sub/folder/a.plist");
    ASSERT_TRUE(writePlistDictionary(path, dict));
    auto back = readPlistDictionary(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, dict);
    // Only the target remains: the temporary file was renamed, not left.
    int files = 0;
    // Adding the bool counts regular files, so a leftover temporary file would make the total 2.
    for (auto& e : std::filesystem::directory_iterator(dir.file("sub/folder")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(PropertyList, RealsAreWrittenWithAPointUnderACommaLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    const std::string xml = plistXml({{"scale", PlistValue(1.5)}});
    // The locale belongs to the whole process, so it is restored before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(xml.find("1.5"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("1,5"), std::string::npos) << xml;
}

TEST(PropertyList, WhatIsNotADictionaryReadsAsNothing) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"garbage", "this is not a property list"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b"},
        {"array at top", "<plist version=\"1.0\"><array><string>x</string></array></plist>"},
        {"string at top", "<plist version=\"1.0\"><string>x</string></plist>"},
        {"binary garbage", "bplist00\x01\x02\x03"},
    };
    for (const auto& c : cases) {
        // The case name doubles as the file name, which gives every case a file of its own.
        const std::string path = dir.file(std::string(c.name) + ".plist");
        writeText(path, c.content);
        EXPECT_FALSE(readPlistDictionary(path).has_value()) << c.name;
    }
    EXPECT_FALSE(readPlistDictionary(dir.file("missing.plist")).has_value());
    // On Linux a folder can be opened for reading and fails only when read, so this takes another
    // path than the missing file.
    EXPECT_FALSE(readPlistDictionary(dir.str()).has_value()) << "a folder";
}

TEST(PropertyList, OversizedFileIsRefusedUnread) {
    TempDir dir;
    const std::string path = dir.file("big.plist");
    {
        std::ofstream out(path, std::ios::binary);
        out << "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>";
    }
    // Growing the file pads it with zero bytes to one byte past the limit, without having to write
    // that much data. The dictionary at its start does not make it acceptable.
    std::filesystem::resize_file(path, kMaxPlistFileSize + 1);
    EXPECT_FALSE(readPlistDictionary(path).has_value());
}

TEST(PropertyList, UnknownNodeKindsAreSkipped) {
    TempDir dir;
    const std::string path = dir.file("date.plist");
    writeText(path,
              "<plist version=\"1.0\"><dict><key>when</key><date>2020-01-01T00:00:00Z</date>"
              "<key>keep</key><string>v</string></dict></plist>");
    auto dict = readPlistDictionary(path);
    ASSERT_TRUE(dict.has_value());
    // The key goes together with its unsupported value. Had only the value been skipped, "when"
    // could have been paired with the next one.
    EXPECT_EQ(dict->count("when"), 0u);
    ASSERT_EQ(dict->count("keep"), 1u);
    EXPECT_EQ(*dict->at("keep").asString(), "v");
}

TEST(PropertyList, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("keep.plist");
    ASSERT_TRUE(writePlistDictionary(path, {{"a", PlistValue("old")}}));
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The folder has lost its write permission by now, so no new file can be created in it,
    // although the old one can still be read.
    const bool wrote = writePlistDictionary(path, {{"a", PlistValue("new")}});
    // Given back before the skip or the check can leave the test, since a folder's entries cannot
    // be deleted without write permission.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    // A privileged user such as root can write regardless, and then there is no failed write to
    // examine.
    if (wrote)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(*readPlistDictionary(path)->at("a").asString(), "old");
}

TEST(UserDefaults, WritesThroughOnEveryChangeAndReadsTypes) {
    TempDir dir;
    const std::string path = dir.file("defaults.plist");
    {
        UserDefaults defaults(path);
        defaults.setValue("USER_CONFIG_TOKEN_ID", PlistValue("abc"));
        defaults.setValue("count", PlistValue(5));
        defaults.setValue("everLaunched", PlistValue(true));
        defaults.setValue("numeric text", PlistValue("12"));
        defaults.setValue("any key / with ünïcode", PlistValue("ok"));
    }
    // A fresh object has to load the file, so these values passed through the disk with their
    // types.
    UserDefaults again(path);
    EXPECT_EQ(again.string("USER_CONFIG_TOKEN_ID"), "abc");
    EXPECT_EQ(again.integer("count"), 5);
    EXPECT_TRUE(again.boolValue("everLaunched"));
    // Conversion works in one direction: the text "12" reads as the integer 12, while the integer
    // 5 read as text below gives an empty string.
    EXPECT_EQ(again.integer("numeric text"), 12);
    EXPECT_EQ(again.string("any key / with ünïcode"), "ok");
    EXPECT_EQ(again.string("count"), "") << "a number is not text";
    EXPECT_FALSE(again.value("missing").has_value());
    again.removeValue("count");
    // The object that removed the value is still alive, so the removal must already be on disk and
    // cannot be left to its destructor.
    EXPECT_FALSE(UserDefaults(path).value("count").has_value());
}

TEST(UserDefaults, CorruptFileStartsEmptyAndIsReplacedOnWrite) {
    TempDir dir;
    const std::string path = dir.file("defaults.plist");
    writeText(path, "not a plist");
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.value("a").has_value());
    // The first change replaces the unreadable content with a valid list. The next line reads it
    // through a new object while this one still exists.
    defaults.setValue("a", PlistValue("b"));
    EXPECT_EQ(UserDefaults(path).string("a"), "b");
}
