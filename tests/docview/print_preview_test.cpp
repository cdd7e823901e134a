// The print panel of a local document: the sheets it shows are the sheets
// that print (count, order, the quarter turn, the orientation rule, margins
// 0), its paper size and orientation are what the job uses, and only its
// print button with a chosen destination prints.
#include "docview_test_support.h"

#include "engine/pages/page_render.h"
#include "engine/pages/pixmap_image.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>

#include <cmath>
#include <optional>

using namespace docview;
using namespace docview_test;

namespace {

// A PDF whose page i has a blue 40-point mark whose place tells the pages
// apart: i × 50 points from the left, 20 from the top, so a wrong page, a
// missing quarter turn or a shifted sheet shows.
bool writeMarkedPdf(const std::string& path, const std::vector<PageSize>& sizes) {
    return writePdf(path, sizes, [](int i, const PageSize& s) {
        return "0 0 1 rg " + std::to_string(10 + 50 * i) + " " + std::to_string(int(s.height) - 60) + " 40 40 re f";
    });
}

struct Printed {
    int pages = 0;
    std::vector<QSizeF> sizes;  // points
};

Printed readPrinted(const std::string& path) {
    Printed result;
    auto ref = pages::MuDocRef::create(path);
    if (!ref)
        return result;
    pages::mupdfQueue()->sync([&] {
        result.pages = pages::countDocumentPages(ref->doc());
        for (int p = 0; p < result.pages; ++p) {
            pages::PageRenderState state;
            if (pages::ensurePageLoaded(ref->doc(), p, state))
                result.sizes.emplace_back(state.pageWidth, state.pageHeight);
            pages::dropPageRenderState(state);
        }
    });
    return result;
}

// Page `number` of a printed file drawn into `size` pixels.
QImage printedSheet(const std::string& path, int number, QSize size) {
    QImage image;
    auto ref = pages::MuDocRef::create(path);
    if (!ref)
        return image;
    pages::mupdfQueue()->sync([&] {
        pages::PageRenderState state;
        if (pages::ensureDisplaylists(ref->doc(), number, state))
            image = pages::image_from_pixmap(pages::renderPagePixmap(state, size.width(), size.height(),
                                                                     {0, 0, double(size.width()),
                                                                      double(size.height())},
                                                                     1.0f))
                        .convertToFormat(QImage::Format_RGB32);
        pages::dropPageRenderState(state);
    });
    return image;
}

// The two images agree cell by cell (averaged over a coarse grid, so the
// way each was reduced does not matter, a mark out of place does).
bool sameSheet(const QImage& a, const QImage& b, std::string* why) {
    if (a.size() != b.size()) {
        *why = "sizes differ";
        return false;
    }
    constexpr int kCells = 12;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            const QRect cell(a.width() * cx / kCells, a.height() * cy / kCells, a.width() / kCells,
                             a.height() / kCells);
            long sumA = 0, sumB = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
                    sumA += qRed(pa) + qGreen(pa);
                    sumB += qRed(pb) + qGreen(pb);
                }
            const long n = long(cell.width()) * cell.height() * 2;
            if (std::abs(sumA - sumB) > 20 * n) {
                *why = "cell " + std::to_string(cx) + "," + std::to_string(cy) + " differs";
                return false;
            }
        }
    return true;
}

// Where the blue mark is: the centre of its pixels, or nothing.
std::optional<QPointF> blueMark(const QImage& image) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > 180 && qRed(p) < 110 && qGreen(p) < 110) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / n, sy / n);
}

QSize previewSize(const PrintPreviewPanel& panel) {
    const QSizeF s = panel.sheetSize();
    return s.width() > s.height() ? QSize(240, int(std::lround(240 * s.height() / s.width())))
                                  : QSize(int(std::lround(240 * s.width() / s.height())), 240);
}

int indexOfPaper(const PrintPreviewPanel& panel, QPageSize::PageSizeId id) {
    return panel.paperSizeBox()->findText(QPageSize(id).name());
}

class PrintPanel : public DocViewTest {
protected:
    void TearDown() override {
        MuDocumentController::setPrintDialogSeam(nullptr);
        DocViewTest::TearDown();
    }
    // The destination: a PDF file at `out`, counted.
    void printInto(const std::string& out, bool accept = true) {
        MuDocumentController::setPrintDialogSeam([this, out, accept](QPrinter& printer, QWidget* parent) {
            ++destinationAsked_;
            destinationParent_ = parent;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(out));
            return accept;
        });
    }
    int destinationAsked_ = 0;
    QWidget* destinationParent_ = nullptr;
};

TEST_F(PrintPanel, ShowsTheSheetsThatPrint) {
    for (const auto& pc : orientationCases()) {
        SCOPED_TRACE(pc.name);
        const std::string path = temp(std::string(pc.name) + ".pdf"), out = temp(std::string(pc.name) + "-out.pdf");
        ASSERT_TRUE(writeMarkedPdf(path, pc.sizes));
        auto c = openLocal(path);
        int count = -1;
        QPageLayout::Orientation shown = QPageLayout::Portrait;
        QMarginsF margins(-1, -1, -1, -1);
        QSize size;
        std::vector<QImage> previews;
        MuDocumentController::setPrintPanelSeam([&](PrintPreviewPanel& panel) {
            count = panel.pageCount();
            shown = QPageLayout::Orientation(panel.orientationBox()->currentData().toInt());
            size = previewSize(panel);
            for (int sheet = 1; sheet <= panel.pageCount(); ++sheet)
                previews.push_back(panel.sheetImage(sheet, size));
            panel.printButton()->click();
        });
        MuDocumentController::setPrintDialogSeam([&](QPrinter& printer, QWidget*) {
            margins = printer.pageLayout().margins(QPageLayout::Point);
            EXPECT_EQ(printer.pageLayout().orientation(), pc.orientation);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(out));
            return true;
        });
        c->printPDFFile();

        EXPECT_EQ(count, int(pc.sizes.size()));
        EXPECT_EQ(shown, pc.orientation);
        EXPECT_EQ(margins, QMarginsF(0, 0, 0, 0));
        const Printed printed = readPrinted(out);
        ASSERT_EQ(printed.pages, int(pc.sizes.size()));
        for (int p = 0; p < printed.pages; ++p) {
            SCOPED_TRACE("sheet " + std::to_string(p + 1));
            ASSERT_TRUE(blueMark(previews[std::size_t(p)]));  // not a blank sheet
            std::string why;
            EXPECT_TRUE(sameSheet(previews[std::size_t(p)], printedSheet(out, p, size), &why)) << why;
        }
        // Every sheet shows its own page: no two marks in the same place.
        for (std::size_t p = 1; p < previews.size(); ++p) {
            const QPointF before = *blueMark(previews[p - 1]), now = *blueMark(previews[p]);
            EXPECT_NE(before, now);
        }
    }
}

TEST_F(PrintPanel, PaperSizeAndOrientationChosenAreWhatPrints) {
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QSizeF sheet;  // points
    } cases[] = {
        {"letter portrait", QPageSize::Letter, QPageLayout::Portrait, {612, 792}},
        {"a5 landscape", QPageSize::A5, QPageLayout::Landscape, {595, 420}},
        {"a4 landscape", QPageSize::A4, QPageLayout::Landscape, {842, 595}},
    };
    const std::string path = temp("paper.pdf");
    ASSERT_TRUE(writeMarkedPdf(path, {{600, 800}, {800, 600}}));
    auto c = openLocal(path);
    for (const auto& pc : cases) {
        SCOPED_TRACE(pc.name);
        const std::string out = temp(std::string(pc.name) + ".pdf");
        printInto(out);
        QSizeF shownSheet;
        QRect drawnSheet;
        QImage turnedPage;
        MuDocumentController::setPrintPanelSeam([&](PrintPreviewPanel& panel) {
            const int index = indexOfPaper(panel, pc.paper);
            ASSERT_GE(index, 0);
            panel.paperSizeBox()->setCurrentIndex(index);
            panel.orientationBox()->setCurrentIndex(panel.orientationBox()->findData(int(pc.orientation)));
            shownSheet = panel.sheetSize();
            panel.sheetView()->resize(300, 300);
            drawnSheet = panel.sheetView()->sheetRect();
            turnedPage = panel.sheetImage(2, previewSize(panel));
            panel.printButton()->click();
        });
        c->printPDFFile();

        EXPECT_NEAR(shownSheet.width(), pc.sheet.width(), 1);
        EXPECT_NEAR(shownSheet.height(), pc.sheet.height(), 1);
        EXPECT_NEAR(double(drawnSheet.width()) / drawnSheet.height(), pc.sheet.width() / pc.sheet.height(), 0.02);
        const Printed printed = readPrinted(out);
        ASSERT_EQ(printed.pages, 2);
        for (const QSizeF& s : printed.sizes) {
            EXPECT_NEAR(s.width(), pc.sheet.width(), 1);
            EXPECT_NEAR(s.height(), pc.sheet.height(), 1);
        }
        // The second page is wide: on a portrait sheet it is turned, so its
        // mark (top left of the page) moves to the bottom left.
        const auto mark = blueMark(turnedPage);
        ASSERT_TRUE(mark);
        const bool bottomHalf = mark->y() > turnedPage.height() / 2;
        EXPECT_EQ(bottomHalf, pc.orientation == QPageLayout::Portrait);
        std::string why;
        EXPECT_TRUE(sameSheet(turnedPage, printedSheet(out, 1, turnedPage.size()), &why)) << why;
    }
}

TEST_F(PrintPanel, PrintsOnlyWhenAcceptedWithADestination) {
    const struct {
        const char* name;
        std::vector<bool> destinationAnswers;  // the print button is pressed once per answer
        bool printed;
    } cases[] = {
        {"cancelled at once", {}, false},
        {"destination declined, then cancelled", {false}, false},
        {"destination declined, then chosen", {false, true}, true},
        {"destination chosen", {true}, true},
    };
    const std::string path = temp("three.pdf");
    ASSERT_TRUE(writeMarkedPdf(path, {{600, 800}, {600, 800}, {600, 800}}));
    auto c = openLocal(path);
    for (const auto& pc : cases) {
        SCOPED_TRACE(pc.name);
        const std::string out = temp(std::string(pc.name) + ".pdf");
        destinationAsked_ = 0;
        std::size_t answer = 0;
        MuDocumentController::setPrintDialogSeam([&](QPrinter& printer, QWidget* parent) {
            ++destinationAsked_;
            destinationParent_ = parent;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(out));
            return bool(pc.destinationAnswers[answer++]);
        });
        const PrintPreviewPanel* shownPanel = nullptr;
        std::vector<bool> stillOpen;
        MuDocumentController::setPrintPanelSeam([&](PrintPreviewPanel& panel) {
            shownPanel = &panel;
            // The panel closes itself (accepted) once a destination is chosen.
            for (std::size_t i = 0; i < pc.destinationAnswers.size(); ++i) {
                panel.printButton()->click();
                stillOpen.push_back(panel.result() != QDialog::Accepted);
            }
            if (panel.result() != QDialog::Accepted)
                panel.cancelButton()->click();
        });
        c->printPDFFile();

        EXPECT_EQ(destinationAsked_, int(pc.destinationAnswers.size()));
        for (std::size_t i = 0; i < stillOpen.size(); ++i)
            EXPECT_EQ(stillOpen[i], !pc.destinationAnswers[i]) << "press " << i + 1;
        if (destinationAsked_ > 0) {
            EXPECT_EQ(destinationParent_, shownPanel);  // the destination is asked over the panel
        }
        EXPECT_EQ(QFile::exists(QString::fromStdString(out)), pc.printed);
        if (pc.printed) {
            EXPECT_EQ(readPrinted(out).pages, 3);  // one job, every sheet once
        }
    }
}

TEST_F(PrintPanel, StepsThroughTheSheetsAndDrawsTheOneOnShow) {
    const std::string path = temp("steps.pdf");
    ASSERT_TRUE(writeMarkedPdf(path, {{600, 800}, {600, 800}, {600, 800}}));
    auto ref = pages::MuDocRef::create(path);
    ASSERT_TRUE(ref);
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    PrintPreviewPanel panel(printer, ref, nullptr);
    panel.sheetView()->resize(300, 400);

    // What the view draws inside its sheet is the sheet on show.
    auto drawnMark = [&] {
        const QImage grabbed = panel.sheetView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect sheet = panel.sheetView()->sheetRect();
        const auto inView = blueMark(grabbed.copy(sheet));
        const auto inSheet = blueMark(panel.sheetImage(panel.currentSheet(), sheet.size()));
        EXPECT_TRUE(inView && inSheet);
        if (inView && inSheet) {
            EXPECT_LT(QLineF(*inView, *inSheet).length(), 2.0);
        }
        return inView.value_or(QPointF());
    };
    const struct {
        const char* name;
        QToolButton* press;
        int sheet;
        QString label;
        bool previous, next;
    } steps[] = {
        {"at first", nullptr, 1, "第 1 页，共 3 页", false, true},
        {"next", panel.nextButton(), 2, "第 2 页，共 3 页", true, true},
        {"next again", panel.nextButton(), 3, "第 3 页，共 3 页", true, false},
        {"previous", panel.previousButton(), 2, "第 2 页，共 3 页", true, true},
    };
    std::vector<QPointF> marks;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.press)
            step.press->click();
        EXPECT_EQ(panel.currentSheet(), step.sheet);
        EXPECT_EQ(panel.pageLabel()->text(), step.label);
        EXPECT_EQ(panel.previousButton()->isEnabled(), step.previous);
        EXPECT_EQ(panel.nextButton()->isEnabled(), step.next);
        marks.push_back(drawnMark());
    }
    EXPECT_LT(marks[0].x(), marks[1].x());
    EXPECT_LT(marks[1].x(), marks[2].x());
    EXPECT_EQ(marks[1], marks[3]);
    panel.showSheet(9);
    EXPECT_EQ(panel.currentSheet(), 3);

    // A new orientation keeps the sheet on show and redraws it.
    panel.orientationBox()->setCurrentIndex(panel.orientationBox()->findData(int(QPageLayout::Landscape)));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(panel.currentSheet(), 3);
    const QRect sheet = panel.sheetView()->sheetRect();
    EXPECT_GT(sheet.width(), sheet.height());
    drawnMark();
}

TEST_F(PrintPanel, ADocumentWithoutPagesOffersNothingToPrint) {
    const std::string path = temp("empty.pdf");
    ASSERT_TRUE(writeMarkedPdf(path, {}));
    auto ref = pages::MuDocRef::create(path);
    if (!ref)
        GTEST_SKIP() << "MuPDF does not open a PDF without pages";
    QPrinter printer;
    bool asked = false;
    PrintPreviewPanel panel(printer, ref, [&](QPrinter&, QWidget*) { return asked = true; });
    EXPECT_EQ(panel.pageCount(), 0);
    EXPECT_EQ(panel.currentSheet(), 0);
    EXPECT_FALSE(panel.printButton()->isEnabled());
    EXPECT_FALSE(panel.nextButton()->isEnabled());
    panel.printButton()->click();
    EXPECT_FALSE(asked);
    EXPECT_EQ(panel.result(), QDialog::Rejected);
    EXPECT_FALSE(blueMark(panel.sheetImage(1, QSize(50, 70))));
    panel.sheetView()->grab();  // draws an empty sheet without failing
}

}  // namespace
