// The note flow's reports through the real service side: the store, the
// client API reporter and the loopback fixture server.
#include "annotations/model/postil_operations.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "service/http_tool.h"
#include "service/postil_sync.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using annotation_file::INIParserTool;
using annotations::PostilOperations;
using annotations::PostilPageView;

const QByteArray kClientApi = "/api/client_api2.php";

// Supplies only a page index, fixed at 0, so each note made through it lands in the first page's
// list, which the tests read as underlines()[0].
struct Page : PostilPageView {
    int number() const override { return 0; }
};

// Only the editor's OK block is needed.
struct EditorHost : annotations::PostilToolHost {
    // Opens no editor and keeps the block, so a test plays the OK button by calling editor.done
    // with a text and a colour, more than once if it likes.
    void showNoteViewWithPostiltext(const std::string&, annotations::NoteColorBlock,
                                    annotations::NoteDoneBlock block) override {
        done = std::move(block);
    }
    annotations::NoteDoneBlock done;
};

class PostilReports : public ::testing::Test {
protected:
    void SetUp() override {
        server.pointServiceAddressesHere();
        server.on("POST", kClientApi, [](const fixture::Request&) { return fixture::Response::json(R"({"result":0})"); });
        // At 3000 ms a stalled request ends well before settle() gives up at 8000 ms.
        service::HttpTool::sharedInstance().setTransferTimeout(3000);
        service::HttpTool::sharedInstance().reloadNetworkSettings();
        sync = std::make_shared<service::PostilSync>([] { return QStringLiteral("token"); }, 3000);
        INIParserTool::setReporter(sync);
    }
    // The reporter and the HTTP tool are shared by the whole process and outlive the fixture, so
    // both are put back for the tests that follow.
    void TearDown() override {
        INIParserTool::setReporter(nullptr);
        service::HttpTool::sharedInstance().setTransferTimeout(service::HttpTool::kDefaultTimeoutMs);
    }
    std::shared_ptr<PostilOperations> open(const std::string& number, const std::string& kind) {
        auto ops = PostilOperations::create(INIParserTool::loadFileWithFileNumber(number, root.str(), kind), 1);
        // The operations get a plain pointer to the fixture's editor, which outlives the ops
        // object held by the test body.
        ops->setToolHost(&editor);
        return ops;
    }
    // Every report has its answer.
    void settle() {
        // A failed ASSERT here returns from settle() only; the calling test carries on with its
        // next line.
        ASSERT_TRUE(service_test::waitFor([&] { return sync->pendingReports() == 0; }, 8000));
        service_test::pumpEvents();
    }

    service_test::IsolatedHome home;
    EditorHost editor;
    Page page;
    test_support::TempDir root;
    fixture::FixtureServer server;
    std::shared_ptr<service::PostilSync> sync;
};

TEST_F(PostilReports, OkOnANoteOfAnUnpackedContainerReportsTheOldIdGoneAndTheNoteUnderItsNewOne) {
    auto ops = open("2024", "local-xdf");
    ops->notePostilSelectRects({{10, 10, 100, 12}}, page);
    const std::string firstId = ops->underlines()[0][0]->value("id");
    settle();
    // Making the note already sends one report, so the later counts start from 1 and not from 0.
    ASSERT_EQ(server.requestsTo(kClientApi).size(), 1);
    editor.done("", "#98F5FF");  // nothing changed: nothing sent
    editor.done("abc", "#98F5FF");
    // The id has to be read again, because an OK with a changed text replaces it.
    const std::string newId = ops->underlines()[0][0]->value("id");
    settle();
    auto requests = server.requestsTo(kClientApi);
    // One report for the new note plus a del and an add for the edit makes 3. This must be an
    // ASSERT, since indexes 1 and 2 are read next.
    ASSERT_EQ(requests.size(), 3);
    // The two reports are requests of their own and may arrive either way.
    if (requests[1].rawQuery.contains("do=add"))
        std::swap(requests[1], requests[2]);
    EXPECT_TRUE(requests[1].rawQuery.startsWith("act=postil&do=del&id=" + QByteArray::fromStdString(firstId) +
                                                "&pcode=2024&"));
    EXPECT_TRUE(requests[2].rawQuery.startsWith("act=postil&do=add&id=" + QByteArray::fromStdString(newId) +
                                                "&pcode=2024&"));
    EXPECT_EQ(QJsonDocument::fromJson(requests[2].body).object().value("postiltext").toString(), "abc");
    // Reading the file back from disk shows that the edit replaced the saved section and did not
    // add a second one.
    auto file = INIParserTool::loadFileWithPath(ops->manager()->filePath());
    ASSERT_EQ(file->sections().size(), 1u);
    EXPECT_EQ(file->sections()[0]->value("id"), newId);
}

// The number has only digits, as in the test above; the kind, "local" against "local-xdf", is what
// keeps it silent.
TEST_F(PostilReports, ALocalFileNamedByDigitsReportsNothing) {
    auto ops = open("2023", "local");
    ops->notePostilSelectRects({{10, 10, 100, 12}}, page);
    editor.done("abc", "#98F5FF");
    // Taken as x, y, width and height, the rectangle spans 10 to 110 across and 10 to 22 down, so
    // the point 20, 15 hits the note.
    ops->deletePostilSelectPoint({20, 15}, page);
    settle();
    EXPECT_TRUE(server.requestsTo(kClientApi).isEmpty());
    EXPECT_TRUE(ops->underlines()[0].empty());
}

}  // namespace
