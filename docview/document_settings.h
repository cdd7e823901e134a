#pragma once
// What a document view reads and keeps outside its widgets, in plain C++:
// the page sizes of an online document ("pageSize.plist"), the default zoom
// from the preferences ("setupInfo.plist"), the window size of
// "screenInfo.plist", the saved current page of each document and the
// scroll-settle bookkeeping of the 0.5-second tick.

#include "platform/property_list.h"
#include "docview/layout_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace docview {

// "pageSize.plist": an array of dictionaries whose "width" and "height" are
// read in single precision. A missing, unreadable or empty list gives
// nothing (the document then opens without size tables). Entries of the
// wrong type, and values that are not finite or are negative, read as 0, so
// a damaged list still gives one size per page.
std::optional<std::vector<PageSize>> readPageSizeList(const std::string& path);
std::optional<std::vector<PageSize>> pageSizesFromPlist(const platform::PlistDict& dict);

// The root dictionary of a list file may also be an array; the reader takes
// either (a root array is what the cache-folder writer writes).
std::optional<std::vector<PageSize>> parsePageSizeList(const char* bytes, std::size_t size);

// The zoom a document opens with.
struct DefaultZoom {
    double scale = 1.25;
    int adaptType = kFitPage;
    // The zoom box's title, when the preferences name one.
    std::optional<std::string> title;
};
// `prefs`: the preferences dictionary, or nothing when there is no file.
// `fitWidthScale`: what fit width gives for this document (screen width,
// halved in two columns, over the first page's width); a value that is not
// finite or not positive (no page sizes) falls back to 1.25 in actual size.
DefaultZoom defaultZoom(const std::optional<platform::PlistDict>& prefs, double fitWidthScale);

// A text value of a preferences dictionary; "" when missing or not text.
std::string prefsText(const platform::PlistDict& dict, const std::string& key);
// "ombrelux-default-keephistory" is "NO" in an existing preferences file.
bool keepsNoHistory(const std::optional<platform::PlistDict>& prefs);

// "ombrelux-mainWidth" and "ombrelux-mainHeight" of "screenInfo.plist" in
// single precision (text or number); 0 for what is missing or not finite.
struct ScreenSize {
    double width = 0;
    double height = 0;
};
ScreenSize screenSizeFromPlist(const std::optional<platform::PlistDict>& dict);

// The current page of each document, kept in one group of the defaults
// (key "MuDocumentController.currentPage", a dictionary by document key),
// so that no document name can overwrite another value of the defaults. A
// value stored by older versions under the bare key is moved into the group
// the first time it is read.
class SavedPages {
public:
    static constexpr const char* kGroupKey = "MuDocumentController.currentPage";

    explicit SavedPages(platform::UserDefaults& defaults) : defaults_(defaults) {}
    // The stored page, 0 when there is none.
    std::int64_t page(const std::string& key);
    void setPage(const std::string& key, std::int64_t page);

private:
    platform::UserDefaults& defaults_;
};

// The scroll-settle tick: which ticks run the full-quality visible pass.
struct SettleState {
    double x = 0, y = 0, scale = 1;
    bool scrollAnimating = true;
    bool scaleAnimating = true;

    void start(double originX, double originY, double s) {
        x = originX;
        y = originY;
        scale = s;
    }
    // One tick with the position and scale now; true when a pass is due.
    bool tick(double originX, double originY, double s);
};

}  // namespace docview
