// SWF bitmaps (JPEG and lossless) decoded into RGBA rows for bitmap fills.
#include "engine/ybs/ybs_internal.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <zlib.h>

namespace ybs {
namespace {

// Inflates exactly `want` bytes. The output grows as zlib produces it and is
// refused up front when even zlib's best ratio could not reach it, so a
// small tag cannot make us allocate for a bitmap it does not hold.
int inflateExactly(const uint8_t* data, size_t size, size_t want, std::vector<uint8_t>& out) {
    out.clear();
    // The 64 spare bytes give very small streams some room: 100 input bytes are refused from 165 ×
    // 1032 = 170280 wanted bytes on.
    if (want / 1032 > size + 64)
        return Z_BUF_ERROR;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return Z_MEM_ERROR;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(std::min<size_t>(size, 0xFFFFFFFFu));
    int rc = Z_OK;
    while (out.size() < want) {
        size_t old = out.size();
        // Grows by at most 1 MiB a turn; the second resize then cuts off what zlib left unfilled,
        // so out.size() counts only bytes really produced.
        size_t chunk = std::min<size_t>(want - old, 1u << 20);
        out.resize(old + chunk);
        z.next_out = out.data() + old;
        z.avail_out = static_cast<uInt>(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(old + chunk - z.avail_out);
        // Stops at the stream's end, on an error, or when a call added nothing, since repeating
        // such a call would loop forever.
        if (rc == Z_STREAM_END || (rc == Z_OK && z.avail_out == chunk) || (rc != Z_OK && rc != Z_STREAM_END))
            break;
    }
    inflateEnd(&z);
    // The byte count alone decides success: output beyond want is never asked for, while a stream
    // that ends cleanly but too early is reported as Z_BUF_ERROR.
    if (out.size() < want)
        return rc == Z_OK || rc == Z_STREAM_END ? Z_BUF_ERROR : rc;
    return Z_OK;
}

// ---- JPEG ----------------------------------------------------------------

// SWF writers often store a JPEG as its tables and its image glued with
// FF D9 FF D8 (an end-of-image, then a start-of-image); libjpeg wants one
// stream, so those four bytes go wherever they appear.
std::vector<uint8_t> joinJpegParts(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        // The length test comes first, so the last three bytes are copied without reading past the
        // buffer. What remains has one start marker in front of the tables and one end marker
        // behind the image.
        if (i + 4 <= size && data[i] == 0xFF && data[i + 1] == 0xD9 && data[i + 2] == 0xFF && data[i + 3] == 0xD8) {
            i += 4;
            continue;
        }
        out.push_back(data[i++]);
    }
    return out;
}

// mgr has to stay the first member: libjpeg hands back only a pointer to it, and jpegErrorExit
// casts that pointer to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg calls this for fatal errors only and expects it not to return. Warnings do not come
// here, so a damaged image may still decode with some wrong pixels.
void jpegErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    // Back to the decoder's setjmp: libjpeg's default would end the process.
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Plain C frame around libjpeg's longjmp: no C++ object lives here. Gives
// malloc'd RGB rows top-down, or null.
uint8_t* decodeJpegRgb(const uint8_t* data, size_t size, int* width, int* height) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Changed after setjmp and read after longjmp; without volatile its value in the error branch
    // would be indeterminate.
    uint8_t* volatile rgb = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    // Reached a second time through jpegErrorExit. rgb is still null if the error came before
    // malloc, which free accepts.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(rgb);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Has to sit between these two calls: jpeg_read_header sets a default colour space, and
    // jpeg_start_decompress fixes the output layout from the one chosen.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // Held in 64 bits so that the products below do not wrap. For 1000 input bytes the limit is
    // 1000 × 2048 + 1048576 = 3096576 pixels, so 2000 × 1500 passes and 2000 × 1600 is refused.
    uint64_t w = cinfo.output_width, h = cinfo.output_height;
    // A JPEG cannot code more than a few thousand pixels a byte; a header
    // claiming more is refused before its pixels are allocated.
    if (w == 0 || h == 0 || cinfo.output_components != 3 || w * h > static_cast<uint64_t>(size) * 2048 + (1u << 20)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    rgb = static_cast<uint8_t*>(std::malloc(w * h * 3));
    if (!rgb) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, which therefore both places the next row
        // and ends the loop.
        JSAMPROW row = rgb + static_cast<size_t>(cinfo.output_scanline) * w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return rgb;
}

// Gives opaque RGBA with the bottom row first: JPEG row 0 lands in row h - 1. The malloc'd rows
// belong to this function, so they are freed by hand even when the resize throws.
std::optional<Bitmap> decodeJpeg(const uint8_t* data, size_t size) {
    std::vector<uint8_t> joined = joinJpegParts(data, size);
    int w = 0, h = 0;
    uint8_t* rgb = decodeJpegRgb(joined.data(), joined.size(), &w, &h);
    if (!rgb)
        return std::nullopt;
    Bitmap b;
    b.width = w;
    b.height = h;
    try {
        b.rgba.resize(static_cast<size_t>(w) * h * 4);
    } catch (...) {
        std::free(rgb);
        throw;
    }
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = rgb + static_cast<size_t>(r) * w * 3;
        uint8_t* dst = b.rgba.data() + static_cast<size_t>(h - 1 - r) * w * 4;
        for (int x = 0; x < w; ++x) {
            dst[4 * x] = src[3 * x];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x + 2];
            dst[4 * x + 3] = 255;
        }
    }
    std::free(rgb);
    return b;
}

std::optional<Bitmap> decodeJpeg3(const uint8_t* body, size_t size) {
    // After the id: the alpha offset, the JPEG data, the zlib alpha plane.
    if (size < 6) {
        std::fprintf(stderr, "rfxswf: Zlib error %d while extracting definejpeg3\n", Z_DATA_ERROR);
        return std::nullopt;
    }
    uint32_t offset = static_cast<uint32_t>(body[2]) | (static_cast<uint32_t>(body[3]) << 8) |
                      (static_cast<uint32_t>(body[4]) << 16) | (static_cast<uint32_t>(body[5]) << 24);
    // size is at least 6 here, so the subtraction cannot wrap. The offset counts from the byte
    // after itself and thus doubles as the length of the JPEG data.
    if (offset > size - 6) {
        std::fprintf(stderr, "rfxswf: Zlib error %d while extracting definejpeg3\n", Z_DATA_ERROR);
        return std::nullopt;
    }
    std::optional<Bitmap> b = decodeJpeg(body + 6, offset);
    if (!b)
        return std::nullopt;
    std::vector<uint8_t> alpha;
    size_t pixels = static_cast<size_t>(b->width) * b->height;
    // One alpha byte per pixel is required; a missing or short plane rejects the whole bitmap, it
    // does not fall back to an opaque one.
    int rc = inflateExactly(body + 6 + offset, size - 6 - offset, pixels, alpha);
    if (rc != Z_OK) {
        std::fprintf(stderr, "rfxswf: Zlib error %d while extracting definejpeg3\n", rc);
        return std::nullopt;
    }
    for (int r = 0; r < b->height; ++r) {
        // The alpha plane runs top-down, but decodeJpeg has already flipped the colours, so rows
        // are paired from opposite ends.
        const uint8_t* a = alpha.data() + static_cast<size_t>(b->height - 1 - r) * b->width;
        uint8_t* px = b->rgba.data() + static_cast<size_t>(r) * b->width * 4;
        for (int x = 0; x < b->width; ++x) {
            // A premultiplied colour may not exceed its alpha, so it is capped and not scaled: 200
            // with alpha 100 becomes 100, while 60 stays 60.
            for (int k = 0; k < 3; ++k)
                px[4 * x + k] = std::min(px[4 * x + k], a[x]);
            px[4 * x + 3] = a[x];
        }
    }
    return b;
}

// ---- Lossless ------------------------------------------------------------

std::optional<Bitmap> decodeLossless(uint16_t code, const uint8_t* body, size_t size) {
    bool withAlpha = code == swf::kDefineBitsLossless2;
    swf::BitReader in(body, size);
    // These reads throw FormatError on a header cut short, which extractImage turns into an empty
    // result.
    uint16_t id = in.u16();
    uint8_t format = in.u8();
    int w = in.u16(), h = in.u16();
    size_t paletteEntries = 0;
    if (format == 3) {
        // The stored byte is one less than the count, so 255 means 256 entries.
        paletteEntries = static_cast<size_t>(in.u8()) + 1;
    } else if (format == 4) {
        std::fprintf(stderr, "rfxswf: Can't handle 16-bit palette images yet (image %d)\n", id);
        return std::nullopt;
    } else if (format != 5) {
        std::fprintf(stderr, "rfxswf: Unknown image type %d in image %d\n", format, id);
        return std::nullopt;
    }
    if (w == 0 || h == 0) {
        std::fprintf(stderr, "rfxswf: Zlib error %d (image %d)\n", Z_DATA_ERROR, id);
        return std::nullopt;
    }
    int bpp = format == 3 ? 8 : 32;
    // Rows are padded to a multiple of 4 bytes: 5 palette pixels take 8 bytes. Rows of 32-bit
    // pixels already fit.
    size_t rowBytes = (static_cast<size_t>(bpp) * w / 8 + 3) & ~size_t(3);
    size_t entryBytes = withAlpha ? 4 : 3;
    size_t paletteBytes = paletteEntries * entryBytes;
    // The palette comes first in the same zlib stream. A 5 × 2 image with 4 RGB entries needs 8 ×
    // 2 + 4 × 3 = 28 bytes.
    size_t want = rowBytes * h + paletteBytes;
    std::vector<uint8_t> data;
    int rc = inflateExactly(in.here(), in.remaining(), want, data);
    if (rc != Z_OK) {
        std::fprintf(stderr, "rfxswf: Zlib error %d (image %d)\n", rc, id);
        return std::nullopt;
    }
    // DefineBitsLossless2 colours are premultiplied, as MuPDF's pixmaps are:
    // the bytes are kept, only a colour above its alpha is lowered to it.
    auto clampToAlpha = [](uint8_t c, uint8_t a) { return std::min(c, a); };
    Bitmap b;
    b.width = w;
    b.height = h;
    b.rgba.resize(static_cast<size_t>(w) * h * 4);
    const uint8_t* palette = data.data();
    // paletteBytes is 0 for format 5, so its pixels start at the beginning of the data.
    const uint8_t* pixels = data.data() + paletteBytes;
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = pixels + static_cast<size_t>(r) * rowBytes;
        // Stored rows run top-down and the bitmap is bottom-up, the same order decodeJpeg gives.
        uint8_t* dst = b.rgba.data() + static_cast<size_t>(h - 1 - r) * w * 4;
        for (int x = 0; x < w; ++x) {
            uint8_t px[4] = {0, 0, 0, 0};
            if (format == 3) {
                size_t index = src[x];
                if (index < paletteEntries) {
                    const uint8_t* e = palette + index * entryBytes;
                    uint8_t a = withAlpha ? e[3] : 255;
                    px[0] = clampToAlpha(e[0], a);
                    px[1] = clampToAlpha(e[1], a);
                    px[2] = clampToAlpha(e[2], a);
                    px[3] = a;
                }
                // An index beyond the palette stays transparent black.
            } else {
                // Four bytes a pixel, alpha first and then red, green, blue. Without alpha the
                // first byte is ignored and the pixel is opaque.
                const uint8_t* s = src + 4 * x;
                uint8_t a = withAlpha ? s[0] : 255;
                px[0] = clampToAlpha(s[1], a);
                px[1] = clampToAlpha(s[2], a);
                px[2] = clampToAlpha(s[3], a);
                px[3] = a;
            }
            std::memcpy(dst + 4 * x, px, 4);
        }
    }
    return b;
}

}  // namespace

// Picks the decoder by tag code and gives nullopt for a tag that is no bitmap or does not decode;
// plain DefineBits throws instead. JPEG2 data is passed without its 2-byte id, whereas the other
// decoders take the whole body and step over the id themselves.
std::optional<Bitmap> extractImage(const swf::Tag& tag) {
    const uint8_t* body = tag.body.data();
    size_t size = tag.body.size();
    try {
        switch (tag.code) {
        case swf::kDefineBits:
            throw YbsError("rfxswf: extracting from definebitsjpeg not yet supported\n");
        case swf::kDefineBitsJPEG2:
            if (size < 2)
                return std::nullopt;
            return decodeJpeg(body + 2, size - 2);
        case swf::kDefineBitsJPEG3:
            return decodeJpeg3(body, size);
        case swf::kDefineBitsLossless:
        case swf::kDefineBitsLossless2:
            return decodeLossless(tag.code, body, size);
        default:
            return std::nullopt;
        }
    } catch (const swf::FormatError&) {
        return std::nullopt;  // a bitmap header cut short
    }
}

// Gives a new pixmap that the caller must drop, or null when MuPDF fails, without passing the
// error on. Rows are copied in order, so the pixmap stays bottom-up, and rgba must hold width ×
// height × 4 bytes.
fz_pixmap* pixmapFromBitmap(fz_context* ctx, const Bitmap& bitmap) {
    fz_pixmap* pix = nullptr;
    // fz_try is built on setjmp, so a variable assigned inside it and used afterwards has to be
    // marked with fz_var.
    fz_var(pix);
    fz_try(ctx) {
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), bitmap.width, bitmap.height, nullptr, 1);
        // The stride is MuPDF's own row length and applies only to the target; the bitmap's rows
        // are packed at width × 4 bytes.
        size_t stride = static_cast<size_t>(fz_pixmap_stride(ctx, pix));
        unsigned char* samples = fz_pixmap_samples(ctx, pix);
        size_t row = static_cast<size_t>(bitmap.width) * 4;
        for (int r = 0; r < bitmap.height; ++r)
            std::memcpy(samples + r * stride, bitmap.rgba.data() + r * row, row);
    }
    fz_catch(ctx) {
        pix = nullptr;
    }
    return pix;
}

}  // namespace ybs
