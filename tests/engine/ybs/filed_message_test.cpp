// The cache-folder writer: the page index byte for byte, the bookkeeping
// lists, files written only when missing, and descriptions whose names
// would leave the cache folder.
#include "engine/ybs/filed_message.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using platform::PlistArray;
using platform::PlistDict;
using platform::PlistValue;

// A file that is missing gives an empty string, not an error. Binary mode keeps the bytes as
// written, which the byte-for-byte comparisons rely on.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any property list file as a value: the top object is wrapped in a
// dictionary so the platform reader takes it.
std::optional<PlistValue> readPlist(const fs::path& path) {
    // A missing file reads as empty text, so the search for the plist tags fails and the result is
    // nullopt.
    std::string text = readText(path);
    const std::string open = "<plist version=\"1.0\">\n";
    const std::size_t at = text.find(open), end = text.rfind("</plist>");
    if (at == std::string::npos || end == std::string::npos)
        return std::nullopt;
    // The closing tag goes in first: it lies behind the opening one, so the position in "at" stays
    // valid. The other order would shift "end". An array file ends up as a dictionary whose only
    // key, "top", holds the array.
    text.insert(end, "</dict>");
    text.insert(at + open.size(), "<dict><key>top</key>");
    auto dict = platform::parsePlistDictionary(text.data(), text.size());
    if (!dict || !dict->count("top"))
        return std::nullopt;
    return dict->at("top");
}

// With the error code, a root that does not exist gives an empty list instead of an exception. The
// sort is needed because directory iteration has no fixed order.
std::vector<std::string> treeOf(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        names.push_back(fs::relative(it->path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// "_n" names the page in the index, "e" is the group it belongs to, "l" its length and "p" the
// number used in its address. "_n" and "p" differ in the fixtures, so a mix-up of the two shows.
PlistDict page(const std::string& n, const std::string& e, const std::string& l, const std::string& p) {
    return PlistDict{{"_n", n}, {"w", "595"}, {"h", "842"}, {"l", l}, {"e", e}, {"p", p}};
}

// Groups and pages are taken as any property list value because the tests pass both forms: a lone
// dictionary for one item and an array for several. The count is passed separately and need not
// match the pages.
PlistDict description(PlistValue groups, PlistValue pages, const std::string& count) {
    return PlistDict{{"p_code", "D100"},
                     {"p_pagecount", count},
                     {"p_ebthost", "http://127.0.0.1:9"},
                     {"p_swf", "s7"},
                     {"p_struct", PlistDict{{"h", std::move(groups)}, {"p", std::move(pages)}}}};
}

// The single group is a bare dictionary, not an array of one, so this also covers that form.
PlistDict oneGroup() {
    return description(PlistDict{{"_n", "1"}, {"__text", "2048"}},
                       PlistArray{page("1", "1", "900", "11"), page("2", "1", "901", "12")}, "2");
}

PlistDict twoGroups() {
    PlistArray pages;
    // Pages 1 to 3 go to group 1, pages 4 and 5 to group 2. Page 4, for example, has length 400
    // and address number 24.
    for (int i = 1; i <= 5; ++i)
        pages.emplace_back(page(std::to_string(i), i <= 3 ? "1" : "2", std::to_string(100 * i), std::to_string(i + 20)));
    return description(PlistArray{PlistDict{{"_n", "1"}, {"__text", "2048"}}, PlistDict{{"_n", "2"}, {"__text", "4096"}}},
                       pages, "5");
}

// The uneven white space is part of the expected text: the first attribute follows three tabs, the
// later ones a space and three tabs.
std::string pageElement(const std::string& n, const std::string& l, const std::string& group) {
    return "\t\t<page\n"
           "\t\t\tp=\"" + n + "\"\n"
           " \t\t\tw=\"595\"\n"
           " \t\t\th=\"842\"\n"
           " \t\t\tl=\"" + l + "\"\n"
           " \t\t\tdir=\"" + group + "/" + n + ".ebt\"\n"
           "\t\t/>\n";
}

// The index says "encode" where the property lists say "encoding". The text is compared byte for
// byte, so the spelling has to stay.
const char kDeclaration[] = "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n";

// Each test gets its own temporary cache root. The root has to be declared before the writer and
// the folder, since both are initialised from it.
class FiledMessageTest : public ::testing::Test {
protected:
    test_support::TempDir root;
    ybs::FiledMessage writer{root.str(), [](const std::string& s) { return "enc(" + s + ")"; }};
    fs::path folder = root.path() / "D100";

    // Runs both writing steps for one description. The second is always given the D100 folder,
    // even when a test changes the description's code.
    void writeAll(const PlistDict& d) {
        writer.downloadMessage(d);
        writer.httpHeaderArray(d, folder.string());
    }
    // A list that cannot be read is reported here and comes back as an empty value, so the
    // caller's comparison fails too instead of reading an empty optional.
    PlistValue list(const char* name) {
        auto v = readPlist(folder / name);
        EXPECT_TRUE(v) << name;
        return v ? *v : PlistValue();
    }
};

TEST_F(FiledMessageTest, OneGroup) {
    writeAll(oneGroup());
    // "size" is the group's text and "pn" the number of its pages in the index, here 2.
    EXPECT_EQ(readText(folder / "doc.ybs"),
              std::string("<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>\n"
                          "\t<subdoc hdir=\"1/h.ebt\" size=\"2048\" pn=\"2\" >\n"
                          "\t\t<page\n\t\t\tp=\"1\"\n \t\t\tw=\"595\"\n \t\t\th=\"842\"\n \t\t\tl=\"900\"\n"
                          " \t\t\tdir=\"1/1.ebt\"\n\t\t/>\n"
                          "\t\t<page\n\t\t\tp=\"2\"\n \t\t\tw=\"595\"\n \t\t\th=\"842\"\n \t\t\tl=\"901\"\n"
                          " \t\t\tdir=\"1/2.ebt\"\n\t\t/>\n"
                          "\t</subdoc>\n</doc>"));
    EXPECT_EQ(list("length.plist"), PlistValue(PlistDict{{"headFileLengthArray", PlistArray{"2048"}},
                                                         {"pageFileLengthArray", PlistArray{"900", "901"}}}));
    // An address encodes group, page number, length and the p_swf value, joined by dashes. A head
    // has 0 as its page number and the group's text as its length.
    EXPECT_EQ(list("httpSource.plist"),
              PlistValue(PlistDict{{"head", PlistArray{"http://127.0.0.1:9/getebt-enc(1-0-2048-s7).ebt"}},
                                   {"page", PlistArray{"http://127.0.0.1:9/getebt-enc(1-11-900-s7).ebt",
                                                       "http://127.0.0.1:9/getebt-enc(1-12-901-s7).ebt"}},
                                   {"ebtNumber", PlistArray{"3"}}}));
    // Compared as raw text to pin down the header and the integer form, which the parsed
    // comparisons of the other lists would not show.
    EXPECT_EQ(readText(folder / "headStatus.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<array>\n\t<integer>0</integer>\n</array>\n</plist>\n");
    EXPECT_EQ(list("pageStatus.plist"), PlistValue(PlistArray{0, 0}));
    // The records count from 0 although the pages are named from 1, and the values are strings.
    EXPECT_EQ(list("pageSize.plist"),
              PlistValue(PlistArray{PlistDict{{"width", "595"}, {"height", "842"}, {"number", "0"}},
                                    PlistDict{{"width", "595"}, {"height", "842"}, {"number", "1"}}}));
    EXPECT_EQ(list("message.plist"), PlistValue(oneGroup()));
    // Group folder "1" is made but stays empty: no page or head file appears in it. The exact list
    // would also show a leftover temporary file.
    EXPECT_EQ(treeOf(folder), (std::vector<std::string>{"1", "doc.ybs", "headStatus.plist", "httpSource.plist",
                                                        "length.plist", "message.plist", "pageSize.plist",
                                                        "pageStatus.plist"}));
}

TEST_F(FiledMessageTest, TwoGroups) {
    writeAll(twoGroups());
    EXPECT_EQ(readText(folder / "doc.ybs"),
              kDeclaration + std::string("<doc>\n\t<subdoc hdir=\"1/h.ebt\" size=\"2048\" pn=\"3\" >\n") +
                  pageElement("1", "100", "1") + pageElement("2", "200", "1") + pageElement("3", "300", "1") +
                  "\t</subdoc>\n\t<subdoc hdir=\"2/h.ebt\" size=\"4096\" pn=\"2\" >\n" + pageElement("4", "400", "2") +
                  pageElement("5", "500", "2") + "\t</subdoc>\n</doc>");
    EXPECT_EQ(list("length.plist"),
              PlistValue(PlistDict{{"headFileLengthArray", PlistArray{"2048", "4096"}},
                                   {"pageFileLengthArray", PlistArray{"100", "200", "300", "400", "500"}}}));
    const PlistValue source = list("httpSource.plist");
    // Stops the test here if the file did not hold a dictionary, because the next lines use the
    // pointer without a check.
    ASSERT_TRUE(source.asDict());
    // Each entry is the position just after a run of pages of one group: pages 1 to 3 give 4,
    // pages 4 and 5 give 6.
    EXPECT_EQ(source.asDict()->at("ebtNumber"), PlistValue(PlistArray{"4", "6"}));
    EXPECT_EQ(source.asDict()->at("head"), PlistValue(PlistArray{"http://127.0.0.1:9/getebt-enc(1-0-2048-s7).ebt",
                                                                 "http://127.0.0.1:9/getebt-enc(2-0-4096-s7).ebt"}));
    // Index 3 is page 4, whose address carries its "p" value 24 and not its name.
    EXPECT_EQ(source.asDict()->at("page").asArray()->at(3), PlistValue("http://127.0.0.1:9/getebt-enc(2-24-400-s7).ebt"));
    EXPECT_EQ(list("headStatus.plist"), PlistValue(PlistArray{0, 0}));
    EXPECT_EQ(list("pageStatus.plist").asArray()->size(), 5u);
    EXPECT_TRUE(fs::is_directory(folder / "1") && fs::is_directory(folder / "2"));
}

// Pages are matched to groups by "e" as text; a page of no group stays out of
// the index but keeps its address, status and size record; a group with
// fewer than two keys gets its folder and nothing else.
TEST_F(FiledMessageTest, UnmatchedPagesAndThinGroups) {
    // Group 3 is the thin one, with a name only. Page 2 names a group that does not exist, and
    // page 3 names "02", which as text is not "2".
    PlistDict d = description(
        PlistArray{PlistDict{{"_n", "1"}, {"__text", "10"}}, PlistDict{{"_n", "3"}}, PlistDict{{"_n", "2"}, {"__text", "20"}}},
        PlistArray{page("1", "1", "5", "1"), page("2", "9", "6", "2"), page("3", "02", "7", "3"), page("4", "2", "8", "4")},
        "4");
    writeAll(d);
    EXPECT_EQ(readText(folder / "doc.ybs"),
              kDeclaration + std::string("<doc>\n\t<subdoc hdir=\"1/h.ebt\" size=\"10\" pn=\"1\" >\n") +
                  pageElement("1", "5", "1") + "\t</subdoc>\n\t<subdoc hdir=\"2/h.ebt\" size=\"20\" pn=\"1\" >\n" +
                  pageElement("4", "8", "2") + "\t</subdoc>\n</doc>");
    EXPECT_TRUE(fs::is_directory(folder / "3"));
    // The lengths follow the index, not the page list: pages 2 and 3 and group 3 leave no entry.
    EXPECT_EQ(list("length.plist"), PlistValue(PlistDict{{"headFileLengthArray", PlistArray{"10", "20"}},
                                                         {"pageFileLengthArray", PlistArray{"5", "8"}}}));
    const PlistValue source = list("httpSource.plist");
    // "02" is group 2 as a number: no change from page 3 to page 4.
    EXPECT_EQ(source.asDict()->at("ebtNumber"), PlistValue(PlistArray{"2", "3", "5"}));
    EXPECT_EQ(source.asDict()->at("head").asArray()->size(), 2u);
    EXPECT_EQ(source.asDict()->at("page").asArray()->at(1), PlistValue("http://127.0.0.1:9/getebt-enc(9-2-6-s7).ebt"));
    EXPECT_EQ(list("pageSize.plist").asArray()->size(), 4u);
    EXPECT_EQ(list("pageStatus.plist"), PlistValue(PlistArray{0, 0, 0, 0}));
}

TEST_F(FiledMessageTest, SinglePageDictionaryAndMissingValues) {
    // Groups and pages are both bare dictionaries, and the page has neither size, length nor
    // address number.
    PlistDict d = description(PlistDict{{"_n", "1"}, {"__text", "64"}}, PlistDict{{"_n", "1"}, {"e", "1"}}, "1");
    d.erase("p_swf");
    writeAll(d);
    EXPECT_EQ(readText(folder / "doc.ybs"),
              kDeclaration + std::string("<doc>\n\t<subdoc hdir=\"1/h.ebt\" size=\"64\" pn=\"1\" >\n") +
                  "\t\t<page\n\t\t\tp=\"1\"\n \t\t\tw=\"\"\n \t\t\th=\"\"\n \t\t\tl=\"\"\n \t\t\tdir=\"1/1.ebt\"\n\t\t/>\n" +
                  "\t</subdoc>\n</doc>");
    // The missing parts become empty text but their dashes stay, so group 1 alone gives "1---".
    EXPECT_EQ(list("httpSource.plist").asDict()->at("page"), PlistValue(PlistArray{"http://127.0.0.1:9/getebt-enc(1---).ebt"}));
}

TEST_F(FiledMessageTest, NoStructure) {
    PlistDict d = oneGroup();
    d.erase("p_struct");
    writeAll(d);
    // Without the structure the index is still written, as an empty document.
    EXPECT_EQ(readText(folder / "doc.ybs"), kDeclaration + std::string("<doc>\n</doc>"));
    EXPECT_EQ(list("length.plist"), PlistValue(PlistDict{{"headFileLengthArray", PlistArray{}},
                                                         {"pageFileLengthArray", PlistArray{}}}));
    // With no pages to walk, the entry comes from p_pagecount alone: 2 plus 1.
    EXPECT_EQ(list("httpSource.plist").asDict()->at("ebtNumber"), PlistValue(PlistArray{"3"}));
}

// Files are written only when missing: a folder missing only one list gets
// only that one, and a complete folder is left alone.
TEST_F(FiledMessageTest, WritesOnlyWhatIsMissing) {
    writeAll(oneGroup());
    // The marker texts are no valid index or list, so any rewrite would show. Each temporary
    // stream is closed at the end of its statement, before the writer runs again.
    std::ofstream(folder / "doc.ybs", std::ios::trunc) << "mine";
    fs::remove(folder / "length.plist");
    fs::remove(folder / "pageStatus.plist");
    std::ofstream(folder / "pageSize.plist", std::ios::trunc) << "mine too";
    // The second description has the same code and so meets the same folder, but different groups
    // and pages, which tells old content from new.
    writeAll(twoGroups());
    EXPECT_EQ(readText(folder / "doc.ybs"), "mine");
    EXPECT_EQ(readText(folder / "pageSize.plist"), "mine too");
    EXPECT_EQ(list("message.plist"), PlistValue(oneGroup()));
    // The missing ones come from the description given now.
    EXPECT_EQ(list("length.plist").asDict()->at("headFileLengthArray"), PlistValue(PlistArray{"2048", "4096"}));
    EXPECT_EQ(list("pageStatus.plist").asArray()->size(), 5u);
    EXPECT_TRUE(fs::is_directory(folder / "2"));
    // Seven files and two group folders make 9.
    EXPECT_EQ(treeOf(folder).size(), 9u);  // the lists, "1" and "2": no temporary files left

    // With the index files all there, not even a group folder is made.
    PlistDict third = oneGroup();
    third["p_struct"].value = PlistDict{{"h", PlistDict{{"_n", "3"}, {"__text", "1"}}}};
    writer.downloadMessage(third);
    EXPECT_FALSE(fs::exists(folder / "3"));
}

// Names that would reach outside the cache folder: nothing is written.
TEST_F(FiledMessageTest, RefusesNamesThatAreNoPlainComponent) {
    // Each case has one kind of bad name in an otherwise usable description. The thin group
    // matters because its folder would be made even though it never reaches the index.
    const std::vector<std::pair<std::string, PlistDict>> cases = {
        {"code ..", [] { PlistDict d = oneGroup(); d["p_code"] = ".."; return d; }()},
        {"code with a slash", [] { PlistDict d = oneGroup(); d["p_code"] = "a/b"; return d; }()},
        {"code with a backslash", [] { PlistDict d = oneGroup(); d["p_code"] = "a\\b"; return d; }()},
        {"absolute code", [] { PlistDict d = oneGroup(); d["p_code"] = "/tmp/x"; return d; }()},
        {"no code", [] { PlistDict d = oneGroup(); d.erase("p_code"); return d; }()},
        {"group ..", description(PlistDict{{"_n", ".."}, {"__text", "1"}}, PlistArray{page("1", "..", "1", "1")}, "1")},
        {"thin group climbing out", description(PlistArray{PlistDict{{"_n", "../../x"}}}, PlistArray{}, "0")},
        {"page climbing out", description(PlistDict{{"_n", "1"}, {"__text", "1"}}, PlistArray{page("../../evil", "1", "1", "1")}, "1")},
        {"page of a group with a slash", description(PlistArray{PlistDict{{"_n", "1/2"}, {"__text", "1"}}},
                                                     PlistArray{page("1", "1/2", "1", "1")}, "1")},
    };
    for (const auto& [what, d] : cases) {
        SCOPED_TRACE(what);
        // Capturing starts anew for each case, so every refusal has to print its own message.
        testing::internal::CaptureStderr();
        writeAll(d);
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(treeOf(root.path()).empty()) << treeOf(root.path()).front();
        fs::remove_all(folder);  // httpHeaderArray may have been given the folder
    }
}

TEST(AccontMessage, WritesEachKindOnceAndWhole) {
    test_support::TempDir dir;
    EXPECT_TRUE(ybs::FiledMessage::AccontMessage(PlistValue("plain text"), dir.file("t")));
    EXPECT_EQ(readText(dir.file("t")), "plain text");
    // An existing file makes the call fail, and the next check shows that its content was kept.
    EXPECT_FALSE(ybs::FiledMessage::AccontMessage(PlistValue("other"), dir.file("t")));
    EXPECT_EQ(readText(dir.file("t")), "plain text");
    EXPECT_TRUE(ybs::FiledMessage::AccontMessage(PlistValue(PlistArray{1, "a"}), dir.file("a.plist")));
    EXPECT_EQ(readPlist(dir.file("a.plist")), PlistValue(PlistArray{1, "a"}));
    EXPECT_TRUE(ybs::FiledMessage::AccontMessage(PlistValue(PlistDict{{"k", "v"}}), dir.file("d.plist")));
    // A dictionary at the top needs no wrapping, so the platform reader is used directly.
    EXPECT_EQ(platform::readPlistDictionary(dir.file("d.plist")), (PlistDict{{"k", "v"}}));
    EXPECT_FALSE(ybs::FiledMessage::AccontMessage(PlistValue(3), dir.file("n")));  // not a list or a text
    // The parent folder is not made on the way, so the write fails.
    EXPECT_FALSE(ybs::FiledMessage::AccontMessage(PlistValue("x"), dir.file("missing/x")));
    // The refused calls left nothing behind, not even an empty or partial file.
    EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"a.plist", "d.plist", "t"}));
}

TEST(CreatFolder, MakesParentsAndAcceptsAFolderThere) {
    test_support::TempDir dir;
    EXPECT_TRUE(ybs::FiledMessage::creatFolder(dir.file("a/b")));
    // A folder that is already there counts as success, while a plain file of that name, below,
    // does not.
    EXPECT_TRUE(ybs::FiledMessage::creatFolder(dir.file("a/b")));
    std::ofstream(dir.file("f")) << "x";
    EXPECT_FALSE(ybs::FiledMessage::creatFolder(dir.file("f")));
}

}  // namespace
