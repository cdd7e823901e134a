#pragma once
// A note badge on a page together with the note's record: what the page
// overlay keeps for each note so that a click on the badge finds its note.

#include "engine/pages/section_model.h"
#include "engine/pages/stroke_button.h"

#include <QPointer>

namespace pages {

class NoteButtonModel {
public:
    const SectionModel& sectionModel() const { return sectionModel_; }
    void setSectionModel(SectionModel model) { sectionModel_ = std::move(model); }
    // Null once the badge is gone.
    StrokeButton* strokeButton() const { return strokeButton_; }
    void setStrokeButton(StrokeButton* button) { strokeButton_ = button; }

private:
    SectionModel sectionModel_;
    QPointer<StrokeButton> strokeButton_;
};

}  // namespace pages
