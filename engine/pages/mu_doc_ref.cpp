/*
 * Opens a MuPDF document for shared use and sends its release to the MuPDF queue. create() waits
 * for queued work, checks the name, then opens through a shim that turns MuPDF's exceptions into a
 * null document, so a holder exists just for a document that opened.
 */
#include "engine/pages/mu_doc_ref.h"

#include "engine/pages/document_handlers.h"
#include "engine/pages/mupdf_context.h"

#include <mupdf/pdf.h>

namespace pages {
namespace {

struct OpenResult {
    fz_document* doc = nullptr;
    bool interactive = false;
};

// Shim: plain locals only between fz_try and fz_catch.
OpenResult openDocument(fz_context* ctx, const char* path) {
    OpenResult result;
    fz_document* doc = nullptr;
    int interactive = 0;
    fz_var(doc);
    fz_var(interactive);
    fz_try(ctx) {
        doc = fz_open_document(ctx, path);
        if (doc) {
            // Null for a document that is not a PDF, which leaves interactive at 0.
            if (pdf_document* pdoc = pdf_specifics(ctx, doc)) {
                pdf_enable_js(ctx, pdoc);
                // The version is 0 when the PDF has no encryption; any other value, such as 4,
                // makes it non-interactive.
                interactive = pdf_crypt_version(ctx, pdoc->crypt) == 0;
            }
        }
    }
    fz_catch(ctx) {
        // Also reached when the document opened but a later PDF call threw; dropping null does
        // nothing.
        fz_drop_document(ctx, doc);
        doc = nullptr;
        interactive = 0;
    }
    result.doc = doc;
    result.interactive = interactive != 0;
    return result;
}

}  // namespace

std::shared_ptr<MuDocRef> MuDocRef::create(const std::string& path) {
    fz_context* ctx = mupdfContext();
    if (!ctx || path.empty())
        return nullptr;
    // Nothing queued may be using the context's documents while we open.
    if (auto* queue = mupdfQueue(); queue && !queue->isCurrent())
        queue->sync([] {});
    // MuPDF opens unrecognised names as PDF; we want no document instead.
    if (!recognizeDocument(ctx, path.c_str()))
        return nullptr;
    OpenResult opened = openDocument(ctx, path.c_str());
    if (!opened.doc)
        return nullptr;
    return std::shared_ptr<MuDocRef>(new MuDocRef(opened.doc, opened.interactive));
}

MuDocRef::~MuDocRef() {
    fz_document* doc = doc_;
    if (!doc)
        return;
    auto* queue = mupdfQueue();
    if (queue && !queue->isCurrent()) {
        // The task captures the raw pointer, not this, because the holder is gone by the time it
        // runs.
        queue->async([doc] {
            if (fz_context* ctx = mupdfContext())
                fz_drop_document(ctx, doc);
        });
    } else if (fz_context* ctx = mupdfContext()) {
        fz_drop_document(ctx, doc);
    }
}

}  // namespace pages
