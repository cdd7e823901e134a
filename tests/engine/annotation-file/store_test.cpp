// The annotation file on disk and what the store reports.
#include "engine/annotation-file/atomic_file.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "engine/annotation-file/ini_text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace annotation_file;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and bytes that are not UTF-8 as they are, so comparisons with the
// result are byte for byte. A file that cannot be opened also gives an empty string, so "" alone
// does not prove that the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates and rewrites the file at its own path, with no rename; the stream is flushed and
// closed on return. The parent folder must exist, because a failed open is silent here.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Gives rect and maxrect the same text and puts the record on page 0. The default maxrect is one
// the store agrees to write; WriteConditionAndReports passes others that keep a record out of the
// file.
RecordPtr record(const std::string& kind, const std::string& id, const std::string& maxrect = "1 2 3 4") {
    return INISectionModel::initContentWithDic(
        {{"type", kind}, {"id", id}, {"page", "0"}, {"rect", maxrect}, {"maxrect", maxrect}});
}

// Records what would go to the service, with the values at the call.
struct FakeReporter : PostilReporter {
    // One entry per call, in call order: verb, document code, then section name and id for a
    // record, as in "add 6 highlight 1". Tests that loop over cases clear it before each one.
    std::vector<std::string> calls;
    void reportAdd(const INISectionModel& r, const std::string& pcode) override {
        calls.push_back("add " + pcode + " " + r.sectionName() + " " + r.value("id"));
    }
    void reportDelete(const INISectionModel& r, const std::string& pcode) override {
        calls.push_back("del " + pcode + " " + r.sectionName() + " " + r.value("id"));
    }
    void askAnnotations(const std::string& pcode) override { calls.push_back("ask " + pcode); }
};

// Every test gets its own root folder and its own reporter. The reporter is installed through a
// static call, so it is state shared by all managers and has to be taken out again after each
// test.
class Store : public ::testing::Test {
protected:
    void SetUp() override { INIParserTool::setReporter(reporter); }
    void TearDown() override { INIParserTool::setReporter(nullptr); }

    // The default kind, together with a numeric document number, makes a document that reports to
    // the service. Tests for local documents pass another kind or a number that is not numeric.
    ManagerPtr load(const std::string& number, const std::string& kind = "web") {
        return INIParserTool::loadFileWithFileNumber(number, root.str(), kind);
    }
    // Spells out the expected layout independently of the store: number "123" gives
    // 123/docSrc.xml.xdm below the root.
    std::string filePath(const std::string& number) const {
        return root.str() + "/" + number + "/docSrc.xml.xdm";
    }

    // GoogleTest builds a new fixture object per test, so numbers such as "123" can be used again
    // without meeting an earlier test's file.
    test_support::TempDir root;
    std::shared_ptr<FakeReporter> reporter = std::make_shared<FakeReporter>();
};

}  // namespace

TEST_F(Store, LoadMakesTheFolderAndAnEmptyFile) {
    ManagerPtr m = load("123");
    EXPECT_EQ(m->filePath(), filePath("123"));
    EXPECT_TRUE(m->sections().empty());
    // Needed beside the content check, since readFile gives "" for a missing file as well.
    EXPECT_TRUE(fs::is_regular_file(filePath("123")));
    EXPECT_EQ(readFile(filePath("123")), "");
}

TEST_F(Store, AppendAndRewriteAreByteExact) {
    ManagerPtr m = load("123");
    RecordPtr a = record("highlight", "1");
    RecordPtr b = record("underline", "2");
    RecordPtr c = record("arrowLinePostil", "3");
    for (const RecordPtr& r : {a, b, c})
        ASSERT_TRUE(INIParserTool::addSection(r, *m, true));
    // An append ends each record with two newlines, while the rewrite after a deletion uses one.
    // Both layouts are pinned here, so a change to either separator shows up.
    EXPECT_EQ(readFile(filePath("123")),
              formatRecord(*a) + "\n\n" + formatRecord(*b) + "\n\n" + formatRecord(*c) + "\n\n");

    // A deletion rewrites the whole file from the manager's memory, which also changes the spacing
    // between the records that stay.
    ASSERT_TRUE(INIParserTool::delectSection(b, *m));
    EXPECT_EQ(readFile(filePath("123")), formatRecord(*a) + "\n" + formatRecord(*c) + "\n");
    EXPECT_EQ(m->sections(), (PageList{a, c}));

    ManagerPtr again = load("123");
    ASSERT_EQ(again->sections().size(), 2u);
    // A reload builds new record objects, so they are compared by their dictionary; the list check
    // above can compare the record pointers themselves.
    EXPECT_EQ(again->sections()[0]->dictionary(), a->dictionary());
    EXPECT_EQ(again->sections()[1]->sectionName(), "arrowLinePostil");
    // Saving what was just loaded must give the same bytes, otherwise a file would drift with
    // every load and save.
    EXPECT_TRUE(INIParserTool::saveFileWithManager(*again));
    EXPECT_EQ(readFile(filePath("123")), formatRecord(*a) + "\n" + formatRecord(*c) + "\n");

    // The first manager still holds a and c, so it can go on deleting. With no record left the
    // rewrite has nothing to put down.
    ASSERT_TRUE(INIParserTool::delectSection(a, *m));
    ASSERT_TRUE(INIParserTool::delectSection(c, *m));
    EXPECT_EQ(readFile(filePath("123")), "");
}

TEST_F(Store, AllTenKindsComeBackFromTheFile) {
    ManagerPtr m = load("77");
    PageList added;
    for (const char* kind : kRecordKinds) {
        RecordPtr r = record(kind, newRecordId());
        // A line break, a semicolon, quotes, a hash and a trailing space are what an INI reader
        // could take for a line end, a comment, quoting or padding. All of them must survive the
        // trip through the file.
        r->setValue("postiltext", "line one\nline two; \"quoted\" #x ");
        added.push_back(r);
        ASSERT_TRUE(INIParserTool::addSection(r, *m, false));
    }
    ManagerPtr again = load("77");
    ASSERT_EQ(again->sections().size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(again->sections()[i]->sectionName(), added[i]->sectionName());
        EXPECT_EQ(again->sections()[i]->dictionary(), added[i]->dictionary());
    }
}

TEST_F(Store, AppendKeepsTheOldBytesUndecoded) {
    // Not UTF-8, a foreign comment and a bad line: all kept by the append.
    fs::create_directories(root.file("5"));
    // Ends in a newline, so the appended record starts on a line of its own. Only the highlight
    // section can become a record.
    const std::string old = "\xff\xfe; foreign \x80\x81\nnot a key line\n[highlight]\nid = 9\nmaxrect = 1 1 1 1\n";
    writeFile(filePath("5"), old);
    ::testing::internal::CaptureStderr();
    ManagerPtr m = load("5");
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // The bad line is reported on stderr but does not stop the parser: the section after it still
    // loads.
    EXPECT_NE(messages.find("syntax error"), std::string::npos);
    ASSERT_EQ(m->sections().size(), 1u);
    RecordPtr r = record("underline", "10");
    ASSERT_TRUE(INIParserTool::addSection(r, *m, false));
    // A rewrite from memory would lose the foreign comment and the bad line, because neither is
    // part of a record. The expected bytes therefore start with the old content, untouched.
    EXPECT_EQ(readFile(filePath("5")), old + formatRecord(*r) + "\n\n");
}

TEST_F(Store, AFolderAtTheFilePathIsNeverReplaced) {
    // The inner folder serves as a witness: it would be gone if the store had cleared the path to
    // make room for its file.
    fs::create_directories(filePath("6") + "/inside");
    ::testing::internal::CaptureStderr();
    ManagerPtr m = load("6");
    EXPECT_TRUE(m->fileUnreadable());
    RecordPtr r = record("highlight", "1");
    // False speaks of the file only. The record still enters the memory and the report still goes
    // out, unlike a record with an empty maxrect, which gives true and no report.
    EXPECT_FALSE(INIParserTool::addSection(r, *m, true));
    EXPECT_FALSE(INIParserTool::delectSection(r, *m));
    EXPECT_FALSE(INIParserTool::saveFileWithManager(*m));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("iniparser: cannot open " + filePath("6") + "\n"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(filePath("6") + "/inside"));
    // The record stayed in memory until it was deleted; both were reported.
    EXPECT_EQ(reporter->calls, (std::vector<std::string>{"add 6 highlight 1", "del 6 highlight 1"}));
}

TEST_F(Store, AManagerWhoseFileCouldNotBeReadRefusesRewrites) {
    // The file became readable later (a folder was there at load): the
    // rewrite from an empty memory must still not replace it.
    fs::create_directories(filePath("8"));
    ::testing::internal::CaptureStderr();
    ManagerPtr m = load("8");
    // Plain remove works because this folder is empty. The manager keeps the verdict from its load
    // and does not look at the path again.
    fs::remove(filePath("8"));
    writeFile(filePath("8"), "[highlight]\nmaxrect = 1 1 1 1\n");
    EXPECT_FALSE(INIParserTool::delectSection(record("highlight", "1"), *m));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(filePath("8")), "[highlight]\nmaxrect = 1 1 1 1\n");
}

TEST_F(Store, ACrashBeforeTheRenameLeavesTheOldFile) {
    ManagerPtr m = load("9");
    ASSERT_TRUE(INIParserTool::addSection(record("highlight", "1"), *m, false));
    const std::string before = readFile(filePath("9"));
    // The statement runs in a child process, so the hook and the child's changes to the manager
    // never reach this process; only the file is shared. _exit skips destructors, which keeps the
    // child from cleaning up the fixture. Exit code 3 proves that the hook was reached.
    EXPECT_EXIT(
        {
            annotation_file::test_hooks::setBeforeRenameHook([] { ::_exit(3); });
            INIParserTool::addSection(record("underline", "2"), *m, false);
        },
        ::testing::ExitedWithCode(3), "");
    // Holds for an append too: the new content goes live only with the rename, so stopping just
    // before it leaves the earlier record whole.
    EXPECT_EQ(readFile(filePath("9")), before);
}

// Another program changes the file while the load reads it. The load must
// neither crash nor mix two versions: it gives the version that stood still,
// or refuses the file (and then never replaces it).
TEST_F(Store, AFileChangedByAnotherProgramDuringTheLoad) {
    const std::string first = formatRecord(*record("highlight", "1")) + "\n\n";
    const std::string second = formatRecord(*record("underline", "2")) + "\n\n";
    // Many pages long: a cut takes whole pages away from what was opened,
    // and lands behind what one read gives.
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += formatRecord(*record("strikeout", std::to_string(100 + i))) + "\n\n";
    // Guards the offsets used below. The change at 4 * 65536 = 262144 must lie inside the text,
    // and a cut at half the length, over 200000, must lie behind the 65536 bytes read by then.
    ASSERT_GT(many.size(), 400000u);

    struct Case {
        const char* name;
        std::string before;
        // Compared for equality, so it has to be an offset at which a read really starts; the
        // check that the change came catches any other value.
        std::uint64_t at;  // the change comes before the read at this offset
        std::function<void(const std::string& path, int time)> change;  // time: how often `at` was reached
        bool refused;
        // Without a value the cut may land anywhere in a record, so the ids are only compared with
        // a fresh parse and must not be empty.
        std::optional<std::vector<std::string>> ids;  // of the records loaded
    };
    // Changes the file the first time only, so that a further attempt by the load finds it
    // standing still.
    const auto once = [](std::function<void(const std::string&)> change) {
        return [change](const std::string& path, int time) {
            if (time == 0)
                change(path);
        };
    };
    // The inner lambda copies the length, because it runs long after this call has returned.
    const auto cutTo = [&](std::uint64_t length) {
        return once([length](const std::string& p) { fs::resize_file(p, length); });
    };
    using Ids = std::vector<std::string>;
    // Cutting to first.size() leaves exactly record 1 and its blank line, hence the id "1". The
    // last case writes one more semicolon each time, so the file's length differs at every attempt
    // and no two reads can agree.
    const std::vector<Case> cases = {
        {"cut to nothing before the read", first + second, 0, cutTo(0), false, Ids{}},
        {"cut after its first record", first + second, 0, cutTo(first.size()), false, Ids{"1"}},
        // Far more was read already than the file now holds.
        {"cut short in the middle of the read", many, 4 * 65536, cutTo(100000), false, std::nullopt},
        {"cut behind the part read", many, 65536, cutTo(many.size() / 2 + 7), false, std::nullopt},
        {"rewritten in place, longer", first, 0, once([&](const std::string& p) { writeFile(p, second + first); }),
         false, Ids{"2", "1"}},
        {"never stands still", first + second, 0,
         [&](const std::string& p, int time) { writeFile(p, std::string(time + 1, ';') + "\n" + first); }, true,
         std::nullopt},
    };
    int number = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own document number, from 1000 up, so no case sees another's file.
        const std::string code = std::to_string(number++);
        const std::string path = filePath(code);
        fs::create_directories(fs::path(path).parent_path());
        writeFile(path, c.before);
        int times = 0;
        // Called before every read of the load with the offset about to be read. Counting the
        // matches tells the case how many attempts have come this far.
        test_hooks::setBeforeReadHook([&](std::uint64_t offset) {
            if (offset == c.at)
                c.change(path, times++);
        });
        ::testing::internal::CaptureStderr();
        ManagerPtr m = load(code);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // Must come before the end of the round: the hook refers to this round's path and counter,
        // and would be called with dead references by a later load.
        test_hooks::setBeforeReadHook(nullptr);
        EXPECT_GT(times, 0) << "the change never came";
        const std::string now = readFile(path);

        EXPECT_EQ(m->fileUnreadable(), c.refused);
        if (c.refused) {
            EXPECT_NE(messages.find("kept changing while it was read"), std::string::npos) << messages;
            EXPECT_FALSE(INIParserTool::saveFileWithManager(*m));
            // The refused save must leave the other program's last version in place.
            EXPECT_EQ(readFile(path), now);
            continue;
        }
        // Exactly what reading the file as it now stands gives.
        std::vector<std::string> ids, quietIds;
        for (const RecordPtr& r : m->sections())
            ids.push_back(r->value("id"));
        // Parses the final bytes directly, without the loading code, to get an independent answer
        // to compare with.
        for (const RecordPtr& r : parseAnnotationText(now, path, nullptr))
            quietIds.push_back(r->value("id"));
        EXPECT_EQ(ids, quietIds);
        if (c.ids)
            EXPECT_EQ(ids, *c.ids);
        else
            EXPECT_FALSE(ids.empty());
    }
}

TEST_F(Store, WriteConditionAndReports) {
    ManagerPtr m = load("123");
    // In these cases a record is written when its kind is not "none" and maxrect is four numbers
    // with the last two not zero. "0 0 -3 4" passes, since negative is allowed; "1 2 0 4", "1 2 3"
    // and two rectangles joined by a bar do not.
    struct Case {
        const char* kind;
        const char* maxrect;
        bool written;
    } cases[] = {
        {"highlight", "1 2 3 4", true},     {"highlight", "0 0 0 0", false},  {"highlight", "1 2 0 4", false},
        {"highlight", "1 2 3 0", false},    {"highlight", "", false},         {"highlight", "1 2 3", false},
        {"penpostil", "0 0 -3 4", true},    {"none", "1 2 3 4", false},       {"highlight", "0 0 0 0 | 1 1 1 1", false},
    };
    int id = 100;
    for (const Case& c : cases) {
        reporter->calls.clear();
        const std::string before = readFile(filePath("123"));
        RecordPtr r = record(c.kind, std::to_string(++id), c.maxrect);
        // True even when nothing is written: leaving such a record out of the file is no failure,
        // and it still joins the memory.
        EXPECT_TRUE(INIParserTool::addSection(r, *m, true));
        EXPECT_EQ(m->sections().back(), r);
        EXPECT_EQ(readFile(filePath("123")) != before, c.written) << c.kind << " " << c.maxrect;
        const std::vector<std::string> expected =
            c.written ? std::vector<std::string>{"add 123 " + std::string(c.kind) + " " + std::to_string(id)}
                      : std::vector<std::string>{};
        EXPECT_EQ(reporter->calls, expected) << c.maxrect;
    }
    // A never-written record's deletion is still reported.
    reporter->calls.clear();
    // Ids start at 101, so index 1 is the "0 0 0 0" case with id 102, which never reached the
    // file.
    RecordPtr memoryOnly = m->sections()[1];
    INIParserTool::delectSection(memoryOnly, *m);
    EXPECT_EQ(reporter->calls, (std::vector<std::string>{"del 123 highlight 102"}));
    // Without the upload flag nothing is sent.
    reporter->calls.clear();
    INIParserTool::addSection(record("highlight", "1"), *m, false);
    EXPECT_TRUE(reporter->calls.empty());
}

TEST_F(Store, OnlyOnlineDocumentsReport) {
    // Both number and kind count: "123" reports as "web" and "local-xdf" but not as "local", and
    // "report" does not even as "web". A negative number such as "-7" still counts as numeric.
    struct Case {
        const char* number;
        const char* kind;
        bool reports;
    } cases[] = {{"123", "web", true},       {"123", "local-xdf", true}, {"123", "local", false},
                 {"report", "web", false},   {"12a", "local", false},    {"-7", "web", true}};
    for (const Case& c : cases) {
        reporter->calls.clear();
        ManagerPtr m = load(c.number, c.kind);
        INIParserTool::addSection(record("highlight", "1"), *m, true);
        // The callback is null on purpose: documents that do not report would call it, so the call
        // has to cope without one.
        INIParserTool::klv_sectionsFromPage(0, *m, nullptr);
        // Two calls, one for the added record and one for the annotation question.
        EXPECT_EQ(reporter->calls.size(), c.reports ? 2u : 0u) << c.number << " " << c.kind;
        EXPECT_EQ(INIParserTool::syncTarget(*m), c.reports ? c.number : "");
    }
}

TEST_F(Store, AnnotationQuestionCallsBackOnlyForLocalFiles) {
    int calls = 0;
    bool gotNull = false;
    auto back = [&](const PostilList* list) {
        ++calls;
        gotNull = list == nullptr;
    };
    // The name is not numeric, so the document counts as local despite its kind "web". The
    // callback comes during the call, with a null list.
    INIParserTool::klv_sectionsFromPage(3, *load("local-name"), back);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    // A numeric document passes the question to the reporter instead, so the count stays at 1.
    INIParserTool::klv_sectionsFromPage(3, *load("456"), back);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reporter->calls, (std::vector<std::string>{"ask 456"}));
}

TEST_F(Store, DocumentNumbersCannotLeaveTheCacheRoot) {
    // The escape target is named after this test's own folder: /tmp is
    // shared, and a plain "../x" may well exist there already.
    const std::string escape = root.path().filename().string() + "-escape";
    // "." and "" would name the root itself and ".." its parent. The explicit length 3 keeps the
    // embedded zero byte; without it the string would end at "a", a harmless name.
    for (const std::string& bad :
         std::vector<std::string>{"../" + escape, "..", ".", "", "a/b", std::string("a\0b", 3)}) {
        ::testing::internal::CaptureStderr();
        ManagerPtr m = load(bad);
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        // An empty path marks a manager without a file. It still keeps records in memory, but
        // adding and deleting give false.
        EXPECT_EQ(m->filePath(), "");
        RecordPtr r = record("highlight", "1");
        EXPECT_FALSE(INIParserTool::addSection(r, *m, true));
        EXPECT_EQ(m->sections(), PageList{r});
        EXPECT_FALSE(INIParserTool::delectSection(r, *m));
        EXPECT_EQ(INIParserTool::createFileWithFileNumber(bad, root.str(), "web")->filePath(), "");
    }
    EXPECT_TRUE(reporter->calls.empty());
    // Neither loading nor creating may leave a folder behind, not even for the names that resolve
    // to the root.
    EXPECT_TRUE(fs::is_empty(root.path()));
    EXPECT_FALSE(fs::exists(root.path().parent_path() / escape));
}

TEST_F(Store, TwoDocumentsKeepTheirOwnRecords) {
    ManagerPtr first = load("1");
    INIParserTool::addSection(record("highlight", "1"), *first, false);
    // Loading a second document must not disturb the first manager: path and records belong to
    // each manager, not to the static tool.
    ManagerPtr second = load("2");
    INIParserTool::addSection(record("underline", "2"), *second, false);
    ASSERT_EQ(first->sections().size(), 1u);
    EXPECT_EQ(first->filePath(), filePath("1"));
    EXPECT_EQ(first->sections()[0]->sectionName(), "highlight");
    EXPECT_EQ(load("1")->sections().size(), 1u);
}

TEST(PageLists, RecordsGoToTheirPageInFileOrder) {
    INIParserManager m;
    auto on = [](const std::string& kind, const std::string& page) {
        return INISectionModel::initContentWithDic({{"type", kind}, {"page", page}});
    };
    // The page text is read as a leading number: " 2abc" gives 2, with the space skipped and the
    // letters ignored.
    RecordPtr a = on("highlight", "1"), b = on("penpostil", " 2abc"), c = on("notepostil", "1");
    // With three pages the valid indexes are 0 to 2, so 3 and -1 drop out. "x" must not turn into
    // page 0, nor the huge number wrap into range. The last two name page 0 but have kinds that
    // get no place.
    RecordPtr beyond = on("highlight", "3"), negative = on("highlight", "-1"), word = on("highlight", "x"),
              huge = on("highlight", "99999999999999999999"), foreign = on("foo", "0"), none = on("none", "0");
    m.setSections({a, beyond, b, negative, foreign, c, word, none, huge});
    auto pages = INIParserTool::getPageArrayWithNumber(3, m);
    ASSERT_EQ(pages.size(), 3u);
    // Catches both a bad number read as 0 and a kind that was not filtered out.
    EXPECT_TRUE(pages[0].empty());
    EXPECT_EQ(pages[1], (PageList{a, c}));
    EXPECT_EQ(pages[2], (PageList{b}));
    EXPECT_TRUE(INIParserTool::getPageArrayWithNumber(0, m).empty());
}

TEST(PageLists, ChangeSectionReplacesInPlace) {
    INIParserManager m;
    RecordPtr a = INISectionModel::initContentWithDic(), b = INISectionModel::initContentWithDic();
    m.setSections({a});
    INIParserTool::changeSection(b, 0, m);
    // Index 5 lies past the single entry, so the call changes nothing and does not grow the list.
    INIParserTool::changeSection(a, 5, m);
    EXPECT_EQ(m.sections(), PageList{b});
}
