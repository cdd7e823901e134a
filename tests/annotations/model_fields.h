#pragma once
// The shared current-tool model as a table of its texts, and its reset to
// the start values, so each test starts from a fresh model and can say
// exactly which fields a change touched.

#include "annotations/model/postil_type_model.h"

#include <map>
#include <string>

namespace ui_test {

using Fields = std::map<std::string, std::string>;

inline Fields modelFields() {
    const auto& m = annotations::PostilTypeModel::shareInstance();
    return {
        {"strokesColorStr", m.strokesColorStr()},         {"strokesWidthStr", m.strokesWidthStr()},
        {"strokesOpacityStr", m.strokesOpacityStr()},     {"shapeLineColorStr", m.shapeLineColorStr()},
        {"shapeLineWidthStr", m.shapeLineWidthStr()},     {"shapeLineOpacityStr", m.shapeLineOpacityStr()},
        {"underlineColorStr", m.underlineColorStr()},     {"underlineOpacityStr", m.underlineOpacityStr()},
        {"highlightColorStr", m.highlightColorStr()},     {"highlightOpacityStr", m.highlightOpacityStr()},
        {"wavylineColorStr", m.wavylineColorStr()},       {"wavylineOpacityStr", m.wavylineOpacityStr()},
        {"deletelineColorStr", m.deletelineColorStr()},   {"deletelineOpacityStr", m.deletelineOpacityStr()},
        {"noteColorStr", m.noteColorStr()},               {"noteOpacityStr", m.noteOpacityStr()},
    };
}

inline void resetModel() {
    auto& m = annotations::PostilTypeModel::shareInstance();
    m.setPostilType(0);
    m.setStrokesColorStr("#FF6630");
    m.setStrokesWidthStr("1.0");
    m.setStrokesOpacityStr("1.0");
    m.setShapeLineColorStr("#FF6630");
    m.setShapeLineWidthStr("1.0");
    m.setShapeLineOpacityStr("1.0");
    m.setUnderlineColorStr("#FF6565");
    m.setUnderlineOpacityStr("1.0");
    m.setHighlightColorStr("#FFFF60");
    m.setHighlightOpacityStr("0.5");
    m.setWavylineColorStr("#FF6565");
    m.setWavylineOpacityStr("1.0");
    m.setDeletelineColorStr("#FF6565");
    m.setDeletelineOpacityStr("1.0");
    m.setNoteColorStr("#98F5FF");
    m.setNoteOpacityStr("0.5");
}

// The fields that differ from `before`.
inline Fields changedFields(const Fields& before) {
    Fields changed;
    for (const auto& [name, value] : modelFields())
        if (before.at(name) != value)
            changed[name] = value;
    return changed;
}

}  // namespace ui_test
