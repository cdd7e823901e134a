#pragma once
// What the document view tests share: a private home (cache root, user
// defaults, database), the alert recorder and PDFs of chosen page sizes
// written through MuPDF.

#include "docview/mu_document_controller.h"
#include "docview/print_preview_panel.h"
#include "engine/pages/mupdf_context.h"
#include "platform/alerter.h"
#include "platform/paths.h"
#include "platform/service_address.h"
#include "platform/user_defaults.h"
#include "service/store/sql_tool.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPageLayout>
#include <QPushButton>

#include <mupdf/pdf.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace docview_test {

// Page i's content stream for writePdf.
using PageContent = std::function<std::string(int page, const docview::PageSize& size)>;

// Writes a PDF whose pages have the given sizes (points); each page holds
// `content` of it, or a blue square at the bottom left when none is given.
inline bool writePdf(const std::string& path, const std::vector<docview::PageSize>& sizes,
                     const PageContent& content = {}) {
    fz_context* ctx = pages::mupdfContext();
    pdf_document* doc = nullptr;
    int ok = 1;
    fz_var(doc);
    fz_var(ok);
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const docview::PageSize& s = sizes[i];
            const std::string stream = content ? content(int(i), s) : std::string("0 0 1 rg 10 10 50 50 re f");
            pdf_obj* resources = pdf_new_dict(ctx, doc, 1);
            fz_buffer* contents = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
            pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, float(s.width), float(s.height)), 0,
                                         resources, contents);
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
            pdf_drop_obj(ctx, resources);
            fz_drop_buffer(ctx, contents);
        }
        pdf_save_document(ctx, doc, path.c_str(), nullptr);
    }
    fz_always(ctx) pdf_drop_document(ctx, doc);
    fz_catch(ctx) ok = 0;
    return ok != 0;
}

// The orientation rule of printing: the first page decides (landscape
// exactly when it is wider than high); later pages of the other shape are
// turned onto the sheet.
struct OrientationCase {
    const char* name;
    std::vector<docview::PageSize> sizes;
    QPageLayout::Orientation orientation;
};
inline const std::vector<OrientationCase>& orientationCases() {
    static const std::vector<OrientationCase> cases = {
        {"wide first page", {{800, 600}, {600, 800}, {600, 800}}, QPageLayout::Landscape},
        {"square first page", {{500, 500}, {800, 600}}, QPageLayout::Portrait},
        {"tall first page", {{600, 800}}, QPageLayout::Portrait},
    };
    return cases;
}

inline void pump(int ms = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Outside a running loop deleteLater() waits for this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (std::chrono::steady_clock::now() < end);
}

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return test_support::waitUntil(done, [] { pump(); }, std::chrono::milliseconds(ms));
}

class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        pages::startMuPDF();
        platform::UserDefaults::standard().setPath(home_.dir().file("config") + "/defaults.plist");
        platform::clearServiceAddresses();
        database_ = std::make_unique<service::store::SQLTool>(home_.dir().file("db"));
        docview::MuDocumentController::setDatabase(database_.get());
        platform::Alerter::setRecorder([this](QWidget*, const QString& message) { alerts_.push_back(message); });
        // The print panel is never shown: unless a test drives it, it goes
        // straight on to its print button, as a user changing nothing would.
        docview::MuDocumentController::setPrintPanelSeam(
            [](docview::PrintPreviewPanel& panel) { panel.printButton()->click(); });
    }
    void TearDown() override {
        docview::MuDocumentController::setDatabase(nullptr);
        docview::MuDocumentController::setOpenerFactory(nullptr);
        docview::MuDocumentController::setPrintPanelSeam(nullptr);
        platform::Alerter::setRecorder(nullptr);
        platform::clearServiceAddresses();
        platform::UserDefaults::standard().reload();
    }

    std::string cacheRoot() const { return platform::cacheRoot(); }
    std::string temp(const std::string& name) const { return home_.dir().file(name); }

    // A "local" controller of the file, opened and laid out in W × H.
    std::unique_ptr<docview::MuDocumentController> openLocal(const std::string& path, double W = 800,
                                                             double H = 640,
                                                             docview::MuDocumentController::BackBlock back = {}) {
        const QString file = QString::fromStdString(path);
        auto c = std::make_unique<docview::MuDocumentController>("local", QFileInfo(file).completeBaseName(), file,
                                                                 std::move(back));
        c->resize(int(W), int(H));
        c->show();  // the tab is shown: the opening starts
        c->resetupFrame(QRectF(0, 0, W, H));
        return c;
    }

    test_support::ScopedXdgHome home_;
    std::unique_ptr<service::store::SQLTool> database_;
    std::vector<QString> alerts_;
};

}  // namespace docview_test
