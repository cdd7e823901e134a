#include "docview/online_page_plan.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace docview {

namespace {

using platform::PlistArray;
using platform::PlistDict;
using platform::PlistValue;

const PlistArray* arrayOf(const PlistDict* dict, const char* key) {
    if (!dict)
        return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : it->second.asArray();
}

// A number or a decimal text (the folder writer stores texts); nothing for
// anything else.
std::optional<std::int64_t> integerOf(const PlistValue& value) {
    if (const std::int64_t* i = value.asInteger())
        return *i;
    if (const double* d = value.asReal()) {
        if (!(*d >= -9.2e18 && *d <= 9.2e18))
            return std::nullopt;
        return static_cast<std::int64_t>(*d);
    }
    if (const std::string* s = value.asString()) {
        if (s->empty())
            return std::nullopt;
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(s->c_str(), &end, 10);
        if (errno != 0 || end == s->c_str())
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
}

std::optional<std::string> textAt(const PlistArray* list, int index) {
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size())
        return std::nullopt;
    const std::string* s = (*list)[static_cast<std::size_t>(index)].asString();
    if (!s || s->empty())
        return std::nullopt;
    return *s;
}

std::int64_t lengthAt(const PlistArray* list, int index) {
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size())
        return 0;
    return integerOf((*list)[static_cast<std::size_t>(index)]).value_or(0);
}

}  // namespace

int groupCount(const PlistDict& source) {
    const PlistArray* bounds = arrayOf(&source, "ebtNumber");
    if (!bounds || bounds->size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(bounds->size());
}

int groupOfPage(const PlistDict& source, int page) {
    if (page < 0)
        return -1;
    const PlistArray* bounds = arrayOf(&source, "ebtNumber");
    const int n = groupCount(source);
    const std::int64_t number = static_cast<std::int64_t>(page) + 1;
    for (int i = 0; i < n; ++i) {
        const auto bound = integerOf((*bounds)[static_cast<std::size_t>(i)]);
        if (bound && *bound > number)
            return i;
    }
    return -1;
}

std::optional<GroupHeaderPlan> groupHeaderPlan(const PlistDict& source, const PlistDict* lengths,
                                               const std::string& cacheFolder, int group) {
    if (group < 0 || group >= groupCount(source))
        return std::nullopt;
    auto address = textAt(arrayOf(&source, "head"), group);
    if (!address)
        return std::nullopt;
    GroupHeaderPlan plan;
    plan.group = group;
    plan.folder = cacheFolder + "/" + std::to_string(static_cast<std::int64_t>(group) + 1);
    plan.address = std::move(*address);
    plan.length = lengthAt(arrayOf(lengths, "headFileLengthArray"), group);
    return plan;
}

std::optional<PageFilePlan> pageFilePlan(const PlistDict& source, const PlistDict* lengths,
                                         const std::string& cacheFolder, int page) {
    auto header = groupHeaderPlan(source, lengths, cacheFolder, groupOfPage(source, page));
    if (!header)
        return std::nullopt;
    auto address = textAt(arrayOf(&source, "page"), page);
    if (!address)
        return std::nullopt;
    PageFilePlan plan;
    plan.header = std::move(*header);
    plan.fileName = std::to_string(static_cast<std::int64_t>(page) + 1) + ".ebt";
    plan.address = std::move(*address);
    plan.length = lengthAt(arrayOf(lengths, "pageFileLengthArray"), page);
    return plan;
}

}  // namespace docview
