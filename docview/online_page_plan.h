#pragma once
// Where the files of an online document's page come from and go to, read
// from the cache folder's "httpSource.plist" and "length.plist". The lists
// come from the service through the folder writer and may be missing, short,
// wrongly typed or unsorted: every lookup checks its index and a page that no
// group covers has no plan.
//
// Plain C++; no Qt.

#include "platform/property_list.h"

#include <cstdint>
#include <optional>
#include <string>

namespace docview {

struct GroupHeaderPlan {
    int group = 0;          // index into "ebtNumber" and "head"
    std::string folder;     // "<cache folder>/<group + 1>"
    std::string address;    // "head"[group]
    std::int64_t length = 0;  // "headFileLengthArray"[group], 0 when not given
};

struct PageFilePlan {
    GroupHeaderPlan header;
    std::string fileName;   // "<page + 1>.ebt"
    std::string address;    // "page"[page]
    std::int64_t length = 0;  // "pageFileLengthArray"[page], 0 when not given
};

// Entries of "ebtNumber": the group of page p (0-based) is the first i whose
// value is greater than p + 1. -1 when none is, or the list is unusable.
int groupOfPage(const platform::PlistDict& source, int page);
// Number of groups ("ebtNumber" entries); 0 when the list is unusable.
int groupCount(const platform::PlistDict& source);

// The header of group `group`; nothing when its address is missing.
std::optional<GroupHeaderPlan> groupHeaderPlan(const platform::PlistDict& source, const platform::PlistDict* lengths,
                                               const std::string& cacheFolder, int group);
// The header and page file of page `page`; nothing when no group covers the
// page or an address is missing.
std::optional<PageFilePlan> pageFilePlan(const platform::PlistDict& source, const platform::PlistDict* lengths,
                                         const std::string& cacheFolder, int page);

}  // namespace docview
