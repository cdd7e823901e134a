#pragma once
// One annotation record: its kind (the section name in the annotation file)
// and a map of text values. Records are shared by pointer everywhere (the
// manager, the page lists, the overlay, a note editor); "the same record"
// always means the same pointer. copy() and mutableCopy() give a snapshot
// that shares nothing with the source.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace annotation_file {

class INISectionModel;
using RecordPtr = std::shared_ptr<INISectionModel>;
using PageList = std::vector<RecordPtr>;

// The ten keys, in the order the file writes them.
inline constexpr const char* kRecordKeys[10] = {"id",      "page",    "rect",       "color",         "width",
                                                "opacity", "maxrect", "postiltext", "selectcontent", "points"};
// The ten annotation kinds, spelled as the file and the service spell them.
inline constexpr const char* kRecordKinds[10] = {"highlight",    "underline",  "strikeout",          "squiggly",
                                                 "notepostil",   "penpostil",  "rectpostil",         "circlepostil",
                                                 "straightLinePostil", "arrowLinePostil"};
// The kind of a record that has none; such a record is never written,
// uploaded or drawn.
inline constexpr const char* kNoKind = "none";

bool isRecordKind(std::string_view kind);

// A fresh record identifier: milliseconds since 1970 as decimal text. Ids are
// strictly increasing across the process (max(now, last + 1)), so two records
// made within one millisecond still differ and the service's add and delete
// reach the right one.
std::string newRecordId();

class INISectionModel {
public:
    using Dictionary = std::map<std::string, std::string>;

    // A record with no kind and an empty map (the first step of copying).
    INISectionModel() = default;

    // The constructor used everywhere: kind = dic["type"] or "none", then each
    // of the ten keys from dic or its default (colour default by kind);
    // other keys of dic are not kept. Without a dictionary: kind "none",
    // a fresh id and every default.
    static RecordPtr initContentWithDic();
    static RecordPtr initContentWithDic(const Dictionary& dic);

    // The default "color" of a kind.
    static std::string defaultColor(std::string_view kind);

    const std::string& sectionName() const { return sectionName_; }
    void setSectionName(std::string name) { sectionName_ = std::move(name); }
    const Dictionary& dictionary() const { return dictionary_; }
    Dictionary& dictionary() { return dictionary_; }
    void setDictionary(Dictionary dictionary) { dictionary_ = std::move(dictionary); }

    // The value of a key, empty when the key is absent.
    std::string value(const std::string& key) const;
    void setValue(const std::string& key, std::string value) { dictionary_[key] = std::move(value); }

    RecordPtr copy() const;
    RecordPtr mutableCopy() const;

private:
    std::string sectionName_;
    Dictionary dictionary_;
};

}  // namespace annotation_file
