// Records, their text forms and the reader's grammar, without files.
#include "engine/annotation-file/ini_parser_tool.h"
#include "engine/annotation-file/ini_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

using namespace annotation_file;

namespace {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs the whole text through the reader under a fixed path, which appears in the syntax error
// messages. Messages are appended without a separator; with a null pointer they are dropped.
PageList parse(std::string_view text, std::string* messages = nullptr) {
    return parseAnnotationText(text, "/f/docSrc.xml.xdm", [&](std::string_view m) {
        if (messages)
            messages->append(m);
    });
}

}  // namespace

TEST(Record, DefaultsWithoutDictionary) {
    const long long before = nowMs();
    RecordPtr r = INISectionModel::initContentWithDic();
    EXPECT_EQ(r->sectionName(), "none");
    const long long id = std::stoll(r->value("id"));
    EXPECT_GE(id, before);
    // The extra second leaves room for an id ahead of the clock, which strictly increasing ids can
    // need when several records are made within one millisecond.
    EXPECT_LE(id, nowMs() + 1000);
    // The id is taken from the record itself, since it cannot be known in advance. The kind is not
    // among the keys: it is held as the section name.
    const INISectionModel::Dictionary expected = {
        {"id", r->value("id")}, {"page", "0"},       {"rect", "0 0 0 0"}, {"color", "#000000"},
        {"width", "1.0"},       {"opacity", "1.0"},  {"maxrect", "0 0 0 0"}, {"postiltext", ""},
        {"selectcontent", ""},  {"points", "0 0"}};
    EXPECT_EQ(r->dictionary(), expected);
}

TEST(Record, ColourDefaultsByKindAndGivenValuesStay) {
    struct Case {
        const char* kind;
        const char* colour;
    } cases[] = {{"notepostil", "#98F5FF"}, {"strikeout", "#ff6565"}, {"squiggly", "#ff6565"},
                 {"underline", "#ff6565"},  {"highlight", "#ffff60"}, {"penpostil", "#000000"},
                 {"foo", "#000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(INISectionModel::initContentWithDic({{"type", c.kind}})->value("color"), c.colour) << c.kind;

    RecordPtr r = INISectionModel::initContentWithDic(
        {{"type", "highlight"}, {"color", "#FC3333"}, {"page", "7"}, {"foo", "bar"}});
    EXPECT_EQ(r->sectionName(), "highlight");
    EXPECT_EQ(r->value("color"), "#FC3333");
    EXPECT_EQ(r->value("page"), "7");
    // Keys outside the ten fields are dropped here and type becomes the section name, so the size
    // stays 10. The reader differs: it keeps unknown keys.
    EXPECT_EQ(r->dictionary().count("foo"), 0u);
    EXPECT_EQ(r->dictionary().count("type"), 0u);
    EXPECT_EQ(r->dictionary().size(), 10u);
}

TEST(Record, CopiesShareNothing) {
    RecordPtr source = INISectionModel::initContentWithDic({{"type", "highlight"}, {"rect", "1 2 3 4"}});
    for (RecordPtr copy : {source->copy(), source->mutableCopy()}) {
        ASSERT_NE(copy, source);
        copy->setValue("rect", "9 9 9 9");
        copy->setSectionName("underline");
        EXPECT_EQ(source->value("rect"), "1 2 3 4");
        EXPECT_EQ(source->sectionName(), "highlight");
    }
}

TEST(Record, IdsMadeInALoopStrictlyIncrease) {
    long long last = 0;
    // Records can be made faster than one per millisecond, so a bare clock reading would repeat;
    // ids must still grow with each call.
    for (int i = 0; i < 5000; ++i) {
        const long long id = std::stoll(INISectionModel::initContentWithDic()->value("id"));
        ASSERT_GT(id, last);
        last = id;
    }
}

TEST(TextForms, RectsWithString) {
    // Groups are split at | and need four numbers: a shorter group is dropped, a fifth number
    // ignored. Line breaks do not count as separators. Within a group each single space separates,
    // so "1  2 3 4" has the parts 1, empty, 2, 3 and 4, and the first four read as 1, 0, 2, 3. A
    // part with no leading number, or one that is infinite or not a number, reads as 0, while 3x
    // reads as 3.
    struct Case {
        const char* text;
        std::vector<Rect> expected;
    } cases[] = {
        {"", {}},
        {"1 2 3 4", {{1, 2, 3, 4}}},
        {"1 2 3 4 | 5 6 7", {{1, 2, 3, 4}}},
        {"1.5 2 3 4 | 5 6 7 8 9", {{1.5, 2, 3, 4}, {5, 6, 7, 8}}},
        {"1 2\r\n 3 4|\n5 6 7 8", {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        {"  1 2 3 4  ", {{1, 2, 3, 4}}},
        {"1  2 3 4", {{1, 0, 2, 3}}},  // two spaces make an empty part
        {"a 2 3 4", {{0, 2, 3, 4}}},
        {"1e999 nan inf -inf", {{0, 0, 0, 0}}},
        {"+1 -2 3x 4", {{1, -2, 3, 4}}},
        {"0.1 0 0 0", {{double(0.1f), 0, 0, 0}}},  // single precision, as always read
    };
    for (const Case& c : cases)
        EXPECT_EQ(INIParserTool::rectsWithString(c.text), c.expected) << c.text;
}

TEST(TextForms, PointsWithString) {
    EXPECT_EQ(INIParserTool::pointsWithString("5 100 | 8 300"), (std::vector<Point>{{5, 100}, {8, 300}}));
    EXPECT_EQ(INIParserTool::pointsWithString("5 | 1 2"), (std::vector<Point>{{1, 2}}));
    EXPECT_TRUE(INIParserTool::pointsWithString("").empty());
}

TEST(TextForms, WritersClampNegativeOriginsAndIgnoreTheLocale) {
    // Qt sets the process locale from the environment; a comma locale must
    // not reach the file.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = old ? old : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(INIParserTool::stringWithRects({{-5, 3, 10, 20}}), "0.000000 3.000000 10.000000 20.000000");
    // Only x and y are raised to 0; the width of -2 is written as it is.
    EXPECT_EQ(INIParserTool::stringWithRects({{12.5, 1, -2, 3}, {1, -1, 2, 2}}),
              "12.500000 1.000000 -2.000000 3.000000 | 1.000000 0.000000 2.000000 2.000000");
    EXPECT_EQ(INIParserTool::stringWithRects({}), "");
    EXPECT_EQ(INIParserTool::stringWithPoints({{-12, 4.25}, {8, 300}}), "0.000000 4.250000 | 8.000000 300.000000");
    EXPECT_EQ(INIParserTool::rectsWithString("12.5 1 2 3"), (std::vector<Rect>{{12.5, 1, 2, 3}}));
    // The locale belongs to the whole process, so it is put back before the skip below, which
    // leaves the function at once.
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma)
        GTEST_SKIP() << "no de_DE.UTF-8 locale to check against";
}

TEST(TextForms, IsPureInt) {
    // Only the form counts, an optional sign and digits with spaces around: the 20 digits exceed
    // 64 bits and still pass.
    for (const char* yes : {"12", " -7 ", "+3", "99999999999999999999", "0"})
        EXPECT_TRUE(INIParserTool::isPureInt(yes)) << yes;
    for (const char* no : {"1.5", "12a", "", " ", "-", "a12", "1 2"})
        EXPECT_FALSE(INIParserTool::isPureInt(no)) << no;
}

// One line of a file and what the reader makes of it.
TEST(Grammar, KeyLines) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"color = #FF6565", "color", "#FF6565"},
        {"color = #FF6565 ; comment", "color", "#FF6565 ; comment"},
        {"postiltext = a;b", "postiltext", "a"},
        {"postiltext = a#b", "postiltext", "a"},
        {"postiltext = \"a;b\"", "postiltext", "a;b"},
        {"postiltext = 'a;b'", "postiltext", "a;b"},
        {"postiltext = \"a\" ; trailing comment", "postiltext", "a"},
        {"postiltext = \"unclosed", "postiltext", "unclosed"},
        {"postiltext =", "postiltext", ""},
        {"postiltext = ", "postiltext", ""},
        {"postiltext = \"\"", "postiltext", ""},
        {"postiltext = ''", "postiltext", ""},
        {"postiltext = \"\"x", "postiltext", "\"\"x"},
        {"postiltext=  padded   ", "postiltext", "padded"},
        {"postiltext = \"  padded  \"", "postiltext", "  padded  "},
        {"postiltext = \"a\\nb \\\"q\\\" \\\\ \\t\"", "postiltext", "a\nb \"q\" \\ \\t"},
        {"postiltext = a=b", "postiltext", "a=b"},
        {"postiltext = \"", "postiltext", "\""},
        {"RECT = 1 2 3 4", "rect", "1 2 3 4"},
        {"  Mixed Key  =v", "mixed key", "v"},
        {"postiltext = C:\\new", "postiltext", "C:\\new"},
        {"postiltext = 中文", "postiltext", "中文"},
    };
    for (const Case& c : cases) {
        std::string messages;
        PageList records = parse(std::string("[highlight]\n") + c.line + "\n", &messages);
        ASSERT_EQ(records.size(), 1u) << c.line;
        EXPECT_EQ(records[0]->value(c.key), c.value) << c.line;
        EXPECT_EQ(messages, "") << c.line;
    }
}

TEST(Grammar, SectionsCommentsAndErrors) {
    std::string messages;
    // Four headers give three records: [none] yields no record, and its page goes with it. Names
    // are trimmed and lowercased, yet a known kind comes back in its own spelling, as in
    // straightLinePostil; foo bar stays lowercase.
    PageList records = parse(
        "page = 5\n"                  // before any section: dropped
        "[HIGHLIGHT]\n"
        "; a comment\n"
        "# another\n"
        "\n"
        "page = 1\n"
        "page = 2\n"                  // the last one wins
        "no equals sign here\n"       // line 8: syntax error, skipped
        "=starts with equals\n"       // line 9
        "  [ straightlinepostil ]  \n"
        "foo = carried\n"
        "[Foo Bar]\n"
        "[none]\n"
        "page = 9\n",
        &messages);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->sectionName(), "highlight");
    EXPECT_EQ(records[0]->value("page"), "2");
    EXPECT_EQ(records[1]->sectionName(), "straightLinePostil");
    EXPECT_EQ(records[1]->value("foo"), "carried");
    EXPECT_EQ(records[1]->value("color"), "#000000");
    EXPECT_EQ(records[2]->sectionName(), "foo bar");
    // Line numbers count comments and blank lines too, and reading goes on after each error.
    EXPECT_EQ(messages,
              "iniparser: syntax error in /f/docSrc.xml.xdm (8):\n-> no equals sign here\n"
              "iniparser: syntax error in /f/docSrc.xml.xdm (9):\n-> =starts with equals\n");
}

TEST(Grammar, JoinedLinesLongLinesAndMissingFinalLineFeed) {
    // A trailing backslash joins the next physical line; CRLF endings are
    // white space; a 20 KB line and a last line without LF read normally.
    const std::string longText(20000, 'x');
    PageList records = parse(
        "[underline]\r\n"
        "rect = 1 2 3 4 | \\\r\n"
        "5 6 7 8\r\n"
        "postiltext = " + longText + "\n"
        "[highlight]\n"
        "page = 3");
    ASSERT_EQ(records.size(), 2u);
    // The space before the backslash survives the join, and the CR after the backslash does not
    // prevent it.
    EXPECT_EQ(records[0]->value("rect"), "1 2 3 4 | 5 6 7 8");
    EXPECT_EQ(records[0]->value("postiltext"), longText);
    EXPECT_EQ(records[1]->value("page"), "3");
}

TEST(Grammar, AFileEndingInsideAJoinedLineKeepsWhatWasRead) {
    // The last backslash announces a line that never comes; the end of the text closes the value,
    // and its trailing space is trimmed.
    PageList records = parse("[highlight]\nrect = 1 2 3 4 | \\\n5 6 7 8 \\\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->value("rect"), "1 2 3 4 | 5 6 7 8");
}

TEST(Grammar, RecordsWithoutIdGetDistinctFreshOnes) {
    PageList records = parse("[highlight]\n[highlight]\nid = 42\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0]->value("id"), "");
    EXPECT_EQ(records[1]->value("id"), "42");
}

TEST(Grammar, NulBytesAreOrdinaryBytes) {
    // The explicit length is needed, as a plain literal would end at the NUL: 12 bytes for the
    // header line and 17 for the next make 29.
    const std::string text("[highlight]\npostiltext = a\0b\n", 29);
    PageList records = parse(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->value("postiltext"), std::string("a\0b", 3));
}

// Fed in pieces (as a file is read), every split of the text, even inside
// a CRLF, a joined line or the section brackets, reads as the whole text.
TEST(Grammar, PiecesReadAsTheWholeText) {
    const std::vector<std::string> texts = {
        "page = 5\n[HIGHLIGHT]\r\n; c\n\nrect = 1 2 3 4 | \\\r\n5 6 7 8\r\nbad line\n"
        "  [ straightlinepostil ]  \nid = 7\npostiltext = \"a \\\"q\\\" \\n b\"\n[none]\npage = 9\n[underline]\npage = 3",
        "[highlight]\nrect = 1 2 3 4 | \\\n5 6 7 8 \\\n",
        std::string("[highlight]\npostiltext = a\0b\n\n\n", 31),
    };
    const auto idsAndValues = [](const PageList& records) {
        std::vector<std::pair<std::string, INISectionModel::Dictionary>> out;
        for (const RecordPtr& r : records) {
            INISectionModel::Dictionary d = r->dictionary();
            // Drawn ids are millisecond times of many digits, while the only id given in the texts
            // is 7. Masking by length leaves that one visible, so losing it would still show.
            if (d["id"].size() > 3)
                d["id"] = "(drawn)";  // fresh ids differ from run to run
            out.emplace_back(r->sectionName(), d);
        }
        return out;
    };
    for (const std::string& text : texts) {
        std::string wholeMessages;
        const auto whole = idsAndValues(parse(text, &wholeMessages));
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(whole.empty());
        for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), text.size()}) {
            // The first cut moves from 0 to the full length, and the rest follows in fixed pieces.
            // At 0 the reader starts with an empty piece; at the full length nothing follows.
            for (std::size_t first = 0; first <= text.size(); ++first) {
                std::string messages;
                AnnotationTextReader reader("/f/docSrc.xml.xdm", [&](std::string_view m) { messages.append(m); });
                reader.feed(std::string_view(text).substr(0, first));
                for (std::size_t at = first; at < text.size(); at += piece)
                    reader.feed(std::string_view(text).substr(at, piece));
                // finish() must come after the last piece: it hands over the records, including
                // what a last line without a line feed added.
                ASSERT_EQ(idsAndValues(reader.finish()), whole) << "first piece " << first << ", then " << piece;
                ASSERT_EQ(messages, wholeMessages) << "first piece " << first << ", then " << piece;
            }
        }
    }
}

// Every kind with awkward values: writing and reading again gives them back.
TEST(RoundTrip, AwkwardValuesComeBackForEveryKind) {
    // Written bare, many of these would be damaged: a line feed could start a new record, ; would
    // cut the value, a final backslash would swallow the next line, and quotes or padding would be
    // stripped.
    const std::string values[] = {"LF\ninside", "CR\r\nLF", "a;b", "a#b", "=", "x\n[highlight]\nid = 1",
                                  "  padded  ", "\"q\"", "'q'", "\"\"", "''", "trailing\\", "C:\\new", "中文",
                                  "", std::string(20 * 1024, 'n'), "\t", "#FF6565", "; starts", "\\",
                                  "\"", "a \\\" b", std::string("nul\0byte", 8), "x ;"};
    for (const char* kind : kRecordKinds) {
        for (const std::string& v : values) {
            RecordPtr r = INISectionModel::initContentWithDic({{"type", kind}});
            r->setValue("postiltext", v);
            r->setValue("selectcontent", v);
            r->setValue("color", v);
            PageList back = parse(formatRecord(*r));
            ASSERT_EQ(back.size(), 1u) << kind << " [" << v << "]";
            EXPECT_EQ(back[0]->sectionName(), kind);
            // The dictionaries include the id, so it must be read back from the text, not drawn
            // again.
            EXPECT_EQ(back[0]->dictionary(), r->dictionary()) << kind << " [" << v << "]";
        }
    }
}

TEST(RoundTrip, PlainRecordsAreWrittenExactly) {
    // Fields are written in a fixed order, with defaults for those not given. Values the reader
    // takes unchanged stay bare, among them #98F5FF and C:\new.
    RecordPtr r = INISectionModel::initContentWithDic({{"type", "notepostil"},
                                                        {"id", "1700000000123"},
                                                        {"page", "3"},
                                                        {"rect", "1.000000 2.000000 3.000000 4.000000"},
                                                        {"postiltext", "C:\\new 中文 a=b"}});
    EXPECT_EQ(formatRecord(*r),
              "[notepostil]\n"
              "id = 1700000000123\n"
              "page = 3\n"
              "rect = 1.000000 2.000000 3.000000 4.000000\n"
              "color = #98F5FF\n"
              "width = 1.0\n"
              "opacity = 1.0\n"
              "maxrect = 0 0 0 0\n"
              "postiltext = C:\\new 中文 a=b\n"
              "selectcontent = \n"
              "points = 0 0\n");
    // Quotes keep ; from ending the value, and a line feed becomes \n so that each field stays on
    // one line. A final backslash is quoted and doubled; bare, it would join the next line to this
    // one.
    EXPECT_EQ(encodeValue("a;b"), "\"a;b\"");
    EXPECT_EQ(encodeValue("l1\nl2"), "\"l1\\nl2\"");
    EXPECT_EQ(encodeValue("end\\"), "\"end\\\\\"");
}
