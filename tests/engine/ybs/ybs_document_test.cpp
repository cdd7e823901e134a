// The ybs page index, opening, page files and group headers.
#include "engine/pages/document_handlers.h"
#include "engine/ybs/ybs_document.h"
#include "tests/engine/ybs/ybs_test_support.h"

#include <filesystem>

namespace ybs_fixtures {
namespace {

// Builds small ybs folders in a temporary directory, opens them through the ybs handler and
// compares scores, page bounds, rendered pixels and exact error texts. The index, doc.ybs, lists
// relative file names and lengths; group headers and pages are separate files beside it. Several
// tests change those files while the document stays open, which shows what is read at open time
// and what again at a page load. The lengths in the index have to match the bytes written, or the
// size check answers before the case under test.
TEST(YbsRecognize, ScoresExtensionsAndExactNames) {
    // Extensions match regardless of letter case, while bare names and MIME types must match
    // exactly: x.Ybs scores 100, YBS scores 0.
    struct Case {
        const char* name;
        int score;
    } cases[] = {
        {"/cache/abc/doc.ybs", 100}, {"/cache/abc/DOC.YBS", 100}, {"x.Ybs", 100},
        {"xml", 100}, {"ybs", 100}, {"application/vnd.nuvex-ybsdocument", 100}, {"application/ybs", 100},
        {"a.ybs.pdf", 0}, {"file.xml", 0}, {"YBS", 0}, {"application/ybsx", 0}, {"ybs.", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ybs::recognize(c.name), c.score) << c.name;
    EXPECT_EQ(ybs::recognize(nullptr), 0);
}

TEST(YbsRecognize, MuPDFPicksTheHandlerByTheSameRule) {
    pages::startMuPDF();
    fz_context* ctx = pages::mupdfContext();
    EXPECT_EQ(pages::recognizeDocument(ctx, "/c/abc/doc.ybs"), &ybs_document_handler);
    EXPECT_EQ(pages::recognizeDocument(ctx, "application/ybs"), &ybs_document_handler);
    EXPECT_NE(pages::recognizeDocument(ctx, "APPLICATION/YBS"), &ybs_document_handler);
    EXPECT_NE(pages::recognizeDocument(ctx, "/c/abc/a.pdf"), &ybs_document_handler);
}

// Only fill1 gets a style, number 1, because SWF numbers styles from 1 and keeps 0 for no style.
// Coordinates are twips, 20 to a page unit.
Bytes squareShape(uint16_t id, Color c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ShapeBuilder s;
    s.styles(-1, 1, -1).rect(x0, y0, x1, y1);
    return defineShape(1, id, {Fill::solid(c)}, {}, s);
}

// The square covers 200 to 1000 twips, which is units 10 to 50, so tests sample (30, 30) for red
// and (5, 5) for white.
Bytes redSquarePage() {
    return concat({squareShape(1, {255, 0, 0}, 200, 200, 1000, 1000), placeObject2(1, 1, Mat{})});
}

class YbsDocumentTest : public YbsTest {};

TEST_F(YbsDocumentTest, OpensOnlyPathsHoldingDocYbs) {
    // Scored by the extension but not opened: the open needs "/doc.ybs".
    writeText(dir.file("index.ybs"), "<doc/>");
    // The name check is case sensitive although the extension score is not. This file stays in the
    // folder, so the later check for a missing doc.ybs needs a case-sensitive file system.
    writeText(dir.file("DOC.YBS"), "<doc/>");
    std::string error;
    EXPECT_EQ(open(dir.file("index.ybs"), &error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(open(dir.file("DOC.YBS"), &error), nullptr);
    EXPECT_EQ(error, "");
    // A missing index throws with the path.
    EXPECT_EQ(open(dir.file("doc.ybs"), &error), nullptr);
    EXPECT_EQ(error, "cannot load document '" + dir.file("doc.ybs") + "'");
    // Both elements are left unclosed, so it is the parsing that fails, and this message carries
    // no path.
    writeText(dir.file("doc.ybs"), "<doc><page dir='1/1.ebt'");
    EXPECT_EQ(open(dir.file("doc.ybs"), &error), nullptr);
    EXPECT_EQ(error, "cannot load document.");
}

TEST_F(YbsDocumentTest, OpensThroughTheDocumentHolderWithPageSizes) {
    YbsFolder folder(dir.str());
    folder.addGroup("1", headerFile({}));
    folder.addPage("1", 1, 600, 800, pageFile(pageStream(redSquarePage())));
    folder.addPage("1", 2, 300, 400, pageFile(pageStream(redSquarePage())));
    auto ref = pages::MuDocRef::create(folder.write());
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->interactive());
    fz_document* d = ref->doc();
    ASSERT_EQ(fz_count_pages(ctx, d), 2);
    // Page numbers count from 0, so this is the 300 by 400 page. Its bounds are w and h from the
    // index, with no twip conversion.
    fz_page* page = fz_load_page(ctx, d, 1);
    fz_rect b = fz_bound_page(ctx, page);
    fz_drop_page(ctx, page);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.y0, 0);
    EXPECT_EQ(b.x1, 300);
    EXPECT_EQ(b.y1, 400);

    char buf[8];
    // The result is the text length without its terminator, even for a short buffer: two bytes
    // hold Y and the terminator, yet the call still returns 3.
    EXPECT_EQ(fz_lookup_metadata(ctx, d, "format", buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "YPS");
    EXPECT_EQ(fz_lookup_metadata(ctx, d, "format", buf, 2), 3);
    EXPECT_STREQ(buf, "Y");
    EXPECT_EQ(fz_lookup_metadata(ctx, d, "info:Title", buf, sizeof buf), -1);
}

TEST_F(YbsDocumentTest, IndexKeepsFirstOfEachDirAndGroupsByLastSubdoc) {
    // Pages are the distinct "dir"s in document order; each belongs to the
    // group added last before it, nested or not. Missing numbers are 0.
    writeFile(dir.file("a/h.ebt"), headerFile({}, 0, 2000, 0, 2000));
    Bytes page = pageFile(pageStream(redSquarePage()));
    writeFile(dir.file("a/1.ebt"), page);
    writeFile(dir.file("a/2.ebt"), page);
    writeFile(dir.file("loose.ebt"), page);
    std::string size = std::to_string(headerFile({}, 0, 2000, 0, 2000).size());
    std::string l = std::to_string(page.size());
    writeText(dir.file("doc.ybs"),
              "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>"
              "<page w='50' h='60' l='" + l + "' dir='loose.ebt'/>"
              "<subdoc hdir='a/h.ebt' size='" + size + "'><page w='10' h='20' l='" + l + "' dir='a/1.ebt'/></subdoc>"
              "<subdoc hdir='b/h.ebt' size='1'/>"
              "<subdoc hdir='a/h.ebt' size='999'/>"
              "<page w='11' l='" + l + "' dir='a/2.ebt'/>"
              "<page w='12' h='22' dir='a/1.ebt'/>"
              "<page dir='missing.ebt'/><page w='1'/></doc>");
    // Four pages remain, in this order: loose.ebt without a group, a/1.ebt in group "a", then
    // a/2.ebt and missing.ebt in group "b". The second a/1.ebt is dropped together with its 12 by
    // 22 size, and the page without a dir is not counted.
    openKept(dir.file("doc.ybs"));
    ASSERT_EQ(fz_count_pages(ctx, doc), 4);
    auto bounds = [&](int n) {
        fz_page* p = fz_load_page(ctx, doc, n);
        fz_rect r = fz_bound_page(ctx, p);
        fz_drop_page(ctx, p);
        return r;
    };
    // Before any group: drawn without fonts, from the frame's own origin.
    EXPECT_EQ(bounds(0).x1, 50);
    Rendered loose = render(0);
    EXPECT_EQ(loose.at(30, 30).r, 255);
    EXPECT_EQ(loose.at(30, 30).g, 0);
    EXPECT_TRUE(loose.isWhite(5, 5));
    EXPECT_EQ(bounds(1).x1, 10);
    EXPECT_EQ(bounds(1).y1, 20);
    // The second "a/h.ebt" is ignored, so the page after it is still in
    // group "b", whose header is missing.
    EXPECT_EQ(loadError(doc, 2), "cannot load page header'" + dir.file("b/h.ebt") + "'");
    // This page is in group "b" too, yet the message names the page file, so the page file is
    // checked before the group header.
    EXPECT_EQ(loadError(doc, 3), "cannot load page '" + dir.file("missing.ebt") + "'");
    // MuPDF refuses numbers past the count itself; below 0 reaches us,
    // numbered from 1.
    EXPECT_EQ(loadError(doc, -1), "cannot find page 0");
}

TEST_F(YbsDocumentTest, IndexWithoutPagesOpensEmpty) {
    // The header named here does not exist, which goes unnoticed because headers are read when a
    // page loads.
    writeText(dir.file("doc.ybs"), "<?xml version=\"1.0\"?>\n<doc>\n\t<subdoc hdir=\"1/h.ebt\" size=\"10\" >\n\t</subdoc>\n</doc>");
    openKept(dir.file("doc.ybs"));
    EXPECT_EQ(fz_count_pages(ctx, doc), 0);
}

TEST_F(YbsDocumentTest, PageFileIsCheckedAndReadOnEveryLoad) {
    Bytes file = pageFile(pageStream(redSquarePage()));
    YbsFolder folder(dir.str());
    folder.addGroup("1", headerFile({}));
    // The last argument keeps the file off the disk while the index still lists it with its
    // length.
    folder.addPage("1", 1, 100, 100, file, false);
    openKept(folder.write());
    std::string path = folder.pagePath("1", 1);
    EXPECT_EQ(loadError(doc, 0), "cannot load page '" + path + "'");
    // An incomplete download: one byte short of "l".
    writeFile(path, Bytes(file.begin(), file.end() - 1));
    EXPECT_EQ(loadError(doc, 0), "page '" + path + "' error.");
    writeFile(path, file);
    // The same open document loads the page once the file is whole, so neither earlier failure was
    // remembered.
    EXPECT_EQ(loadError(doc, 0), "");
    Rendered r = render();
    EXPECT_EQ(r.at(30, 30).r, 255);
    EXPECT_EQ(r.at(30, 30).g, 0);
}

TEST_F(YbsDocumentTest, PageFileShorterThanItsPrefixIsAnError) {
    YbsFolder folder(dir.str());
    folder.addGroup("1", headerFile({}));
    // The index records these 20 bytes as the length, so the length check passes and the
    // incomplete 32-byte prefix is what fails.
    folder.addPage("1", 1, 100, 100, Bytes(20, 0));
    openKept(folder.write());
    EXPECT_EQ(loadError(doc, 0), "page '" + folder.pagePath("1", 1) + "' error.");
}

TEST_F(YbsDocumentTest, GroupHeaderFailuresAreRetriedByTheNextLoad) {
    Bytes header = headerFile({});
    Bytes page = pageFile(pageStream(redSquarePage()));
    YbsFolder folder(dir.str());
    folder.addGroup("1", header, false);
    folder.addPage("1", 1, 100, 100, page);
    openKept(folder.write());
    std::string path = folder.headerPath("1");
    EXPECT_EQ(loadError(doc, 0), "cannot load page header'" + path + "'");

    struct Case {
        // The expected texts also pin down the order of the checks. The 39-byte file has the wrong
        // size too, but is reported as invalid, so the 40-byte minimum comes before the comparison
        // with the index.
        const char* what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"below 40 bytes", Bytes(header.begin(), header.begin() + 39), "Invalid ybs stream file."},
        {"no YBD", concat({Bytes{'Y', 'B', 'P'}, Bytes(header.begin() + 3, header.end())}), "Invalid ybs stream file."},
        {"one byte long", concat({header, Bytes{0}}),
         "swfHeaderSize: " + std::to_string(header.size() + 1) + " -- fixdoc->headersize:" +
             std::to_string(header.size()) + " page header'1/h.ebt' error."},
        {"not SWF inside", concat({Bytes(header.begin(), header.begin() + 40), zlib(Bytes(20, 'X'))}),
         "Invalid ybs stream file."},
    };
    for (Case& c : cases) {
        // Same size as the index says where the case is about the content.
        if (c.error == "Invalid ybs stream file." && c.file.size() >= 40) {
            // Zero padding brings the file to the indexed size. Without it the size comparison
            // could answer for the case with no SWF inside; the file without YBD already has that
            // size.
            c.file.resize(header.size(), 0);
        }
        writeFile(path, c.file);
        EXPECT_EQ(loadError(doc, 0), c.error) << c.what;
    }
    writeFile(path, header);
    EXPECT_EQ(loadError(doc, 0), "");
}

TEST_F(YbsDocumentTest, NamesLeavingTheFolderAreNotOpened) {
    // "dir" and "hdir" also come from XDF files: an absolute name or one with
    // a ".." part keeps its page but its file is never opened.
    Bytes page = pageFile(pageStream(redSquarePage()));
    // Real files of the right length lie where these names lead, so the failures below cannot come
    // from a missing file.
    writeFile(dir.file("outside.ebt"), page);
    writeFile(dir.file("in/1/1.ebt"), page);
    writeFile(dir.file("outside.h"), headerFile({}));
    std::string l = std::to_string(page.size());
    std::string hsize = std::to_string(headerFile({}).size());
    writeText(dir.file("in/doc.ybs"),
              "<doc><page l='" + l + "' dir='../outside.ebt'/>"
              "<page l='" + l + "' dir='" + dir.file("outside.ebt") + "'/>"
              "<subdoc hdir='1/../../outside.h' size='" + hsize + "'/><page l='" + l + "' dir='1/1.ebt'/></doc>");
    openKept(dir.file("in/doc.ybs"));
    ASSERT_EQ(fz_count_pages(ctx, doc), 3);
    EXPECT_EQ(loadError(doc, 0), "cannot load page '" + dir.file("in") + "/../outside.ebt'");
    EXPECT_EQ(loadError(doc, 1), "cannot load page '" + dir.file("in") + "/" + dir.file("outside.ebt") + "'");
    // The page's own name is fine and its file exists. The load fails on the group's header name,
    // which climbs two levels from "1" and so leaves "in".
    EXPECT_EQ(loadError(doc, 2), "cannot load page header'" + dir.file("in") + "/1/../../outside.h'");
}

TEST_F(YbsDocumentTest, CompressedAndPlainSwfHeadersLoadAlike) {
    for (char signature : {'F', 'C'}) {
        test_support::TempDir d;
        YbsFolder folder(d.str());
        folder.addGroup("1", headerFile({}, 0, 2000, 0, 2000, signature));
        folder.addPage("1", 1, 100, 100, pageFile(pageStream(redSquarePage())));
        doc = open(folder.write());
        ASSERT_NE(doc, nullptr);
        Rendered r = render();
        EXPECT_EQ(r.at(30, 30).r, 255) << signature;
        EXPECT_EQ(r.at(30, 30).b, 0) << signature;
        fz_drop_document(ctx, doc);
        // render() draws from this fixture member, so it must not keep pointing at the dropped
        // document.
        doc = nullptr;
    }
}

TEST_F(YbsDocumentTest, FrameOriginMovesToTheTopLeftCorner) {
    // A frame from (-200, 0) twips: everything is drawn 10 units right.
    YbsFolder folder(dir.str());
    // The width is 11800 + 200 = 12000 twips, or 600 units, equal to the page's w. The 400-twip
    // square is 20 units wide and lands on units 10 to 30.
    folder.addGroup("1", headerFile({}, -200, 11800, 0, 16800));
    folder.addPage("1", 1, 600, 840, pageFile(pageStream(concat({squareShape(1, {0, 0, 255}, 0, 0, 400, 400), placeObject2(1, 1)}))));
    openKept(folder.write());
    Rendered r = render();
    EXPECT_TRUE(r.isWhite(5, 10));
    EXPECT_EQ(r.at(12, 10).b, 255);
    EXPECT_EQ(r.at(12, 10).r, 0);
    EXPECT_EQ(r.at(29, 10).b, 255);
    EXPECT_TRUE(r.isWhite(31, 10));
}

TEST_F(YbsDocumentTest, WritesTheIndexInTheServiceLayout) {
    YbsFolder folder(dir.str());
    // Neither file is written, because only the text is compared; size and l come from the byte
    // counts 2048 and 30.
    folder.addGroup("1", Bytes(2048, 0), false);
    folder.addPage("1", 1, 10, 20, Bytes(30, 0), false);
    // The comparison is byte for byte, including the single space before the tabs of the w, h, l
    // and dir lines.
    EXPECT_EQ(folder.indexText(),
              "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>\n\t<subdoc hdir=\"1/h.ebt\" size=\"2048\" pn=\"1\" >\n"
              "\t\t<page\n\t\t\tp=\"1\"\n \t\t\tw=\"10\"\n \t\t\th=\"20\"\n \t\t\tl=\"30\"\n \t\t\tdir=\"1/1.ebt\"\n\t\t/>\n"
              "\t</subdoc>\n</doc>");
}

}  // namespace
}  // namespace ybs_fixtures
