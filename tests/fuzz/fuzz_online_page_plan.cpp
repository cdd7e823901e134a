// Any bytes as "httpSource.plist" (and, split off, "length.plist"): every
// page's lookup stays inside the lists, its group bound really is larger than
// the page number, and the folder and file names are the numbers they should be.
#include "docview/online_page_plan.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
[[noreturn]] void fail(const char* what, long long a = 0) {
    std::fprintf(stderr, "online page plan: %s (%lld)\n", what, a);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte splits the input into the two lists.
    const std::size_t split = size ? (std::size_t(data[0]) * (size - 1)) / 255 + 1 : 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    auto source = platform::parsePlistDictionary(bytes + (size ? 1 : 0), split > 0 ? split - 1 : 0);
    auto lengths = platform::parsePlistDictionary(bytes + split, size - split);
    if (!source)
        return 0;
    const int groups = docview::groupCount(*source);
    for (int page = -2; page < 300; ++page) {
        const int group = docview::groupOfPage(*source, page);
        if (group < -1 || group >= groups)
            fail("group out of range", group);
        auto plan = docview::pageFilePlan(*source, lengths ? &*lengths : nullptr, "/c", page);
        if (!plan)
            continue;
        if (page < 0 || group < 0 || plan->header.group != group)
            fail("plan without a group", page);
        if (plan->fileName != std::to_string(page + 1) + ".ebt")
            fail("file name", page);
        if (plan->header.folder != "/c/" + std::to_string(group + 1))
            fail("folder", group);
        if (plan->address.empty() || plan->header.address.empty())
            fail("empty address", page);
    }
    return 0;
}
