#pragma once
// The current annotation tool of the whole process and the style each kind
// of annotation gets when it is made. All open documents share it; each
// document has its own tool strip and palettes, which write it. Styles are
// kept as the same text a record stores ("#RRGGBB", decimal text), so the
// record makers copy them unchanged. No checks, no notifications: readers
// look at the model when they need it. Main thread only (creation is safe
// from any thread).

#include <cstdint>
#include <string>

namespace annotations {

// Bits of postilType(). A tool operation stores exactly one of them; the
// only combination is Note with NoteDragged while a note selection is being
// dragged.
enum PostilType : std::uint64_t {
    PostilTypeNone = 0,
    PostilTypePen = 1,
    PostilTypeSelect = 2,  // reserved: nothing sets it
    PostilTypeRect = 4,
    PostilTypeCircle = 8,
    PostilTypeStraightLine = 16,
    PostilTypeArrowLine = 32,
    PostilTypeNote = 64,
    PostilTypeNoteDragged = 128,
    PostilTypeUnderline = 256,
    PostilTypeHighlight = 512,
    PostilTypeWavyline = 1024,
    PostilTypeDeleteline = 2048,
    PostilTypeShapeLine = 4096,  // reserved: nothing sets it
};

class PostilTypeModel {
public:
    // The one instance, made on first use and never freed. There is no other
    // way to make or copy one.
    static PostilTypeModel& shareInstance();
    PostilTypeModel(const PostilTypeModel&) = delete;
    PostilTypeModel& operator=(const PostilTypeModel&) = delete;

    std::uint64_t postilType() const { return postilType_; }
    void setPostilType(std::uint64_t type) { postilType_ = type; }

// A text field with its getter `name()` and setter `setName()`.
#define POSTIL_TEXT_FIELD(name, Setter, start)                 \
public:                                                        \
    const std::string& name() const { return name##_; }        \
    void Setter(std::string value) { name##_ = std::move(value); } \
                                                               \
private:                                                       \
    std::string name##_ = start;

    POSTIL_TEXT_FIELD(strokesColorStr, setStrokesColorStr, "#FF6630")
    POSTIL_TEXT_FIELD(strokesWidthStr, setStrokesWidthStr, "1.0")
    POSTIL_TEXT_FIELD(strokesOpacityStr, setStrokesOpacityStr, "1.0")
    POSTIL_TEXT_FIELD(shapeLineColorStr, setShapeLineColorStr, "#FF6630")
    POSTIL_TEXT_FIELD(shapeLineWidthStr, setShapeLineWidthStr, "1.0")
    POSTIL_TEXT_FIELD(shapeLineOpacityStr, setShapeLineOpacityStr, "1.0")
    POSTIL_TEXT_FIELD(underlineColorStr, setUnderlineColorStr, "#FF6565")
    POSTIL_TEXT_FIELD(underlineOpacityStr, setUnderlineOpacityStr, "1.0")
    POSTIL_TEXT_FIELD(highlightColorStr, setHighlightColorStr, "#FFFF60")
    POSTIL_TEXT_FIELD(highlightOpacityStr, setHighlightOpacityStr, "0.5")
    POSTIL_TEXT_FIELD(wavylineColorStr, setWavylineColorStr, "#FF6565")
    POSTIL_TEXT_FIELD(wavylineOpacityStr, setWavylineOpacityStr, "1.0")
    POSTIL_TEXT_FIELD(deletelineColorStr, setDeletelineColorStr, "#FF6565")
    POSTIL_TEXT_FIELD(deletelineOpacityStr, setDeletelineOpacityStr, "1.0")
    POSTIL_TEXT_FIELD(noteColorStr, setNoteColorStr, "#98F5FF")
    POSTIL_TEXT_FIELD(noteOpacityStr, setNoteOpacityStr, "0.5")
#undef POSTIL_TEXT_FIELD

private:
    PostilTypeModel() = default;
    std::uint64_t postilType_ = PostilTypeNone;
};

}  // namespace annotations
