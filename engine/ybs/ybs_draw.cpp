// Drawing of a ybs page: the sprite's tags become MuPDF device calls.
#include "engine/ybs/ybs_internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace ybs {

// ---- Character map ---------------------------------------------------------

CharMap::~CharMap() = default;

// A linear search that steps over emptied slots. The pointer is borrowed: adding others leaves it
// valid, removing this id or releasing the map ends it.
Character* CharMap::find(uint16_t id) {
    for (auto& s : slots_)
        if (s && s->id == id)
            return s.get();
    return nullptr;
}

const Character* CharMap::find(uint16_t id) const {
    // Casting const away is sound because the search changes nothing, and the result is const
    // again.
    return const_cast<CharMap*>(this)->find(id);
}

// Returns null when the map took the character and hands it back when refused, so the caller can
// release its MuPDF objects with a context. The first definition of an id wins; a later one with
// the same id is refused.
std::unique_ptr<Character> CharMap::add(std::unique_ptr<Character> c) {
    if (find(c->id))
        return c;
    // Gaps left by remove are filled first, so a map that has reached its capacity still accepts a
    // character once one has been taken out.
    for (auto& s : slots_) {
        if (!s) {
            s = std::move(c);
            return nullptr;
        }
    }
    if (slots_.size() >= capacity_)
        return c;
    slots_.push_back(std::move(c));
    return nullptr;
}

std::unique_ptr<Character> CharMap::remove(uint16_t id) {
    std::unique_ptr<Character> out;
    for (auto& s : slots_) {
        if (s && s->id == id) {
            out = std::move(s);
            break;
        }
    }
    // Only empty slots at the end are trimmed. Removing 2 from [1, 2, 3] leaves [1, gap, 3];
    // removing 3 after that leaves [1].
    while (!slots_.empty() && !slots_.back())
        slots_.pop_back();
    return out;
}

// Drops the MuPDF objects while the context is still at hand; clearing the slots afterwards
// deletes the records.
void CharMap::release(fz_context* ctx) {
    for (auto& s : slots_)
        if (s)
            releaseCharacter(ctx, *s);
    slots_.clear();
}

void releaseCharacter(fz_context* ctx, Character& c) {
    // Pointers are cleared as they are dropped, so a second call on the same character drops
    // nothing twice.
    fz_drop_pixmap(ctx, c.pixmap);
    c.pixmap = nullptr;
    if (c.font) {
        fz_drop_font(ctx, c.font->font);
        c.font.reset();
    }
    c.tag.body.clear();
}

// ---- Matrices --------------------------------------------------------------

Affine Affine::from(const swf::Matrix& m) {
    // The scale and skew parts are 16.16 fixed point, so 32768 becomes 0.5; the translation is
    // kept in twips as it is.
    return {m.sx / 65536.0, m.r0 / 65536.0, m.r1 / 65536.0, m.sy / 65536.0,
            static_cast<double>(m.tx), static_cast<double>(m.ty)};
}

// Applies o first and this second, which is the reverse of how the name may read. With this
// scaling by 2 and o moving by 10, e comes out as 2 * 10 = 20. Chains therefore run from the
// outermost matrix to the innermost.
Affine Affine::then(const Affine& o) const {
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.e + c * o.f + e,   b * o.e + d * o.f + f};
}

namespace {

fz_matrix toFz(const Affine& m) {
    return fz_make_matrix(static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c),
                          static_cast<float>(m.d), static_cast<float>(m.e), static_cast<float>(m.f));
}

// ---- Device shims ------------------------------------------------------------
// Each shim owns its fz_try and gives false on a MuPDF error; the caller turns
// that into a C++ exception outside any MuPDF frame.

struct PathOp {
    // Move and Line use the first two floats, Cubic all six. The record is plain data, so arrays
    // of it can be read inside an fz_try without anything to destroy.
    enum Kind : uint8_t { Move, Line, Cubic } kind;
    float p[6];
};
using PathOps = std::vector<PathOp>;

// May throw a MuPDF error, so it has to be called inside the caller's fz_try; it holds nothing
// that would need cleaning up.
void buildPath(fz_context* ctx, fz_path* path, const PathOp* ops, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const PathOp& o = ops[i];
        if (o.kind == PathOp::Move)
            fz_moveto(ctx, path, o.p[0], o.p[1]);
        else if (o.kind == PathOp::Line)
            fz_lineto(ctx, path, o.p[0], o.p[1]);
        else
            fz_curveto(ctx, path, o.p[0], o.p[1], o.p[2], o.p[3], o.p[4], o.p[5]);
    }
}

// Leaves alpha out, because MuPDF takes it as a separate argument; the shims pass c.a / 255
// themselves.
void colorOf(swf::Rgba c, float rgb[3]) {
    rgb[0] = c.r / 255.0f;
    rgb[1] = c.g / 255.0f;
    rgb[2] = c.b / 255.0f;
}

enum class PathUse { Fill, Stroke, Clip };

// Fills (even-odd), strokes (round caps and joins, miter limit 0) or pushes
// a clip (even-odd) of one path.
bool pathShim(fz_context* ctx, fz_device* dev, const PathOp* ops, size_t n, PathUse use, swf::Rgba c = {},
              float width = 0) {
    fz_path* path = nullptr;
    fz_stroke_state* stroke = nullptr;
    float rgb[3];
    colorOf(c, rgb);
    bool ok = true;
    // ok, path and stroke change inside fz_try and are read after a possible longjmp, so each has
    // to be marked.
    fz_var(ok);
    fz_var(path);
    fz_var(stroke);
    fz_try(ctx) {
        path = fz_new_path(ctx);
        buildPath(ctx, path, ops, n);
        if (use == PathUse::Stroke) {
            stroke = fz_new_stroke_state(ctx);
            stroke->start_cap = stroke->end_cap = stroke->dash_cap = FZ_LINECAP_ROUND;
            stroke->linejoin = FZ_LINEJOIN_ROUND;
            stroke->linewidth = width;
            stroke->miterlimit = 0;
            fz_stroke_path(ctx, dev, path, stroke, fz_identity, fz_device_rgb(ctx), rgb, c.a / 255.0f,
                           fz_default_color_params);
        } else if (use == PathUse::Fill) {
            fz_fill_path(ctx, dev, path, 1, fz_identity, fz_device_rgb(ctx), rgb, c.a / 255.0f,
                         fz_default_color_params);
        } else {
            // On success the clip stays on the device after return. The caller has to count it and
            // pop it later.
            fz_clip_path(ctx, dev, path, 1, fz_identity, fz_infinite_rect);
        }
    }
    fz_always(ctx) {
        fz_drop_stroke_state(ctx, stroke);
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx) {
        ok = false;
    }
    return ok;
}

// Reports a failed pop instead of throwing, so popAll can carry on through its remaining clips.
bool popClipShim(fz_context* ctx, fz_device* dev) {
    bool ok = true;
    fz_var(ok);
    fz_try(ctx) {
        fz_pop_clip(ctx, dev);
    }
    fz_catch(ctx) {
        ok = false;
    }
    return ok;
}

// Paints an image (by its matrix) or a shading inside a clip of the path;
// the clip is popped even when painting fails, so the device's clip stack
// stays balanced.
bool paintInsidePath(fz_context* ctx, fz_device* dev, const PathOp* ops, size_t n, fz_image* image,
                     fz_matrix imageMatrix, fz_shade* shade) {
    fz_path* path = nullptr;
    int clipped = 0;
    bool ok = true;
    fz_var(ok);
    fz_var(path);
    fz_var(clipped);
    fz_try(ctx) {
        path = fz_new_path(ctx);
        buildPath(ctx, path, ops, n);
        fz_clip_path(ctx, dev, path, 1, fz_identity, fz_infinite_rect);
        // Set only once the clip call has returned, so the cleanup does not pop a clip that was
        // never pushed.
        clipped = 1;
        // Callers pass either an image or a shade; with a null image the shade must be set.
        if (image)
            fz_fill_image(ctx, dev, image, imageMatrix, 1, fz_default_color_params);
        else
            fz_fill_shade(ctx, dev, shade, fz_identity, 1, fz_default_color_params);
    }
    fz_always(ctx) {
        if (clipped)
            fz_pop_clip(ctx, dev);
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx) {
        ok = false;
    }
    return ok;
}

bool imageShim(fz_context* ctx, fz_device* dev, const PathOp* ops, size_t n, fz_pixmap* pixmap,
               fz_matrix imageMatrix) {
    fz_image* image = nullptr;
    fz_var(image);
    fz_try(ctx) {
        // The image keeps its own reference to the pixmap, so the caller may drop the character's
        // pixmap after this returns.
        image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
    }
    fz_catch(ctx) {
        return false;
    }
    bool ok = paintInsidePath(ctx, dev, ops, n, image, imageMatrix, nullptr);
    fz_drop_image(ctx, image);
    return ok;
}

// MuPDF 1.21 has no public constructor for linear and radial shadings, so
// the record is filled in by hand, as its own PDF reader does. Shading
// coordinates are gradient units: linear from (-1, 0) to (1, 0), radial
// around 0,0 with radius 1; the matrix places them on the page.
fz_shade* newShade(fz_context* ctx, int type, const float (*samples)[4], fz_matrix shadeMatrix) {
    fz_shade* shade = nullptr;
    fz_var(shade);
    fz_try(ctx) {
        shade = fz_malloc_struct(ctx, fz_shade);
        // The reference count and drop function come first, so that fz_drop_shade in the catch
        // block can free a half-filled record.
        FZ_INIT_STORABLE(shade, 1, fz_drop_shade_imp);
        shade->type = type;
        shade->bbox = fz_infinite_rect;
        shade->colorspace = fz_keep_colorspace(ctx, fz_device_rgb(ctx));
        shade->matrix = shadeMatrix;
        // Colours come from the 256-entry table, each entry holding red, green, blue and alpha.
        shade->use_function = 1;
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 4; ++k)
                shade->function[i][k] = samples[i][k];
        // Both ends extend, so points outside the gradient's range take the first or last colour
        // and the whole path is covered.
        shade->u.l_or_r.extend[0] = 1;
        shade->u.l_or_r.extend[1] = 1;
        // The allocation is zeroed, so only the non-zero coordinates are written. Each row is x,
        // y, radius: linear sets the two x values, radial gives its second circle radius 1 about
        // the same centre.
        if (type == FZ_LINEAR) {
            shade->u.l_or_r.coords[0][0] = -1;
            shade->u.l_or_r.coords[1][0] = 1;
        } else {
            shade->u.l_or_r.coords[1][2] = 1;
        }
    }
    fz_catch(ctx) {
        fz_drop_shade(ctx, shade);
        shade = nullptr;
    }
    return shade;
}

bool gradientShim(fz_context* ctx, fz_device* dev, const PathOp* ops, size_t n, int type,
                  const float (*samples)[4], fz_matrix shadeMatrix) {
    fz_shade* shade = newShade(ctx, type, samples, shadeMatrix);
    if (!shade)
        return false;
    bool ok = paintInsidePath(ctx, dev, ops, n, nullptr, fz_identity, shade);
    // Gives up this function's reference only; a device that recorded the shading holds its own.
    fz_drop_shade(ctx, shade);
    return ok;
}

// One glyph ready to show: its number in the font, the character it stands for, and its origin in
// page units.
struct GlyphPlace {
    int glyph;
    int unicode;
    float x, y;
};

bool textShim(fz_context* ctx, fz_device* dev, fz_font* font, fz_matrix trm, const GlyphPlace* glyphs,
              size_t n, swf::Rgba c) {
    fz_text* text = nullptr;
    float rgb[3];
    colorOf(c, rgb);
    bool ok = true;
    fz_var(ok);
    fz_var(text);
    fz_try(ctx) {
        text = fz_new_text(ctx);
        for (size_t i = 0; i < n; ++i) {
            // The glyphs of a run share scale and rotation; only the translation differs, which is
            // why trm arrives with its own set to zero.
            fz_matrix m = trm;
            m.e = glyphs[i].x;
            m.f = glyphs[i].y;
            fz_show_glyph(ctx, text, font, m, glyphs[i].glyph, glyphs[i].unicode, 0, 0, FZ_BIDI_LTR,
                          FZ_LANG_UNSET);
        }
        fz_fill_text(ctx, dev, text, fz_identity, fz_device_rgb(ctx), rgb, c.a / 255.0f,
                     fz_default_color_params);
    }
    fz_always(ctx) {
        fz_drop_text(ctx, text);
    }
    fz_catch(ctx) {
        ok = false;
    }
    return ok;
}

// Turns a shim's false into an exception, in a frame where no fz_try is open. runPageStream
// compares against this exact text to decide whether to warn, so the two strings must stay the
// same.
void check(bool ok) {
    if (!ok)
        throw YbsError("cannot parse page content stream");
}

// ---- Shape lines to paths --------------------------------------------------

struct Point {
    double x, y;
};

class PathBuilder {
public:
    explicit PathBuilder(const Affine& m) : m_(m) {}
    void move(Point p) { push(PathOp::Move, {apply(p)}); }
    void line(Point p) { push(PathOp::Line, {apply(p)}); }
    // A quadratic curve from p0 through c to p1 as the cubic with control
    // points (p0 + 2c)/3 and (2c + p1)/3.
    void curve(Point p0, Point c, Point p1) {
        // The points go through the matrix first; an affine map keeps the ratios between them, so
        // converting afterwards gives the same curve. On one axis, 0, 30, 60 gives the cubic
        // controls 20 and 40.
        Point a = apply(p0), b = apply(c), e = apply(p1);
        Point c1{(a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3};
        Point c2{(2 * b.x + e.x) / 3, (2 * b.y + e.y) / 3};
        PathOp op{PathOp::Cubic, {float(c1.x), float(c1.y), float(c2.x), float(c2.y), float(e.x), float(e.y)}};
        ops_.push_back(op);
    }
    // Returned by reference so that the path functions can move the list out when done; the
    // builder is not used after that.
    PathOps& ops() { return ops_; }

private:
    // Twips through the matrix, then to page units.
    Point apply(Point p) const { return {m_.x(p.x, p.y) / 20.0, m_.y(p.x, p.y) / 20.0}; }
    // Takes the first point only, which is all that Move and Line need; curve fills its own
    // record.
    void push(PathOp::Kind k, std::initializer_list<Point> pts) {
        PathOp op{k, {}};
        op.p[0] = static_cast<float>(pts.begin()->x);
        op.p[1] = static_cast<float>(pts.begin()->y);
        ops_.push_back(op);
    }
    Affine m_;
    PathOps ops_;
};

// Only warns. The path functions go on with the pen at 0,0, so a first edge without a move starts
// there.
void warnNoMove(const std::vector<swf::ShapeLine>& lines) {
    if (!lines.empty() && lines.front().kind != swf::ShapeLine::Move)
        std::fputs("Warning: Shape doesn't start with a moveTo\n", stderr);
}

// Outline form: the selected lines and curves, each starting with a move
// unless it continues from where the pen is.
template <typename Selected>
PathOps outlinePath(const std::vector<swf::ShapeLine>& lines, const Affine& m, Selected selected) {
    warnNoMove(lines);
    PathBuilder b(m);
    Point prev{0, 0}, pen{0, 0};
    bool havePen = false;
    for (const auto& l : lines) {
        Point end{double(l.x), double(l.y)};
        if (l.kind != swf::ShapeLine::Move && selected(l)) {
            // A move is needed when unselected records lie between two selected ones. With A to B
            // selected, B to C not, and C to D selected, the pen is at B while prev is C, so the
            // path moves to C first.
            if (!havePen || pen.x != prev.x || pen.y != prev.y)
                b.move(prev);
            if (l.kind == swf::ShapeLine::Line)
                b.line(end);
            else
                b.curve(prev, {double(l.cx), double(l.cy)}, end);
            pen = end;
            havePen = true;
        }
        // Advances for unselected records too, since each record gives only its end point and the
        // next one starts there.
        prev = end;
    }
    return std::move(b.ops());
}

// Clip form: every selected record as it is, moves included.
PathOps clipPath(const std::vector<swf::ShapeLine>& lines, const Affine& m, uint32_t fill) {
    warnNoMove(lines);
    PathBuilder b(m);
    Point prev{0, 0};
    for (const auto& l : lines) {
        Point end{double(l.x), double(l.y)};
        // Moves are tested by their own fill numbers like the edges, so one that carries another
        // fill is left out.
        if (l.fill0 == fill || l.fill1 == fill) {
            if (l.kind == swf::ShapeLine::Move)
                b.move(end);
            else if (l.kind == swf::ShapeLine::Line)
                b.line(end);
            else
                b.curve(prev, {double(l.cx), double(l.cy)}, end);
        }
        prev = end;
    }
    return std::move(b.ops());
}

// Re-joins the edges of one fill into closed contours: SWF writes a fill's
// boundary as edges in any order, each with the fill on one side, and an
// even-odd fill needs whole contours. Edges with the fill on their left are
// turned round so that all run the same way, then chained end to start.
PathOps restitchedFill(const std::vector<swf::ShapeLine>& lines, const Affine& m, uint32_t fill) {
    struct Edge {
        Point from, control, to;
        bool curve;
        bool used = false;
    };
    warnNoMove(lines);
    std::vector<Edge> edges;
    Point prev{0, 0};
    for (const auto& l : lines) {
        Point end{double(l.x), double(l.y)};
        // Exactly one side must have the fill. An edge with it on both sides lies inside the area
        // and is no part of its boundary.
        if (l.kind != swf::ShapeLine::Move && (l.fill0 == fill) != (l.fill1 == fill)) {
            Edge e{prev, {double(l.cx), double(l.cy)}, end, l.kind == swf::ShapeLine::Curve};
            // Swapping the ends is enough for curves as well: a quadratic keeps the same control
            // point when run backwards. If A to B and C to A have the fill on the right and C to B
            // on the left, the last becomes B to C and the chain closes as A, B, C, A.
            if (l.fill0 == fill)
                std::swap(e.from, e.to);
            edges.push_back(e);
        }
        prev = end;
    }
    // A multimap, because several contours may touch at one point. Keys match exactly, which works
    // because the coordinates are still the untransformed ones from the records.
    std::multimap<std::pair<double, double>, size_t> byStart;
    for (size_t i = 0; i < edges.size(); ++i)
        byStart.emplace(std::make_pair(edges[i].from.x, edges[i].from.y), i);
    PathBuilder b(m);
    // Marks the edge used, removes it from byStart and draws it. The map therefore holds just the
    // unused edges, and the chaining loop cannot take one twice.
    auto take = [&](size_t i) {
        Edge& e = edges[i];
        e.used = true;
        auto range = byStart.equal_range({e.from.x, e.from.y});
        // Other edges may start at the same point, so the entry is picked by index; erasing by key
        // would lose them all.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == i) {
                byStart.erase(it);
                break;
            }
        if (e.curve)
            b.curve(e.from, e.control, e.to);
        else
            b.line(e.to);
    };
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used)
            continue;
        b.move(edges[start].from);
        size_t cur = start;
        take(cur);
        for (;;) {
            const Edge& e = edges[cur];
            // Back at the start point: the contour is whole, and the outer loop looks for the next
            // unused edge.
            if (e.to.x == edges[start].from.x && e.to.y == edges[start].from.y)
                break;
            auto it = byStart.find({e.to.x, e.to.y});
            // No unused edge starts here, so the contour is left open; filling closes it
            // implicitly.
            if (it == byStart.end())
                break;
            cur = it->second;
            take(cur);
        }
    }
    return std::move(b.ops());
}

// ---- One run ------------------------------------------------------------------

class ClipDepths {
public:
    // Counts pushed clips by the depth at which they end, as one mask shape can push several.
    // Depth 0 marks a free slot, so it must not be recorded; drawShape calls this only for a
    // clipDepth other than 0.
    void record(uint16_t depth) {
        for (auto& s : slots_)
            if (s.depth == depth) {
                ++s.count;
                return;
            }
        for (auto& s : slots_)
            if (s.depth == 0) {
                s = {depth, 1};
                return;
            }
        // All slots hold other depths: the clip stays pushed to the end of
        // the run.
    }
    int count(uint16_t depth) const {
        for (const auto& s : slots_)
            if (s.depth == depth)
                return s.count;
        return 0;
    }
    // Sets the slot back to depth 0, which makes it free for another depth.
    void clear(uint16_t depth) {
        for (auto& s : slots_)
            if (s.depth == depth)
                s = {0, 0};
    }

private:
    struct Slot {
        uint16_t depth = 0;
        int count = 0;
    };
    std::array<Slot, 256> slots_{};
};

// The state of drawing one page once: the characters defined so far, the clips now on the device
// and the depth reached. handle takes the tags in stream order, since a placement finds only what
// was defined before it.
class PageRun {
public:
    PageRun(fz_context* ctx, fz_device* dev, const GroupHeader* group)
        : ctx_(ctx), dev_(dev), group_(group), base_(group ? group->base : Affine{}) {}
    // Releases the characters but pops no clips; the owner must call popAll on both the normal and
    // the failing way out.
    ~PageRun() { page_.release(ctx_); }

    void handle(swf::Tag& tag);
    void popAll() {
        while (clipsPushed_ > 0) {
            // The result is ignored on purpose of finishing: this also runs after an error, and
            // each remaining clip must still be tried.
            popClipShim(ctx_, dev_);
            --clipsPushed_;
        }
    }

private:
    void place(const swf::Place& p);
    void popDepth(uint16_t depth);
    void draw(const swf::Place& p, Character& c);
    void drawText(const swf::Place& p, const Character& c);
    void drawShape(const swf::Place& p, const Character& c);
    void fillGradient(const PathOps& path, const swf::FillStyle& style, const Affine& m);
    void fillBitmap(const PathOps& path, const swf::FillStyle& style, const Affine& m);

    fz_context* ctx_;
    fz_device* dev_;
    const GroupHeader* group_;
    Affine base_;
    CharMap page_{1024};
    // Total clips on the device from this run, including those depths_ had no slot for. It keeps
    // popDepth and popAll from popping clips that the run did not push.
    int clipsPushed_ = 0;
    ClipDepths depths_;
    // Depth of the last placement that was drawn; place uses it to find the depths that were
    // passed over.
    int lastDepth_ = 0;
};

void PageRun::handle(swf::Tag& tag) {
    using namespace swf;
    if (tag.code == kPlaceObject || tag.code == kPlaceObject2 || tag.code == kPlaceObject3) {
        place(parsePlace(tag.code, tag.body.data(), tag.body.size()));
        return;
    }
    if (!isDefiningTag(tag.code))
        return;
    auto c = std::make_unique<Character>();
    // The id is read before the switch, because some branches move the tag's contents away.
    c->id = defineId(tag);
    switch (tag.code) {
    case kDefineShape: case kDefineShape2: case kDefineShape3: case kDefineShape4:
        c->kind = kShape;
        // Shapes and texts are kept as raw tag bytes and parsed when drawn, so one that is never
        // placed is not parsed.
        c->tag = std::move(tag);
        break;
    case kDefineText: case kDefineText2:
        c->kind = kText;
        c->tag = std::move(tag);
        break;
    case kDefineBits: case kDefineBitsLossless: case kDefineBitsJPEG2: case kDefineBitsJPEG3:
    case kDefineBitsLossless2: {
        c->kind = (tag.code == kDefineBitsJPEG3 || tag.code == kDefineBitsLossless2) ? kAlphaBitmap : kOpaqueBitmap;
        std::optional<Bitmap> bitmap = extractImage(tag);
        // A bitmap that gives no image is still added, without a pixmap, and fillBitmap then skips
        // it. A failed pixmap conversion, by contrast, ends the page.
        if (bitmap) {
            c->pixmap = pixmapFromBitmap(ctx_, *bitmap);
            check(c->pixmap != nullptr);
        }
        break;
    }
    default:
        return;
    }
    // Refused when the id is already there or the map is full. Its pixmap has to be dropped with
    // the context here.
    if (auto refused = page_.add(std::move(c)))
        releaseCharacter(ctx_, *refused);
}

void PageRun::popDepth(uint16_t depth) {
    // Works by count, since the device can only pop its newest clip. The second condition stops
    // the loop if fewer clips are left than were recorded.
    for (int n = depths_.count(depth); n > 0 && clipsPushed_ > 0; --n) {
        check(popClipShim(ctx_, dev_));
        --clipsPushed_;
    }
    depths_.clear(depth);
}

void PageRun::place(const swf::Place& p) {
    // Placements that name no character, or one not in the map, draw nothing and leave lastDepth_
    // alone.
    if (!p.hasCharacter)
        return;
    Character* c = page_.find(p.characterId);
    if (!c)
        return;
    // Ends masks whose last depth was skipped. With a mask up to depth 3, the last drawing at 2
    // and this one at 5, the loop visits 3 and 4 and pops the mask before drawing.
    for (int d = lastDepth_ + 1; d < p.depth; ++d)
        popDepth(static_cast<uint16_t>(d));
    draw(p, *c);
    // After drawing, because a mask still covers content at its own clip depth.
    popDepth(p.depth);
    lastDepth_ = p.depth;
    // Each character is drawn at most once per page.
    if (auto gone = page_.remove(p.characterId))
        releaseCharacter(ctx_, *gone);
}

// Other kinds draw nothing when placed; a bitmap reaches the page through a shape's fill.
void PageRun::draw(const swf::Place& p, Character& c) {
    if (c.kind == kText)
        drawText(p, c);
    else if (c.kind == kShape)
        drawShape(p, c);
}

void PageRun::drawText(const swf::Place& p, const Character& c) {
    // The first two bytes of the body are the character id, so the parser starts after them.
    swf::Text text = swf::parseDefineText(c.tag.code, c.tag.body.data() + 2, c.tag.body.size() - 2);
    // Glyphs in text space, then the placement, then the frame's base.
    Affine m = base_.then(Affine::from(p.matrix)).then(Affine::from(text.matrix));
    std::vector<GlyphPlace> glyphs;
    for (const swf::TextRun& run : text.runs) {
        // Fonts come only from the group's header. An unknown id, or one that is no font, loses
        // its run with a message while the rest of the text is still drawn.
        const Character* font = group_ ? group_->fonts.find(run.fontId) : nullptr;
        if (!font) {
            std::fprintf(stderr, "Font %d unknown\n", run.fontId);
            continue;
        }
        if ((font->kind != kFont && font->kind != kFineFont) || !font->font) {
            std::fprintf(stderr, "ID %d is not a font\n", run.fontId);
            continue;
        }
        // With a height of 240 and m.a = 1, a kFont run gets a scale of 4800 / 20 = 240 and a
        // kFineFont run 240 / 20 = 12.
        double s = font->kind == kFont ? run.height * 20.0 : run.height;
        fz_matrix trm = fz_make_matrix(float(s * m.a / 20), float(s * m.b / 20), float(s * m.c / 20),
                                       float(s * m.d / 20), 0, 0);
        glyphs.clear();
        const std::vector<int>& unicode = font->font->unicode;
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            uint32_t g = run.glyphs[i];
            if (g >= unicode.size())
                continue;  // not a glyph of this font
            // Positions count from the run's x. The sum is in text space, and m with the division
            // by 20 takes it to page units.
            double gx = run.x + run.positions[i], gy = run.y;
            glyphs.push_back({static_cast<int>(g), unicode[g], float(m.x(gx, gy) / 20), float(m.y(gx, gy) / 20)});
        }
        if (!glyphs.empty())
            check(textShim(ctx_, dev_, font->font->font, trm, glyphs.data(), glyphs.size(), run.color));
    }
}

void PageRun::drawShape(const swf::Place& p, const Character& c) {
    swf::Shape shape = swf::parseDefineShape(c.tag.code, c.tag.body.data() + 2, c.tag.body.size() - 2);
    Affine m = base_.then(Affine::from(p.matrix));
    // Records number line styles from 1, hence k - 1 for the lookup. Strokes come before fills, so
    // a fill paints over a stroke it overlaps.
    for (uint32_t k = 1; k <= shape.lines.size(); ++k) {
        const swf::LineStyle& style = shape.lines[k - 1];
        PathOps path = outlinePath(shape.records, m, [k](const swf::ShapeLine& l) { return l.line == k; });
        // Twips to page units: a width of 20 becomes 1. Zero-width styles are skipped.
        float width = style.width / 20.0f;
        if (path.empty() || width < 0.000001f)
            continue;
        check(pathShim(ctx_, dev_, path.data(), path.size(), PathUse::Stroke, p.colorTransform.apply(style.color), width));
    }
    // Fill numbers also start at 1 and are painted in ascending order. A clipDepth of 0 means
    // visible content; one beyond the shape's own depth makes it a mask, whose fills are pushed as
    // clips and not painted.
    for (uint32_t e = 1; e <= shape.fills.size(); ++e) {
        const swf::FillStyle& style = shape.fills[e - 1];
        if (p.clipDepth == 0) {
            auto selected = [e](const swf::ShapeLine& l) { return l.fill0 == e || l.fill1 == e; };
            // Solid fills need closed contours and take the re-joined path. Gradients and bitmaps
            // use the edges in record order with the fill on either side, and types not listed
            // here draw nothing.
            if (style.type == 0x00) {
                PathOps path = restitchedFill(shape.records, m, e);
                if (!path.empty())
                    check(pathShim(ctx_, dev_, path.data(), path.size(), PathUse::Fill, style.color));
            } else if (style.type == 0x10 || style.type == 0x12) {
                PathOps path = outlinePath(shape.records, m, selected);
                if (!path.empty())
                    fillGradient(path, style, m);
            } else if (style.type == 0x40 || style.type == 0x41) {
                PathOps path = outlinePath(shape.records, m, selected);
                if (!path.empty())
                    fillBitmap(path, style, m);
            }
        } else if (p.clipDepth > p.depth) {
            PathOps path = clipPath(shape.records, m, e);
            // Counted only after the push has succeeded. Each fill style pushes its own clip, so a
            // mask with two fills is recorded twice under its clipDepth and popped twice.
            check(pathShim(ctx_, dev_, path.data(), path.size(), PathUse::Clip));
            depths_.record(p.clipDepth);
            ++clipsPushed_;
        }
    }
}

void PageRun::fillGradient(const PathOps& path, const swf::FillStyle& style, const Affine& m) {
    // Without stops there is no colour to start from, and front() below needs at least one.
    if (style.stops.empty())
        return;
    // Shading in gradient units (the SWF gradient square ±16384 twips is
    // ±1), placed by base · placement · gradient matrix, in page units.
    Affine g = m.then(Affine::from(style.matrix));
    // One gradient unit is 16384 / 20 = 819.2 page units before the matrix: with g.a = 0.05 it
    // spans 40.96. The translation is in twips, so it is only divided by 20 and then moved by half
    // a unit.
    Affine unit{g.a * 16384 / 20, g.b * 16384 / 20, g.c * 16384 / 20, g.d * 16384 / 20,
                g.e / 20 + 0.5, g.f / 20 + 0.5};
    // Samples: SWF pads with the end colours before the first stop and
    // after the last.
    float samples[256][4] = {};
    auto colour = [](swf::Rgba c, float out[4]) {
        out[0] = c.r / 255.0f;
        out[1] = c.g / 255.0f;
        out[2] = c.b / 255.0f;
        out[3] = c.a / 255.0f;
    };
    float prevColour[4];
    colour(style.stops.front().color, prevColour);
    int prevEnd = 0;
    for (const swf::GradientStop& stop : style.stops) {
        // Maps ratios 0 to 255 onto table ends 0 to 256: 128 gives 128.5, cut to 128, and 255
        // gives 256, just past the last entry. A larger end would write outside samples, so the
        // loop stops there.
        int end = static_cast<int>(stop.ratio / 255.0 * 256);
        if (end > 256)
            break;
        float cur[4];
        colour(stop.color, cur);
        // Blends from the previous stop up to, not including, this one. With black at 0 and white
        // at 255 the first stop writes nothing and the second fills entry i with i / 256. For the
        // first stop both colours are equal, which gives the padding in front.
        for (int i = prevEnd; i < end; ++i) {
            float t = end > prevEnd ? float(i - prevEnd) / float(end - prevEnd) : 1.0f;
            for (int k = 0; k < 4; ++k)
                samples[i][k] = prevColour[k] + (cur[k] - prevColour[k]) * t;
        }
        std::memcpy(prevColour, cur, sizeof cur);
        // prevEnd does not go back when a stop lies before its predecessor, so finished entries
        // stay. Two stops at the same place write nothing between them and give a sharp change of
        // colour.
        if (end > prevEnd)
            prevEnd = end;
    }
    // Covers the entries after the last stop; nothing is left to do when that stop reached 256.
    for (int i = prevEnd; i < 256; ++i)
        std::memcpy(samples[i], prevColour, sizeof prevColour);
    int type = style.type == 0x10 ? FZ_LINEAR : FZ_RADIAL;
    check(gradientShim(ctx_, dev_, path.data(), path.size(), type, samples, toFz(unit)));
}

void PageRun::fillBitmap(const PathOps& path, const swf::FillStyle& style, const Affine& m) {
    Character* bitmap = page_.find(style.bitmapId);
    // The kind test also protects the shape being drawn: a fill naming the shape's own id stops
    // here and does not reach the removal below.
    if (!bitmap || (bitmap->kind != kOpaqueBitmap && bitmap->kind != kAlphaBitmap) || !bitmap->pixmap)
        return;
    // Bitmap pixels → twips by the fill's matrix, then placement and base.
    Affine f = m.then(Affine::from(style.matrix)).scaled(1.0 / 20);
    // MuPDF draws an image into the unit square, so the axes are stretched by w and h. With f.d =
    // 1, f.c = 0 and h = 100, y = 0 lands at f.f + 100.5 and y = 1 at f.f + 0.5, which is the
    // flip.
    double w = fz_pixmap_width(ctx_, bitmap->pixmap), h = fz_pixmap_height(ctx_, bitmap->pixmap);
    // The pixmap's rows are bottom-up, so its first row maps to the bitmap's
    // last (y = h).
    Affine image{f.a * w, f.b * w, -f.c * h, -f.d * h, f.e + f.c * h + 0.5, f.f + f.d * h + 0.5};
    // The result is kept and checked after the removal, so the bitmap is released whether or not
    // painting worked.
    bool ok = imageShim(ctx_, dev_, path.data(), path.size(), bitmap->pixmap, toFz(image));
    // A bitmap is drawn by its first bitmap fill only.
    if (auto gone = page_.remove(style.bitmapId))
        releaseCharacter(ctx_, *gone);
    check(ok);
}

}  // namespace

void runPageStream(fz_context* ctx, fz_device* dev, swf::ByteSource& in, const GroupHeader* group, int pageIndex) {
    // Fails before anything is pushed or defined, so there is nothing to undo yet.
    if (!swf::skipToSprite(in))
        throw YbsError(format("cannot load page content %d", pageIndex));
    uint8_t spriteHead[4];
    // These four bytes must be consumed, or readTag would take them for the first tag's header.
    in.read(spriteHead, sizeof spriteHead);  // sprite id and frame count, not used
    // Lives outside the try so that the handler can still pop its clips; its destructor releases
    // the characters on either way out.
    PageRun run(ctx, dev, group);
    try {
        swf::Tag tag;
        while (swf::readTag(in, tag))
            run.handle(tag);
    } catch (const std::exception& ex) {
        // Clips go before the exception leaves, so the caller's device gets its clip stack back
        // balanced even for a page that fails halfway.
        run.popAll();
        // Other messages are given as a warning here, since the exception that goes on carries
        // only the general text.
        if (std::strcmp(ex.what(), "cannot parse page content stream") != 0)
            fz_warn(ctx, "%s", ex.what());
        throw YbsError("cannot parse page content stream");
    }
    // Pops masks whose clip depth no placement reached, and those for which no depth slot was
    // free.
    run.popAll();
}

}  // namespace ybs
