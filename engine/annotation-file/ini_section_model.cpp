/*
 * Builds annotation records, each a kind plus a dictionary of strings, and hands them out as
 * shared pointers. The factory takes the kind from "type", then walks kRecordKeys, using the given
 * value or a default for each key. New ids come from one counter shared by the whole process.
 */
#include "engine/annotation-file/ini_section_model.h"

#include <atomic>
#include <chrono>

namespace annotation_file {

bool isRecordKind(std::string_view kind) {
    for (const char* k : kRecordKinds)
        if (kind == k)
            return true;
    return false;
}

std::string newRecordId() {
    static std::atomic<long long> last{0};
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Ids follow the clock but always rise: if the last was 1000 and the clock says 1000 or 990,
    // the next is 1001. When another thread gets in first, the failed exchange reloads `previous`
    // and the id is worked out again.
    long long previous = last.load();
    long long next;
    do {
        next = now > previous ? now : previous + 1;
    } while (!last.compare_exchange_weak(previous, next));
    return std::to_string(next);
}

std::string INISectionModel::defaultColor(std::string_view kind) {
    if (kind == "notepostil")
        return "#98F5FF";
    if (kind == "strikeout" || kind == "squiggly" || kind == "underline")
        return "#ff6565";
    if (kind == "highlight")
        return "#ffff60";
    return "#000000";
}

RecordPtr INISectionModel::initContentWithDic() {
    return initContentWithDic(Dictionary{});
}

RecordPtr INISectionModel::initContentWithDic(const Dictionary& dic) {
    auto record = std::make_shared<INISectionModel>();
    auto type = dic.find("type");
    // The kind must be set before the loop, because the default colour depends on it.
    record->sectionName_ = type != dic.end() ? type->second : kNoKind;
    for (const char* key : kRecordKeys) {
        auto given = dic.find(key);
        // A given value wins even when empty; defaults are for absent keys only. Keys outside
        // kRecordKeys are not copied.
        if (given != dic.end()) {
            record->dictionary_[key] = given->second;
            continue;
        }
        std::string fallback;
        const std::string_view k = key;
        if (k == "id")
            fallback = newRecordId();
        else if (k == "page")
            fallback = "0";
        else if (k == "rect" || k == "maxrect")
            fallback = "0 0 0 0";
        else if (k == "color")
            fallback = defaultColor(record->sectionName_);
        else if (k == "width" || k == "opacity")
            fallback = "1.0";
        else if (k == "points")
            fallback = "0 0";
        record->dictionary_[key] = std::move(fallback);
    }
    return record;
}

std::string INISectionModel::value(const std::string& key) const {
    // An absent key and an empty value look the same to the caller.
    auto it = dictionary_.find(key);
    return it != dictionary_.end() ? it->second : std::string();
}

RecordPtr INISectionModel::copy() const {
    // The copy can be edited without touching the original, but it carries the same "id".
    auto record = std::make_shared<INISectionModel>();
    record->sectionName_ = sectionName_;
    record->dictionary_ = dictionary_;
    return record;
}

RecordPtr INISectionModel::mutableCopy() const {
    return copy();
}

}  // namespace annotation_file
