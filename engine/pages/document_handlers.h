#pragma once
// Registration of the document handlers, in the order that decides ties:
// PDF, ybs, XPS, CBZ, image (also TIFF), HTML, XHTML, XML, EPUB.

#include <mupdf/fitz.h>

namespace pages {

// Registers the reader's handlers on a new context. Registering again is
// harmless: MuPDF ignores a handler that is already in its list.
void registerDocumentHandlers(fz_context* ctx);

// The handler MuPDF would pick for a file name, or null when none scores
// above zero. Opening checks this first, because MuPDF itself falls back to
// the PDF handler for names nobody claims.
const fz_document_handler* recognizeDocument(fz_context* ctx, const char* name);

}  // namespace pages
