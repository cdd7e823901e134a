// Random lines of (code point, box) through the word builder, then two
// random points through the nearest-line search and the selection. Every
// word and every cut must stay valid UTF-16, no word or line empty.
//
// Input: two points (four floats), then records: a tag byte 0 ends the line;
// any other tag is a character: an int32 code and four int16 box values in
// quarter points (tag 255: four raw floats, so NaN and infinities occur).
#include "engine/pages/mu_word.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    template <typename T>
    bool take(T& out) {
        if (size < sizeof(T))
            return false;
        std::memcpy(&out, data, sizeof(T));
        data += sizeof(T);
        size -= sizeof(T);
        return true;
    }
};

bool validUtf16(const std::u16string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    float p[4];
    for (float& v : p)
        if (!in.take(v))
            return 0;
    pages::PageWordBuilder builder;
    uint8_t tag;
    while (in.take(tag)) {
        if (tag == 0) {
            builder.endLine();
            continue;
        }
        int32_t code;
        if (!in.take(code))
            break;
        pages::WordRect box;
        if (tag == 255) {
            float f[4];
            if (!in.take(f[0]) || !in.take(f[1]) || !in.take(f[2]) || !in.take(f[3]))
                break;
            box = {f[0], f[1], f[2], f[3]};
        } else {
            int16_t q[4];
            if (!in.take(q[0]) || !in.take(q[1]) || !in.take(q[2]) || !in.take(q[3]))
                break;
            box = {q[0] / 4.0, q[1] / 4.0, q[2] / 4.0, q[3] / 4.0};
        }
        builder.addChar(code, box);
    }
    const pages::WordLines lines = builder.take();
    for (const auto& line : lines) {
        check(!line.empty());
        for (const auto& word : line)
            check(!word.string().empty() && validUtf16(word.string()));
    }
    const pages::WordPoint a{p[0], p[1]}, b{p[2], p[3]};
    if (const pages::WordLine* nearest = pages::closetLineFromWords(lines, a))
        check(nearest >= lines.data() && nearest < lines.data() + lines.size());
    int open = 0;
    pages::selectFrom(
        a, b, lines, [&] { check(open++ == 0); }, [&](const pages::MuWord& w) { check(validUtf16(w.string())); },
        [&] { check(--open == 0); });
    check(open == 0);
    return 0;
}
