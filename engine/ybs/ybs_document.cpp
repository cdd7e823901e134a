/*
 * Opens an XML page index and serves its pages to MuPDF through C callbacks. Opening splits the
 * directory off the path, parses the index into groups and pages, and hands that Index to the
 * document, which frees it when dropped. Loading a page reads its file into memory and, for the
 * first page of a group, the group's header, whose fonts later pages share; running a page
 * inflates those bytes and draws them. C++ exceptions end in noexcept functions that fill a
 * Failure or return null, and fz_throw is called from frames that hold no objects with
 * destructors, because its longjmp would skip them.
 */
#include "engine/ybs/ybs_document.h"

#include "engine/ybs/ybs_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <unordered_set>

namespace ybs {

int recognize(const char* name) noexcept {
    if (!name)
        return 0;
    // The last dot decides, so "a.YBS" scores 100 and "a.ybs.tmp" does not. A mime name with a dot
    // in it fails this test and goes on to the exact list.
    if (const char* dot = std::strrchr(name, '.'); dot && ::strcasecmp(dot, ".ybs") == 0)
        return 100;
    // These compare with case: "ybs" scores 100, "YBS" scores 0.
    for (const char* exact : {"xml", "ybs", "application/vnd.nuvex-ybsdocument", "application/ybs"}) {
        if (std::strcmp(name, exact) == 0)
            return 100;
    }
    return 0;
}

// Text beyond 4095 bytes is cut; vsnprintf still terminates the buffer, so the conversion to
// std::string stays within it.
std::string format(const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    std::string path = directory;
    // Exactly one slash is added when the directory lacks it: "/a" and "p/1" give "/a/p/1". An
    // empty directory adds none and the name stands alone.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    if (path.size() > kMaxPath)
        path.resize(kMaxPath);
    return path;
}

// Tells whether a name from the index would lead out of the document's folder: a leading separator
// of either kind, or a component that is exactly "..". So "a/../b" is refused while "a/..b"
// passes, since whole components are compared.
bool escapesFolder(const std::string& name) {
    if (name.empty())
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return true;
    size_t start = 0;
    // The bound includes size() so that the last component is tested too. For "a/.." the second
    // round has start 2 and end 4 and matches; for "a/" it compares an empty component at the very
    // end, which compare allows.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Must run before the Index is deleted, because dropping fonts takes a context, which a destructor
// does not get. Groups from which no page was loaded have no header and are skipped.
void Index::release(fz_context* ctx) {
    for (auto& g : groups)
        if (g->header)
            g->header->fonts.release(ctx);
}

namespace {

// ---- Files ---------------------------------------------------------------

struct FileCloser {
    // unique_ptr calls this for non-null pointers only, so a failed fopen may be put straight into
    // a File.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Size of an open file by seeking to its end; -1 when it cannot be told.
long fileSize(std::FILE* f) {
    // Leaves the position at the end of the file; readAt seeks for itself, so callers need not
    // rewind.
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(f);
}

bool readAt(std::FILE* f, long offset, std::vector<uint8_t>& out, size_t n) {
    if (std::fseek(f, offset, SEEK_SET) != 0)
        return false;
    // May throw bad_alloc, so callers need a handler. For n == 0 the fread is skipped, as an empty
    // vector's data() may be null.
    out.resize(n);
    return n == 0 || std::fread(out.data(), 1, n, f) == n;
}

// ---- Index ---------------------------------------------------------------

// MuPDF's XML parser, in a shim: the tree or null with the error kept.
fz_xml* parseXml(fz_context* ctx, const std::vector<uint8_t>& bytes) {
    fz_buffer* buf = nullptr;
    fz_xml* xml = nullptr;
    // MuPDF errors arrive by longjmp; without fz_var the values assigned inside fz_try could be
    // lost by the time the later blocks read them.
    fz_var(buf);
    fz_var(xml);
    fz_try(ctx) {
        buf = fz_new_buffer_from_copied_data(ctx, bytes.data(), bytes.size());
        xml = fz_parse_xml(ctx, buf, 0);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) {
        xml = nullptr;
    }
    return xml;
}

// A missing attribute and one that does not start with a number both give 0, which the size checks
// made when loading then refuse.
int attrInt(fz_xml* node, const char* name) {
    const char* v = fz_xml_att(node, name);
    return v ? std::atoi(v) : 0;
}

// Turns elements into groups and pages in document order. A page joins the subdoc most recently
// accepted before it, whether or not it is nested inside that element.
struct IndexReader {
    Index& index;
    // Null until the first subdoc, so pages listed earlier have no group and are drawn without a
    // header.
    Subdoc* current = nullptr;
    std::unordered_set<std::string> hdirs, dirs;

    void element(fz_xml* node) {
        if (fz_xml_is_tag(node, "subdoc")) {
            const char* hdir = fz_xml_att(node, "hdir");
            // A subdoc without hdir or with one seen before is ignored, and current stays as it
            // was.
            if (!hdir || !hdirs.insert(hdir).second)
                return;
            auto g = std::make_unique<Subdoc>();
            g->hdir = hdir;
            g->index = static_cast<int>(index.groups.size());
            g->size = attrInt(node, "size");
            // The raw pointer stays good when groups grows: the vector moves the unique_ptrs, not
            // the Subdoc objects they own.
            current = g.get();
            index.groups.push_back(std::move(g));
        } else if (fz_xml_is_tag(node, "page")) {
            const char* dir = fz_xml_att(node, "dir");
            if (!dir || !dirs.insert(dir).second)
                return;
            auto p = std::make_unique<PageEntry>();
            p->dir = dir;
            // Taken before the push, so the index equals the entry's position in pages; skipped
            // duplicates leave no gap.
            p->index = static_cast<int>(index.pages.size());
            p->w = attrInt(node, "w");
            p->h = attrInt(node, "h");
            p->l = attrInt(node, "l");
            p->group = current;
            index.pages.push_back(std::move(p));
        }
    }

    // Depth first: the element, its children, then its following siblings.
    // Written as a loop with an explicit stack so a deeply nested file cannot
    // exhaust the C stack.
    void walk(fz_xml* root) {
        std::vector<fz_xml*> stack;
        if (root)
            stack.push_back(root);
        while (!stack.empty()) {
            fz_xml* node = stack.back();
            stack.pop_back();
            // The sibling goes on the stack before the child, so the child comes off first. For a
            // holding b, followed by c: popping a pushes c, then b, and the visits run a, b, c.
            if (fz_xml_next(node))
                stack.push_back(fz_xml_next(node));
            // Text nodes have no tag. They are passed over, but their siblings are on the stack
            // already.
            if (fz_xml_tag(node)) {
                element(node);
                if (fz_xml_down(node))
                    stack.push_back(fz_xml_down(node));
            }
        }
    }
};

// ---- Group header ----------------------------------------------------------

void loadHeader(fz_context* ctx, const Index& index, Subdoc& group) {
    // Called while a page loads, when its group has no header yet. A failure leaves group.header
    // null, so the next page of the group tries again.
    std::string path = joinPath(index.directory, group.hdir);
    File f(escapesFolder(group.hdir) ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!f)
        throw YbsError(format("cannot load page header'%s'", path.c_str()));
    long size = fileSize(f.get());
    // The content begins after 40 bytes. This test also keeps size - 40 from going below zero and
    // assures the 8 bytes read next.
    if (size < 40)
        throw YbsError("Invalid ybs stream file.");
    std::vector<uint8_t> head;
    if (!readAt(f.get(), 0, head, 8) || std::memcmp(head.data(), "YBD", 3) != 0)
        throw YbsError("Invalid ybs stream file.");
    // The file must be exactly as long as the index says. A subdoc without a size attribute has 0
    // here and cannot match.
    if (size != group.size)
        throw YbsError(format("swfHeaderSize: %ld -- fixdoc->headersize:%d page header'%s' error.", size,
                              group.size, group.hdir.c_str()));
    std::vector<uint8_t> data;
    try {
        if (!readAt(f.get(), 40, data, static_cast<size_t>(size - 40)))
            throw YbsError("Invalid ybs stream file.");
    } catch (const std::bad_alloc&) {
        throw YbsError("fz_malloc swfHeaderData error.");
    }
    // The file is closed before parsing, which works from memory; data has to outlive the source
    // that reads from it.
    f.reset();
    swf::InflateSource in(data.data(), data.size());
    group.header = loadGroupHeaderStream(ctx, in);
}

// ---- The MuPDF records -----------------------------------------------------

struct LoadedPage {
    // Borrowed from the Index. It stays valid because the page holds a reference to the document,
    // which owns the Index.
    PageEntry* entry = nullptr;
    std::vector<uint8_t> data;  // the page file after its 32-byte prefix
};

}  // namespace
}  // namespace ybs

namespace {

// super has to be the first member: MuPDF hands back an fz_document pointer and the callbacks cast
// it to this type. The document owns index, and ybs_drop_document frees it.
struct ybs_document {
    fz_document super;
    ybs::Index* index;
};

// Laid out like ybs_document, with super first for the same cast. The page owns loaded.
struct ybs_page {
    fz_page super;
    ybs::LoadedPage* loaded;
};

// Error texts travel out of the C++ code in a plain buffer, so the fz_throw
// that reports them happens in a frame with nothing left to destroy.
struct Failure {
    // A joined path of at most 2047 bytes leaves 252 for the words around it and the terminator
    // one; longer texts are cut.
    char message[2300];
};

void setFailure(Failure& f, const char* text) {
    // The text goes through "%s" because it may hold file names, and a percent sign in one must
    // not be read as a format.
    std::snprintf(f.message, sizeof f.message, "%s", text);
}

void ybs_drop_document(fz_context* ctx, fz_document* doc) {
    auto* d = reinterpret_cast<ybs_document*>(doc);
    if (d->index) {
        // Fonts first, while the groups that refer to them still exist. MuPDF frees the document
        // structure itself after this callback.
        d->index->release(ctx);
        delete d->index;
        d->index = nullptr;
    }
}

int ybs_count_pages(fz_context*, fz_document* doc, int chapter) {
    auto* d = reinterpret_cast<ybs_document*>(doc);
    // There is one chapter, number 0; another number has no pages.
    return chapter == 0 ? static_cast<int>(d->index->pages.size()) : 0;
}

int ybs_lookup_metadata(fz_context*, fz_document*, const char* key, char* buf, int size) {
    if (!key || std::strcmp(key, "format") != 0)
        return -1;
    // The result is 3 whatever was copied: a buffer of 3 bytes receives "YP", and a null or empty
    // one receives nothing.
    if (buf && size > 0)
        std::snprintf(buf, static_cast<size_t>(size), "%s", "YPS");
    return 3;
}

void ybs_drop_page(fz_context*, fz_page* page) {
    auto* p = reinterpret_cast<ybs_page*>(page);
    // Frees the page's bytes only; the entry they point to belongs to the Index.
    delete p->loaded;
    p->loaded = nullptr;
}

fz_rect ybs_bound_page(fz_context*, fz_page* page) {
    auto* p = reinterpret_cast<ybs_page*>(page);
    const ybs::PageEntry* e = p->loaded->entry;
    // The size comes from the index attributes, so asking for it parses no page content.
    return fz_make_rect(0, 0, static_cast<float>(e->w), static_cast<float>(e->h));
}

bool runPage(fz_context* ctx, ybs_page* page, fz_device* dev, Failure& failure) noexcept {
    try {
        const ybs::PageEntry* e = page->loaded->entry;
        const ybs::GroupHeader* group = e->group ? e->group->header.get() : nullptr;
        const std::vector<uint8_t>& data = page->loaded->data;
        // A new source over the stored bytes for each run, so one loaded page can be drawn
        // repeatedly.
        swf::InflateSource in(data.data(), data.size());
        ybs::runPageStream(ctx, dev, in, group, e->index);
        return true;
    } catch (const std::exception& ex) {
        setFailure(failure, ex.what());
    } catch (...) {
        setFailure(failure, "cannot parse page content stream");
    }
    return false;
}

// The page is drawn in its own units: the transform and cookie are not used,
// callers record it with the identity and scale when they replay the list.
void ybs_run_page(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix, fz_cookie*) {
    Failure failure;
    if (!runPage(ctx, reinterpret_cast<ybs_page*>(page), dev, failure))
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", failure.message);
}

// Reads the page file and, on the first page of a group, its header. Gives
// the loaded page or null with the message.
ybs::LoadedPage* loadPageData(fz_context* ctx, ybs::Index& index, int number, Failure& failure) noexcept {
    try {
        // Pages count from 0 here but from 1 in the message: a request for page 5 of a five-page
        // document reports "cannot find page 6".
        if (number < 0 || static_cast<size_t>(number) >= index.pages.size())
            throw ybs::YbsError(ybs::format("cannot find page %d", number + 1));
        ybs::PageEntry* entry = index.pages[static_cast<size_t>(number)].get();
        std::string path = ybs::joinPath(index.directory, entry->dir);
        ybs::File f(ybs::escapesFolder(entry->dir) ? nullptr : std::fopen(path.c_str(), "rb"));
        if (!f)
            throw ybs::YbsError(ybs::format("cannot load page '%s'", path.c_str()));
        long size = ybs::fileSize(f.get());
        // As with headers, the length must equal the index's value; an entry without l has 0 and
        // is refused. The lower bound keeps size - 32 from going negative.
        if (size < 32 || size != entry->l)
            throw ybs::YbsError(ybs::format("page '%s' error.", path.c_str()));
        auto loaded = std::make_unique<ybs::LoadedPage>();
        loaded->entry = entry;
        if (!ybs::readAt(f.get(), 32, loaded->data, static_cast<size_t>(size - 32)))
            throw ybs::YbsError(ybs::format("page '%s' error.", path.c_str()));
        f.reset();
        // The header is read once and kept in the group. If that throws, loaded is still held by
        // its unique_ptr and is freed with the page refused.
        if (entry->group && !entry->group->header)
            ybs::loadHeader(ctx, index, *entry->group);
        return loaded.release();
    } catch (const std::exception& ex) {
        setFailure(failure, ex.what());
    } catch (...) {
        setFailure(failure, "cannot load page");
    }
    return nullptr;
}

ybs_page* newPage(fz_context* ctx, fz_document* doc) {
    ybs_page* page = nullptr;
    fz_var(page);
    fz_try(ctx) {
        // The new page keeps its own reference to the document.
        page = fz_new_derived_page(ctx, ybs_page, doc);
    }
    fz_catch(ctx) {
        page = nullptr;
    }
    return page;
}

fz_page* ybs_load_page(fz_context* ctx, fz_document* doc, int chapter, int number) {
    auto* d = reinterpret_cast<ybs_document*>(doc);
    Failure failure;
    ybs::LoadedPage* loaded = chapter == 0 ? loadPageData(ctx, *d->index, number, failure) : nullptr;
    if (chapter != 0)
        setFailure(failure, "cannot find page");
    if (!loaded)
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", failure.message);
    ybs_page* page = newPage(ctx, doc);
    if (!page) {
        // fz_throw leaves by longjmp and runs no destructors, so the page data must be deleted by
        // hand first.
        delete loaded;
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot load page %d", number + 1);
    }
    page->loaded = loaded;
    page->super.drop_page = ybs_drop_page;
    page->super.bound_page = ybs_bound_page;
    page->super.run_page_contents = ybs_run_page;
    return &page->super;
}

// Reads the index; null on any failure (malformed XML, no memory).
ybs::Index* readIndex(fz_context* ctx, const std::vector<uint8_t>& bytes, const std::string& directory) noexcept {
    // Declared outside the try so that the handler can drop a tree that was built before an
    // exception; dropping null does nothing.
    fz_xml* xml = nullptr;
    try {
        auto index = std::make_unique<ybs::Index>();
        index->directory = directory;
        xml = ybs::parseXml(ctx, bytes);
        if (!xml)
            return nullptr;
        ybs::IndexReader reader{*index};
        reader.walk(fz_xml_root(xml));
        fz_drop_xml(ctx, xml);
        return index.release();
    } catch (...) {
        fz_drop_xml(ctx, xml);
        return nullptr;
    }
}

bool readWholeFile(const char* path, std::vector<uint8_t>& out) noexcept {
    try {
        ybs::File f(std::fopen(path, "rb"));
        if (!f)
            return false;
        // An empty file counts as read and gives an empty vector; only a file that cannot be
        // opened, measured or read in full gives false.
        long size = ybs::fileSize(f.get());
        return size >= 0 && ybs::readAt(f.get(), 0, out, static_cast<size_t>(size));
    } catch (...) {
        return false;
    }
}

ybs_document* newDocument(fz_context* ctx) {
    ybs_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx) {
        doc = fz_new_derived_document(ctx, ybs_document);
    }
    fz_catch(ctx) {
        doc = nullptr;
    }
    return doc;
}

// Splits the path at its first "/doc.ybs" (else "\doc.ybs"); false when
// neither is there. The path is cut to kMaxPath bytes first.
bool documentDirectory(const char* path, char* directory) {
    char cut[ybs::kMaxPath + 1];
    std::snprintf(cut, sizeof cut, "%s", path);
    // The slash form wins even if a backslash form stands earlier. "/cache/7/doc.ybs" matches at
    // offset 8 and gives the directory "/cache/7".
    const char* at = std::strstr(cut, "/doc.ybs");
    if (!at)
        at = std::strstr(cut, "\\doc.ybs");
    if (!at)
        return false;
    // The match itself takes 8 of at most 2047 bytes, so n is at most 2039 and fits the caller's
    // kMaxPath + 1 buffer with its terminator.
    size_t n = static_cast<size_t>(at - cut);
    std::memcpy(directory, cut, n);
    directory[n] = 0;
    return true;
}

// Keeps two failures apart for the caller: unreadable means the file could not be read and its
// name is reported; a null index alone means the contents could not be used. A non-null index
// passes to the caller.
struct OpenResult {
    ybs::Index* index = nullptr;
    bool unreadable = false;
};

OpenResult readDocument(fz_context* ctx, const char* path, const char* directory) noexcept {
    OpenResult r;
    try {
        std::vector<uint8_t> bytes;
        if (!readWholeFile(path, bytes)) {
            r.unreadable = true;
            return r;
        }
        // Building the std::string for directory may throw, and that happens here inside the try,
        // not within readIndex.
        r.index = readIndex(ctx, bytes, directory);
    } catch (...) {
        r.index = nullptr;
    }
    return r;
}

fz_document* ybs_open_document(fz_context* ctx, const char* filename) {
    char directory[ybs::kMaxPath + 1];
    // A path without the index name gives null, not an error; failures after this point throw.
    if (!filename || !documentDirectory(filename, directory))
        return nullptr;
    OpenResult r = readDocument(ctx, filename, directory);
    if (r.unreadable)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot load document '%s'", filename);
    if (!r.index)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot load document.");
    ybs_document* doc = newDocument(ctx);
    if (!doc) {
        // A plain delete is enough without release: headers, and with them fonts, are loaded only
        // when pages are.
        delete r.index;
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot load document.");
    }
    doc->index = r.index;
    doc->super.drop_document = ybs_drop_document;
    doc->super.count_pages = ybs_count_pages;
    doc->super.load_page = ybs_load_page;
    doc->super.lookup_metadata = ybs_lookup_metadata;
    return &doc->super;
}

int ybs_recognize(fz_context*, const char* magic) {
    return ybs::recognize(magic);
}

fz_document* ybs_open_document_with_stream(fz_context*, fz_stream*) {
    return nullptr;  // ybs documents open by path only: their pages are files beside the index
}

// The recogniser decides; MuPDF would compare these lists without regard to
// case, which the exact mime names must not be.
const char* ybs_extensions[] = {nullptr};
const char* ybs_mimetypes[] = {nullptr};

}  // namespace

extern "C" {
// The initialisers are positional and must follow the field order of fz_document_handler.
fz_document_handler ybs_document_handler = {
    ybs_recognize,
    ybs_open_document,
    ybs_open_document_with_stream,
    ybs_extensions,
    ybs_mimetypes,
    nullptr,
    nullptr,
};
}
