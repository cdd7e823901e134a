/*
 * Fills a MuPDF context with the formats the reader opens and tells which of them claims a file
 * name. Both functions end MuPDF's exceptions here: a failed registration becomes a warning, a
 * failed lookup becomes null. A lookup knows just the handlers registered on its context, so
 * registration has to come first.
 */
#include "engine/pages/document_handlers.h"

#include "engine/ybs/ybs_document.h"

extern "C" {
extern fz_document_handler pdf_document_handler;
extern fz_document_handler xps_document_handler;
extern fz_document_handler cbz_document_handler;
extern fz_document_handler img_document_handler;
extern fz_document_handler html_document_handler;
extern fz_document_handler xhtml_document_handler;
extern fz_document_handler epub_document_handler;
}

namespace pages {
namespace {

// Plain ".xml" files are read as XHTML. MuPDF keeps the record's address, so
// it and its lists are static; the lists end in NULL and are never NULL
// themselves, because MuPDF walks them unchecked.
const char* xmlExtensions[] = {"xml", nullptr};
const char* xmlMimetypes[] = {nullptr};
fz_document_handler xmlDocumentHandler;

}  // namespace

void registerDocumentHandlers(fz_context* ctx) {
    if (!ctx)
        return;
    // Copies the whole XHTML record, so ".xml" runs the same functions, then swaps the two lists
    // in the copy alone. This precedes registration because MuPDF reads the lists through the kept
    // address.
    xmlDocumentHandler = xhtml_document_handler;
    xmlDocumentHandler.extensions = xmlExtensions;
    xmlDocumentHandler.mimetypes = xmlMimetypes;

    // One block covers the whole series: if a call throws, the handlers before it stay registered
    // and those after it are not added.
    fz_try(ctx) {
        fz_register_document_handler(ctx, &pdf_document_handler);
        fz_register_document_handler(ctx, &ybs_document_handler);
        fz_register_document_handler(ctx, &xps_document_handler);
        fz_register_document_handler(ctx, &cbz_document_handler);
        fz_register_document_handler(ctx, &img_document_handler);
        fz_register_document_handler(ctx, &html_document_handler);
        fz_register_document_handler(ctx, &xhtml_document_handler);
        fz_register_document_handler(ctx, &xmlDocumentHandler);
        fz_register_document_handler(ctx, &epub_document_handler);
    }
    fz_catch(ctx) {
        fz_warn(ctx, "cannot register document handlers: %s", fz_caught_message(ctx));
    }
}

const fz_document_handler* recognizeDocument(fz_context* ctx, const char* name) {
    if (!ctx || !name)
        return nullptr;
    const fz_document_handler* handler = nullptr;
    fz_var(handler);
    fz_try(ctx) {
        handler = fz_recognize_document(ctx, name);
    }
    fz_catch(ctx) {
        handler = nullptr;
    }
    return handler;
}

}  // namespace pages
