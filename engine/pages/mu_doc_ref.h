#pragma once
// The holder of one open MuPDF document. Page views, printing, the document
// view and find read `doc()` directly and never drop it; the holder drops it
// on the MuPDF queue when it goes, after every task queued before, so a
// render still queued for its pages finishes first.

#include <mupdf/fitz.h>

#include <memory>
#include <string>

namespace pages {

class MuDocRef {
public:
    // Opens the file at `path` (UTF-8). Null when no handler recognises the
    // name, the file cannot be read or the handler fails; never throws.
    // Runs on the GUI thread after an empty sync task on the MuPDF queue.
    static std::shared_ptr<MuDocRef> create(const std::string& path);
    ~MuDocRef();

    MuDocRef(const MuDocRef&) = delete;
    MuDocRef& operator=(const MuDocRef&) = delete;

    fz_document* doc() const { return doc_; }
    // A PDF that is not encrypted: its forms and annotations may be edited.
    bool interactive() const { return interactive_; }

private:
    MuDocRef(fz_document* doc, bool interactive) : doc_(doc), interactive_(interactive) {}
    fz_document* doc_;
    bool interactive_;
};

}  // namespace pages
