// Printing: the page image at four pixels a point, the quarter turn for a
// page whose shape differs from the sheet's, and whole print runs into a
// PDF file read back through the bridge.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_print_view.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/page_render.h"
#include "engine/pages/pixmap_image.h"
#include "tests/engine/pages/page_test_support.h"
#include "tests/support/test_support.h"

#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>

using namespace pages;
using namespace page_test;

namespace {

// Is the region mostly red? Sampled sparsely.
bool redIn(const QImage& image, QRect area) {
    int red = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
        }
    return all > 0 && red * 2 > all;
}

class PrintView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        startMuPDF();
        registerTestHandler();
    }

    // Portrait, landscape with a red 60-point mark at its top left, portrait.
    std::shared_ptr<MuDocRef> threePages() {
        TestPdfPage portrait;
        portrait.content = "0 0 0 rg\n" + pdfText(72, 700, 14, "Portrait");
        TestPdfPage landscape{792, 612, pdfBox(612, 0, 0, 60, 60, "1 0 0"), {}};
        const std::string path = dir_.file("three.pdf");
        EXPECT_TRUE(writeTestPdf(path, {portrait, landscape, portrait}));
        return MuDocRef::create(path);
    }

    std::shared_ptr<MuDocRef> testPages(const std::string& lines) {
        const std::string path = dir_.file("print.testpages");
        writeTestPages(path, lines);
        return MuDocRef::create(path);
    }

    void setUpPdfPrinter(QPrinter& printer, const std::string& path) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setPageSize(QPageSize(QPageSize::A4));
    }

    // Prints `ref` (pages from..to, all when 0) into a new A4 PDF and opens
    // it; null when nothing was printed. `lastPage` gets the last page drawn.
    std::shared_ptr<MuDocRef> printToPdf(const std::shared_ptr<MuDocRef>& ref, const std::string& name,
                                         int from = 0, int to = 0, int* lastPage = nullptr) {
        const std::string out = dir_.file(name);
        QPrinter printer(QPrinter::HighResolution);
        setUpPdfPrinter(printer, out);
        if (from > 0)
            printer.setFromTo(from, to);
        MuPrintView printView(ref);
        const bool printed = printView.print(printer);
        if (lastPage)
            *lastPage = printView.currentPage();
        EXPECT_EQ(printed, std::filesystem::exists(out));
        return printed ? MuDocRef::create(out) : nullptr;
    }

    // Page `number` of a printed file at one pixel a point.
    QImage sheet(const std::shared_ptr<MuDocRef>& ref, int number) {
        QImage image;
        mupdfQueue()->sync([&] {
            PageRenderState state;
            if (ensureDisplaylists(ref->doc(), number, state))
                image = image_from_pixmap(renderPagePixmap(state, state.pageWidth, state.pageHeight,
                                                           {0, 0, state.pageWidth, state.pageHeight}, 1.0f))
                            .copy();
            dropPageRenderState(state);
        });
        return image;
    }

    int pageCount(const std::shared_ptr<MuDocRef>& ref) {
        int n = -1;
        mupdfQueue()->sync([&] { n = countDocumentPages(ref->doc()); });
        return n;
    }

    test_support::TempDir dir_;
};

TEST_F(PrintView, PageImageIsFourPixelsAPointAndTurnsOnlyWhenShapesDiffer) {
    auto ref = threePages();
    ASSERT_TRUE(ref);
    MuPrintView printView(ref);
    struct Case {
        const char* name;
        int number;
        QSizeF rect;
        bool turned;
    } cases[] = {
        {"portrait on portrait", 0, QSizeF(500, 800), false},
        {"landscape on portrait", 1, QSizeF(500, 800), true},
        {"landscape on landscape", 1, QSizeF(800, 500), false},
        {"portrait on landscape", 0, QSizeF(800, 500), true},
        {"square sheet never turns", 1, QSizeF(600, 600), false},
        {"beyond the last page is page 0", 7, QSizeF(500, 800), false},
        {"below 0 is page 0", -1, QSizeF(800, 500), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = printView.imageBack(ref->doc(), c.number, c.rect);
        ASSERT_FALSE(image.isNull());
        const bool landscapePage = c.number == 1;
        // The canvas keeps the page's own shape, turned or not.
        EXPECT_EQ(image.size(), landscapePage ? QSize(3168, 2448) : QSize(2448, 3168));
        EXPECT_EQ(image.deviceIndependentSize(), landscapePage ? QSizeF(792, 612) : QSizeF(612, 792));
        if (landscapePage) {
            // The top-left mark: unturned at the top left, turned a quarter
            // counter-clockwise at the bottom left.
            EXPECT_EQ(redIn(image, QRect(10, 10, 150, 150)), !c.turned);
            EXPECT_EQ(redIn(image, QRect(10, 2448 - 200, 100, 150)), c.turned);
        }
    }
}

TEST_F(PrintView, PrintsOneA4SheetAPageWithTheLandscapeMarkBottomLeft) {
    auto ref = threePages();
    ASSERT_TRUE(ref);
    int lastPage = -1;
    auto printed = printToPdf(ref, "printed.pdf", 0, 0, &lastPage);
    ASSERT_TRUE(printed);
    EXPECT_EQ(lastPage, 2);
    ASSERT_EQ(pageCount(printed), 3);
    const QImage landscape = sheet(printed, 1);
    ASSERT_EQ(landscape.size(), QSize(595, 842));  // A4 in points
    // The mark, turned, fills the bottom-left corner of the sheet.
    EXPECT_TRUE(redIn(landscape, QRect(5, 842 - 45, 30, 30)));
    EXPECT_FALSE(redIn(landscape, QRect(5, 5, 30, 30)));
    EXPECT_FALSE(redIn(landscape, QRect(595 - 45, 842 - 45, 30, 30)));
    // The portrait pages come out unturned: text near the top left.
    const QImage first = sheet(printed, 0);
    bool dark = false;
    for (int y = 80; y < 130 && !dark; ++y)
        for (int x = 60; x < 160 && !dark; ++x)
            dark = qGray(first.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
}

TEST_F(PrintView, AFailingPageLeavesItsSheetBlankAndPrintingGoesOn) {
    auto ref = testPages("612 792\n612 792 fail\n612 792\n");
    ASSERT_TRUE(ref);
    auto printed = printToPdf(ref, "failing.pdf");
    ASSERT_TRUE(printed);
    ASSERT_EQ(pageCount(printed), 3);
    // The test pages are grey all over; the failed one is a white sheet.
    auto grey = [&](int number) { return qGray(sheet(printed, number).pixel(300, 400)); };
    EXPECT_NEAR(grey(0), 128, 2);
    EXPECT_EQ(grey(1), 255);
    EXPECT_NEAR(grey(2), 128, 2);
}

TEST_F(PrintView, PrintsTheChosenRangeAndNothingForAnEmptyDocument) {
    auto ref = testPages("612 792\n612 792\n612 792\n");
    auto printed = printToPdf(ref, "range.pdf", 2, 3);
    ASSERT_TRUE(printed);
    EXPECT_EQ(pageCount(printed), 2);
    printed = printToPdf(ref, "beyond.pdf", 3, 9);  // clamped to the document
    ASSERT_TRUE(printed);
    EXPECT_EQ(pageCount(printed), 1);
    // No painter is begun for an empty document, so not even a blank sheet
    // is written (printToPdf checks that no file exists).
    auto empty = testPages("");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(printToPdf(empty, "empty.pdf"));
}

TEST_F(PrintView, RectForPageIsThePrintableAreaAndNumbersFromOne) {
    auto ref = testPages("612 792\n612 792\n612 792\n");
    QPrinter printer(QPrinter::HighResolution);
    setUpPdfPrinter(printer, dir_.file("unused.pdf"));
    MuPrintView printView(ref);
    ASSERT_EQ(printView.knowsPageRange(printer), 3);
    EXPECT_TRUE(printer.fullPage());
    const QRectF rect = printView.rectForPage(1);
    EXPECT_EQ(printView.currentPage(), 0);
    EXPECT_EQ(rect, QRectF(printer.pageLayout().paintRectPixels(printer.resolution())));
}

}  // namespace
