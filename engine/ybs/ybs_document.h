#pragma once
// The document handler for ybs page documents: a cache folder whose page
// index "doc.ybs" lists page files of zlib-compressed SWF. MuPDF hands every
// name ending in ".ybs" to it; it opens only paths that hold "/doc.ybs".

#include <mupdf/fitz.h>

#include <cstddef>

extern "C" {
extern fz_document_handler ybs_document_handler;
}

namespace ybs {

// Scores a file name or mime type as MuPDF's recognisers do: 100 for a name
// whose extension is ".ybs" (any case) and for the exact names "xml", "ybs",
// "application/vnd.nuvex-ybsdocument" and "application/ybs"; else 0.
int recognize(const char* name) noexcept;

// Longest path the handler works with; longer paths are cut to this.
inline constexpr size_t kMaxPath = 2047;

}  // namespace ybs
