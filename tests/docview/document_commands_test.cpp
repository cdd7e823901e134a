// Print, save, copy, properties and the forwards of a local document.
#include "docview_test_support.h"

#include "engine/pages/document_property.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QFile>
#include <QMimeData>
#include <QPrinter>

using namespace docview;
using namespace docview_test;

namespace {

// Drives the print, save, copy, properties and forwarding commands of a MuDocumentController on
// small PDFs written for the purpose. A test opens its file with openLocal, calls the command and
// then checks what came out: files on disk, the clipboard, a window or call counters. Dialog
// answers come from static seams, which stand in for the user, except in the test that drives the
// real save dialog. The base fixture collects alerts in alerts_, so a failed save can be told from
// a cancelled one.
class Commands : public DocViewTest {
protected:
    // The seams are static and hold lambdas that capture a test's locals by reference, so they
    // must be reset before another test runs a command.
    void TearDown() override {
        MuDocumentController::setPrintDialogSeam(nullptr);
        MuDocumentController::setSaveDialogSeam(nullptr);
        DocViewTest::TearDown();
    }
    static QByteArray bytes(const std::string& path) {
        QFile f(QString::fromStdString(path));
        // A file that cannot be opened reads as empty, so a comparison only proves something when
        // one side is known to have content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const std::string& path, const QByteArray& data) {
        QFile f(QString::fromStdString(path));
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f goes out of scope, so the data is on disk for the
        // caller.
        f.write(data);
    }
};

TEST_F(Commands, PrintFollowsTheFirstPageAndPrintsEveryPage) {
    for (const auto& pc : orientationCases()) {
        SCOPED_TRACE(pc.name);
        // Each case gets its own output name, so a file printed by an earlier case cannot satisfy
        // a later one.
        const std::string path = temp(std::string(pc.name) + ".pdf"), out = temp(std::string(pc.name) + "-out.pdf");
        ASSERT_TRUE(writePdf(path, pc.sizes));
        auto c = openLocal(path);
        std::optional<QPageLayout::Orientation> asked;
        // Starts at -1 because the expected margins are 0: the check fails if the seam never ran.
        QMarginsF margins(-1, -1, -1, -1);
        // Called once the printer has been prepared, so it can record orientation and margins
        // before sending the output to a PDF file. Returning true accepts the dialog.
        MuDocumentController::setPrintDialogSeam([&](QPrinter& printer, QWidget*) {
            asked = printer.pageLayout().orientation();
            margins = printer.pageLayout().margins(QPageLayout::Point);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(out));
            return true;
        });
        c->printPDFFile();
        // Shows that the dialog was reached, and guards the dereference of asked below.
        ASSERT_TRUE(asked);
        EXPECT_EQ(*asked, pc.orientation);
        EXPECT_EQ(margins, QMarginsF(0, 0, 0, 0));
        auto printed = pages::MuDocRef::create(out);
        ASSERT_TRUE(printed);
        // The output is reopened with MuPDF and its pages counted: the wide case has to give 3,
        // though only its first page is landscape.
        EXPECT_EQ(fz_count_pages(pages::mupdfContext(), printed->doc()), int(pc.sizes.size()));
    }
}

TEST_F(Commands, CancelledPrintWritesNothing) {
    const std::string path = temp("cancel.pdf"), out = temp("cancel-out.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    MuDocumentController::setPrintDialogSeam([&](QPrinter& printer, QWidget*) {
        // The output name is set although the dialog is refused, so a print that ignored the
        // refusal would leave a file to be found.
        printer.setOutputFileName(QString::fromStdString(out));
        return false;
    });
    c->printPDFFile();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
}

TEST_F(Commands, SaveSuggestsTheLowerCaseNameAndCopiesTheOpenFile) {
    const std::string path = temp("report.PDF");
    ASSERT_TRUE(writePdf(path, {{600, 800}, {600, 800}}));
    auto c = openLocal(path);
    // Another file of the same name was collected earlier: its record names
    // the suggestion, but the open file is what is saved.
    const std::string other = temp("elsewhere.pdf");
    // One page of 300 x 300 against two of 600 x 800: the bytes differ, so saving the wrong file
    // would show.
    ASSERT_TRUE(writePdf(other, {{300, 300}}));
    c->collectionFileModel()->fileRealPath = other;

    const std::string target = temp("copy.pdf");
    // The target already exists, so the save has to replace it.
    writeBytes(target, "an older file");
    QString name, type;
    MuDocumentController::setSaveDialogSeam([&](QWidget*, const QString& n, const QString& t) {
        name = n;
        type = t;
        return QString::fromStdString(target);
    });
    c->saveFile();
    EXPECT_EQ(name, "report.pdf");
    EXPECT_EQ(type, "pdf");
    EXPECT_EQ(bytes(target), bytes(path));  // replaced
    EXPECT_TRUE(alerts_.empty());
}

// The user types a name into the save dialog itself, as they would: a bare
// name gets the document's type, a name with it keeps it.
TEST_F(Commands, SaveDialogGivesATypedNameTheDocumentsType) {
    const std::string path = temp("report.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    struct Case {
        const char* typed;
        const char* saved;
    };
    for (const Case& k : {Case{"copy", "copy.pdf"}, Case{"kept.pdf", "kept.pdf"}, Case{"upper.PDF", "upper.PDF"}}) {
        SCOPED_TRACE(k.typed);
        // A full path in the private home, so the result does not depend on the folder the dialog
        // opens in.
        const QString typed = QString::fromStdString(temp(k.typed));
        bool answered = false;
        // The dialog runs its own loop: answer it from inside that loop.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                // The timer can fire again while the dialog is closing; answered keeps it from
                // being accepted twice.
                if (!dialog || !dialog->isVisible() || answered)
                    continue;
                answered = true;
                // This is the object name of the name field in Qt's own file dialog; a native
                // dialog has no such child.
                QLineEdit* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(field, nullptr);
                field->setText(typed);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        // Must run before saveFile, which does not return until the dialog has been answered.
        poll.start(10);
        c->saveFile();
        poll.stop();
        ASSERT_TRUE(answered);
        EXPECT_EQ(bytes(temp(k.saved)), bytes(path));
        // Only "copy" is changed, to "copy.pdf"; nothing may be left under the bare name.
        if (std::string(k.typed) != k.saved) {
            EXPECT_FALSE(QFileInfo::exists(typed));
        }
    }
    EXPECT_TRUE(alerts_.empty());
}

TEST_F(Commands, SaveFailuresAlertAndLeaveNoHalfFile) {
    const std::string path = temp("source.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    const struct {
        const char* name;
        std::string target;
        bool alert;
    } cases[] = {
        {"a folder that does not exist", temp("missing/copy.pdf"), true},
        {"the source itself", path, false},
        {"cancelled", "", false},
    };
    // Read before the loop, because one of the cases saves onto this very file.
    const QByteArray original = bytes(path);
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.name);
        alerts_.clear();
        MuDocumentController::setSaveDialogSeam(
            [&](QWidget*, const QString&, const QString&) { return QString::fromStdString(sc.target); });
        c->saveFile();
        // Fatal, since alerts_[0] is read next when an alert is expected.
        ASSERT_EQ(alerts_.size(), sc.alert ? 1u : 0u);
        if (sc.alert) {
            EXPECT_TRUE(alerts_[0].startsWith(QStringLiteral("保存失败：")));
            EXPECT_FALSE(QFile::exists(QString::fromStdString(sc.target)));
        }
        EXPECT_EQ(bytes(path), original);
    }
}

TEST_F(Commands, CopyPutsTheStringOnTheClipboard) {
    const std::string path = temp("copy.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    QClipboard* clipboard = QApplication::clipboard();
    c->copySelectString(QStringLiteral("中文 text"), nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("中文 text"));
    // Empty but not null: the clipboard still receives a text entry, whose text is empty. A null
    // QString, below, takes the other path.
    c->copySelectString(QStringLiteral(""));
    ASSERT_TRUE(clipboard->mimeData());
    EXPECT_TRUE(clipboard->mimeData()->hasText());
    EXPECT_EQ(clipboard->text(), QString());
    clipboard->setText("left over");
    c->copySelectString(QString());  // no string: cleared, nothing written
    EXPECT_FALSE(clipboard->mimeData() && clipboard->mimeData()->hasText());
}

TEST_F(Commands, PropertiesShowTheOpenDocumentInANewWindowEachTime) {
    const std::string path = temp("props.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}, {600, 800}, {600, 800}}));
    auto c = openLocal(path);
    // The file has 3 pages, so a window showing 99 would have read the record instead of the
    // document.
    c->collectionFileModel()->pageCount = 99;  // a record of another file
    c->showFileInfo();
    // QPointer turns null if the window is destroyed, so the assertion below also proves that the
    // first window outlives the opening of the second.
    QPointer<QWidget> first = c->documentInfoWindow();
    c->showPDFInfoPageView(nullptr);
    auto* second = qobject_cast<QWidget*>(c->documentInfoWindow());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second);
    auto* info = static_cast<pages::documentProperty*>(second);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("文档属性"));
    EXPECT_EQ(info->titleLb()->text(), "props");
    EXPECT_EQ(info->FormatLB()->text(), "PDF");
    EXPECT_EQ(info->pageLB()->text(), "3");
    c->hide();  // the tab goes: its open window closes
    pump();
    // Passes whether the window has been destroyed or merely hidden.
    EXPECT_FALSE(c->documentInfoWindow() && c->documentInfoWindow()->isVisible());
}

struct Shell : MuToolViewDegate {
    int editShown = 0, editHidden = 0;
    void showEditMenu() override { ++editShown; }
    void hiddenEditMenu() override { ++editHidden; }
};

TEST_F(Commands, ForwardsOnlyWhenSet) {
    const std::string path = temp("forward.pdf");
    ASSERT_TRUE(writePdf(path, {{600, 800}}));
    auto c = openLocal(path);
    c->collectionPageView(nullptr);  // nothing set: nothing happens
    c->showCollectionItemPageView(nullptr);
    c->showEditMenu();
    int added = 0, shown = 0;
    c->addCollectionItem = [&] { ++added; };
    c->showCollectionItem = [&] { ++shown; };
    Shell shell;
    c->setDelegate(&shell);
    c->collectionPageView(nullptr);
    c->showCollectionItemPageView(nullptr);
    c->showEditMenu();
    c->hiddenEditMenu();
    // Exactly 1: the calls made before the callbacks and the delegate were set are dropped, not
    // kept for later.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shell.editShown, 1);
    EXPECT_EQ(shell.editHidden, 1);
    // shell is declared after c and so is destroyed first; clearing the delegate keeps c from
    // holding a dangling pointer while it is torn down.
    c->setDelegate(nullptr);
}

}  // namespace
