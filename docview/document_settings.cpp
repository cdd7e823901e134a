/*
 * Turns stored property-list data into page sizes, an opening zoom and a screen size, remembers
 * the current page of each document, and detects when scrolling or zooming has come to rest. The
 * readers are lenient: damaged or absent values become zero, an empty result or a default instead
 * of an error. Page sizes from bytes, a file or a dictionary pass through sizesOf, and its
 * numbers, like those of the screen size, through floatOf. SavedPages and SettleState stand apart
 * from this and from each other.
 */
#include "docview/document_settings.h"

#include "docview/zoom.h"
#include "platform/user_defaults.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace docview {

namespace {

// A number kept as text or as a number, read in single precision; what is
// not a finite number reads 0.
float floatOf(const platform::PlistValue* value) {
    if (!value)
        return 0.0f;
    // Stays 0 for another value type and for text that does not parse, as from_chars leaves its
    // target alone on failure.
    double d = 0;
    if (const std::string* s = value->asString()) {
        // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first; it
        // stops at the first foreign character, so " +612.5pt" reads 612.5.
        const char* begin = s->data();
        const char* end = begin + s->size();
        while (begin < end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        if (begin < end && *begin == '+')
            ++begin;
        std::from_chars(begin, end, d);
    } else if (const std::int64_t* i = value->asInteger()) {
        d = static_cast<double>(*i);
    } else if (const double* r = value->asReal()) {
        d = *r;
    }
    const float f = static_cast<float>(d);
    // Tested after narrowing, because a finite double such as 1e300 is too large for a float.
    return std::isfinite(f) ? f : 0.0f;
}

// The pointer leads into dict and lasts no longer than that entry; a missing key gives null, which
// floatOf reads as 0.
const platform::PlistValue* member(const platform::PlistDict& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

std::optional<std::vector<PageSize>> sizesOf(const platform::PlistValue& root) {
    // No list and an empty list both count as no result, so a returned vector has at least one
    // entry.
    const platform::PlistArray* list = root.asArray();
    if (!list || list->empty())
        return std::nullopt;
    std::vector<PageSize> sizes;
    sizes.reserve(list->size());
    for (const platform::PlistValue& entry : *list) {
        PageSize size;
        if (const platform::PlistDict* d = entry.asDict()) {
            // A page cannot be negatively sized; such a value is damage.
            size.width = std::max(0.0f, floatOf(member(*d, "width")));
            size.height = std::max(0.0f, floatOf(member(*d, "height")));
        }
        // An entry that is not a dictionary still adds a default size, so the later pages keep
        // their index.
        sizes.push_back(size);
    }
    return sizes;
}

}  // namespace

std::optional<std::vector<PageSize>> parsePageSizeList(const char* bytes, std::size_t size) {
    auto root = platform::parsePlistValue(bytes, size);
    if (!root)
        return std::nullopt;
    return sizesOf(*root);
}

std::optional<std::vector<PageSize>> readPageSizeList(const std::string& path) {
    auto root = platform::readPlistValue(path);
    if (!root)
        return std::nullopt;
    return sizesOf(*root);
}

std::optional<std::vector<PageSize>> pageSizesFromPlist(const platform::PlistDict& dict) {
    return sizesOf(platform::PlistValue(dict));
}

// A missing key and a value that is not text both read as empty.
std::string prefsText(const platform::PlistDict& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end())
        return {};
    const std::string* s = it->second.asString();
    return s ? *s : std::string();
}

// Only the exact text "NO" turns history off; absent preferences or another value keep it.
bool keepsNoHistory(const std::optional<platform::PlistDict>& prefs) {
    return prefs && prefsText(*prefs, "ombrelux-default-keephistory") == "NO";
}

// The checks run by priority: absent preferences give 125 % with fit page, then a "NO" for
// keepLocation overrides any stored scale, and only then is the stored title examined.
DefaultZoom defaultZoom(const std::optional<platform::PlistDict>& prefs, double fitWidthScale) {
    DefaultZoom zoom;
    if (!prefs) {
        zoom.scale = 1.25;
        zoom.adaptType = kFitPage;
        return zoom;
    }
    if (prefsText(*prefs, "ombrelux-default-keepLocation") == "NO") {
        zoom.scale = 1.0;
        zoom.adaptType = kActualSize;
        return zoom;
    }
    auto it = prefs->find("ombrelux-default-scale");
    const std::string* title = it == prefs->end() ? nullptr : it->second.asString();
    if (title)
        zoom.title = *title;
    const std::string v = title ? *title : std::string();
    // These two values stand for an absent or unknown title; the branches below change only what
    // differs.
    zoom.adaptType = kActualSize;
    zoom.scale = 1.25;
    if (v == "适合页面" || v == "适合内容") {
        zoom.scale = 1.0;
        zoom.adaptType = kFitPage;
    } else if (v == "实际大小" || v == "-") {
        zoom.scale = 1.0;
    } else if (v == "适合宽度") {
        // Without page sizes the quotient is not finite: open at 125 %.
        if (std::isfinite(fitWidthScale) && fitWidthScale > 0) {
            zoom.scale = fitWidthScale;
            zoom.adaptType = kFitWidth;
        }
    } else {
        // The bound must not exceed the length of either table, as title and scale are paired by
        // index.
        for (int i = 0; i < 14; ++i)
            if (v == kZoomPercentTitles[i])
                zoom.scale = kZoomPercentScales[i];
    }
    return zoom;
}

ScreenSize screenSizeFromPlist(const std::optional<platform::PlistDict>& dict) {
    ScreenSize size;
    if (!dict)
        return size;
    size.width = std::max(0.0f, floatOf(member(*dict, "ombrelux-mainWidth")));
    size.height = std::max(0.0f, floatOf(member(*dict, "ombrelux-mainHeight")));
    return size;
}

// Returns 0 when nothing usable is stored. The group is a copy, so a change to it counts only
// after setValue.
std::int64_t SavedPages::page(const std::string& key) {
    platform::PlistDict group;
    if (auto v = defaults_.value(kGroupKey); v && v->asDict())
        group = *v->asDict();
    if (auto it = group.find(key); it != group.end()) {
        if (const std::int64_t* i = it->second.asInteger())
            return *i;
        // An entry under the group wins even if it is not an integer; the old key is then not
        // consulted.
        return 0;
    }
    // An older version kept the page under the bare document key. Move it
    // once, but only a number: the bare key may be an account value.
    if (key != kGroupKey) {
        if (auto old = defaults_.value(key); old && old->asInteger()) {
            const std::int64_t page = *old->asInteger();
            group[key] = page;
            // Written before the old key is removed, so the page is stored in at least one place
            // throughout.
            defaults_.setValue(kGroupKey, group);
            defaults_.removeValue(key);
            return page;
        }
    }
    return 0;
}

void SavedPages::setPage(const std::string& key, std::int64_t page) {
    platform::PlistDict group;
    if (auto v = defaults_.value(kGroupKey); v && v->asDict())
        group = *v->asDict();
    // Every visible pass sets the page; the file is written only when it
    // changes.
    if (auto it = group.find(key); it != group.end() && it->second.asInteger() && *it->second.asInteger() == page)
        return;
    // Changes one entry in the copied group and writes it all back, which keeps the pages of other
    // documents.
    group[key] = page;
    defaults_.setValue(kGroupKey, group);
}

// Returns true on the first still tick after movement: for y of 0, 40, 40, 40 the results after
// the start are false, true, false. Scroll and scale are tracked separately, so one coming to rest
// reports true even while the other still moves.
bool SettleState::tick(double originX, double originY, double s) {
    bool settled = false;
    const bool moved = std::abs(originX - x) > 0.01 || std::abs(originY - y) > 0.01;
    if (moved) {
        scrollAnimating = true;
        settled = false;
    } else {
        settled = scrollAnimating;
        scrollAnimating = false;
    }
    if (std::abs(s - scale) > 0.01) {
        scaleAnimating = true;
    } else if (scaleAnimating) {
        scaleAnimating = false;
        settled = true;
    }
    // Stored on each tick, so movement is measured from the previous tick and a drift of 0.01 or
    // less per tick counts as rest.
    x = originX;
    y = originY;
    scale = s;
    return settled;
}

}  // namespace docview
