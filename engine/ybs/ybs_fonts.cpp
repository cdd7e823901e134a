// Group headers: the SWF header of a group's "h.ebt" and its fonts, turned
// into TrueType fonts that MuPDF draws, searches and selects.
#include "engine/ybs/truetype_writer.h"
#include "engine/ybs/ybs_internal.h"

#include <algorithm>
#include <cstring>

namespace ybs {
namespace {

// Glyph i of the TrueType font is SWF glyph i. Points are the SWF
// coordinates / 20 (cut toward zero) and keep SWF's y-down sense: the text
// matrix has a positive y scale in page space, so MuPDF turns them the right
// way up, and the ascender and descender are written flipped to match.
ttf::FontInfo convertFont(const swf::Font& font) {
    ttf::FontInfo info;
    info.name = format("swffont%d", font.id);
    info.version = "Version 1.0";
    info.unitsPerEm = 1024;
    // The two metrics trade places because y points down: an ascent of 18000 and a descent of 4000
    // give ascender 200 and descender -900. Without layout data FontInfo's own defaults stay.
    if (font.hasLayout) {
        info.ascender = font.descent / 20;
        info.descender = -(font.ascent / 20);
    }
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        ttf::Glyph g;
        // The last end point, in undivided SWF units. `open` never goes back to false within a
        // glyph, so the implied start below can only happen on the first record, at 0,0.
        int32_t px = 0, py = 0;
        bool open = false;
        for (const swf::ShapeLine& l : font.glyphs[i]) {
            if (l.kind == swf::ShapeLine::Move) {
                g.contours.emplace_back();
                g.contours.back().push_back({l.x / 20, l.y / 20, true});
                open = true;
            } else {
                if (!open) {
                    g.contours.emplace_back();
                    g.contours.back().push_back({px / 20, py / 20, true});
                    open = true;
                }
                // Both formats use quadratic curves, so the control point carries over as one
                // off-curve point before the end point.
                if (l.kind == swf::ShapeLine::Curve)
                    g.contours.back().push_back({l.cx / 20, l.cy / 20, false});
                g.contours.back().push_back({l.x / 20, l.y / 20, true});
            }
            px = l.x;
            py = l.y;
        }
        // Contours are closed implicitly: a last point on the first goes.
        std::vector<std::vector<ttf::Point>> kept;
        for (auto& c : g.contours) {
            // The comparison uses the divided coordinates, so ends less than a unit apart can also
            // merge. The path 0,0 to 100,0 to 100,100 to 0,0 keeps three points.
            if (c.size() > 1 && c.back().onCurve && c.back().x == c.front().x && c.back().y == c.front().y)
                c.pop_back();
            // Drops contours that enclose nothing, such as a lone move or a line straight back to
            // its start.
            if (c.size() >= 2)
                kept.push_back(std::move(c));
        }
        g.contours = std::move(kept);
        // Glyphs reaching left of the origin are shifted right until their leftmost point, control
        // points included, is at 0. With minX -30, a point at 10 moves to 40.
        int32_t minX = 0;
        bool any = false;
        for (const auto& c : g.contours)
            for (const auto& p : c) {
                minX = any ? std::min(minX, p.x) : p.x;
                any = true;
            }
        if (any && minX < 0)
            for (auto& c : g.contours)
                for (auto& p : c)
                    p.x -= minX;
        // Done on the final points: TrueType outlines fill by the non-zero rule, where contour
        // direction matters.
        ttf::orientForNonZero(g);
        g.advance = i < font.advances.size() ? std::max(0, font.advances[i] / 20) : 0;
        // Pushed even when no contour is left, since skipping one would shift every later glyph
        // index.
        info.glyphs.push_back(std::move(g));
    }
    // Uses the same limit of 31 as addFont, so the font's character map and FontHolder::unicode
    // agree on which glyphs have a code.
    for (size_t i = 0; i < font.codes.size() && i < font.glyphs.size(); ++i)
        if (font.codes[i] > 31)
            info.characters.push_back({font.codes[i], static_cast<uint16_t>(i)});
    return info;
}

fz_font* loadFontShim(fz_context* ctx, const std::vector<uint8_t>& data) {
    fz_buffer* buf = nullptr;
    fz_font* font = nullptr;
    // fz_try rests on setjmp, so locals changed inside it need fz_var to be reliable after an
    // error jumps out.
    fz_var(buf);
    fz_var(font);
    fz_try(ctx) {
        // Copied because the font outlives the caller's vector. The font holds its own reference
        // to the buffer, so dropping ours is right on success too.
        buf = fz_new_buffer_from_copied_data(ctx, data.data(), data.size());
        font = fz_new_font_from_buffer(ctx, nullptr, buf, 0, 1);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) {
        font = nullptr;
    }
    return font;
}

}  // namespace

void addFont(fz_context* ctx, CharMap& fonts, const swf::Tag& tag) {
    std::vector<uint8_t> ttfData;
    swf::Font font;
    // Parsing and conversion errors end here, so one bad font does not stop the rest of the header
    // from loading.
    try {
        font = swf::parseDefineFont(tag.code, tag.body.data(), tag.body.size());
        ttfData = ttf::writeTrueType(convertFont(font));
    } catch (const std::exception&) {
        fz_warn(ctx, "cannot load embedded font.");
        return;
    }
    auto holder = std::make_unique<FontHolder>();
    holder->font = loadFontShim(ctx, ttfData);
    if (!holder->font) {
        fz_warn(ctx, "cannot load embedded font.");
        return;
    }
    // Sized by glyphs, not codes, so each glyph index has an entry even when the code table is
    // shorter.
    holder->unicode.assign(font.glyphs.size(), 0);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        int u = i < font.codes.size() ? font.codes[i] : 0;
        if (u > 31)
            holder->unicode[i] = u;
        else
            fz_warn(ctx, "<warning> swffont_to_ttf: glyph %d has an invalid unicode (%d)", static_cast<int>(i), u);
    }
    auto c = std::make_unique<Character>();
    c->id = font.id;
    c->kind = tag.code == swf::kDefineFont3 ? kFineFont : kFont;
    c->font = std::move(holder);
    // The first font with an id wins. A refused one must be released by hand, because FontHolder's
    // raw fz_font pointer is not dropped by its destructor.
    if (auto refused = fonts.add(std::move(c)))
        releaseCharacter(ctx, *refused);
}

std::unique_ptr<GroupHeader> loadGroupHeaderStream(fz_context* ctx, swf::ByteSource& in) {
    uint8_t head[8];
    if (in.read(head, 8) < 8 || (head[0] != 'C' && head[0] != 'F') || head[1] != 'W' || head[2] != 'S')
        throw YbsError("Invalid ybs stream file.");
    auto header = std::make_unique<GroupHeader>();
    // Declared after `header`, so it is destroyed first and can still reach the fonts when an
    // exception leaves the function.
    struct Releaser {
        fz_context* ctx;
        GroupHeader* h;
        ~Releaser() {
            if (h)
                h->fonts.release(ctx);
        }
    } releaser{ctx, header.get()};
    try {
        header->version = head[3];
        header->compressed = head[0] == 'C';
        header->fileLength = static_cast<uint32_t>(head[4]) | (static_cast<uint32_t>(head[5]) << 8) |
                             (static_cast<uint32_t>(head[6]) << 16) | (static_cast<uint32_t>(head[7]) << 24);
        // The RECT is bit-packed: at most 17 bytes, then rate and count.
        uint8_t first = 0;
        if (in.read(&first, 1) < 1)
            throw YbsError("Invalid ybs stream file.");
        // The top five bits give the width of the four fields that follow. With 15 bits each, 5 +
        // 60 = 65 bits round up to 9 bytes; with rate and count that makes 13, of which 12 are
        // still to be read.
        int bits = first >> 3;
        size_t rectBytes = (5 + 4 * static_cast<size_t>(bits) + 7) / 8;
        std::vector<uint8_t> rect(rectBytes + 4);
        rect[0] = first;
        if (in.read(rect.data() + 1, rect.size() - 1) < rect.size() - 1)
            throw YbsError("Invalid ybs stream file.");
        swf::BitReader r(rect.data(), rect.size());
        header->frame = swf::readRect(r);
        header->frameRate = r.u16();
        header->frameCount = r.u16();
        const swf::Rect& f = header->frame;
        // Widened to 64 bits because the difference of two extreme coordinates may not fit in 32.
        // A width of 11900 twips gives 595.
        header->width = static_cast<int>((static_cast<int64_t>(f.xmax) - f.xmin) / 20);
        header->height = static_cast<int>((static_cast<int64_t>(f.ymax) - f.ymin) / 20);
        header->base = Affine{1, 0, 0, 1, -static_cast<double>(f.xmin), -static_cast<double>(f.ymin)};
        swf::Tag tag;
        while (swf::readTag(in, tag)) {
            if (tag.code == swf::kDefineFont || tag.code == swf::kDefineFont2 || tag.code == swf::kDefineFont3)
                addFont(ctx, header->fonts, tag);
        }
    } catch (const YbsError&) {
        throw;
    } catch (const swf::FormatError& e) {
        // Callers get one error type with the text kept. Other exceptions pass through unchanged,
        // and the releaser still runs for them.
        throw YbsError(e.what());
    }
    // Disarms the cleanup on success; from here the caller must release the fonts.
    releaser.h = nullptr;
    return header;
}

}  // namespace ybs
