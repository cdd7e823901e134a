#pragma once
// Reading the raw size of every page of an open document, on the GUI
// thread, as a local document is laid out.

#include "docview/layout_model.h"

#include <mupdf/fitz.h>

#include <optional>
#include <vector>

namespace docview {

// The bounds of every page in page order. Makes sure the MuPDF queue is idle
// first. Nothing when the document cannot be counted or a page cannot be
// loaded (a damaged file, an encrypted one without its password).
std::optional<std::vector<PageSize>> measurePages(fz_document* doc);

}  // namespace docview
