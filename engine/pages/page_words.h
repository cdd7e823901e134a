#pragma once
// Extraction of a page's words for text selection, on the MuPDF queue.

#include "engine/pages/mu_word.h"

#include <mupdf/fitz.h>

#include <optional>

namespace pages {

// The page's words, line by line in MuPDF's order, annotations included; no
// result on a MuPDF error. Run on the MuPDF queue.
std::optional<WordLines> extractPageWords(fz_page* page);

}  // namespace pages
