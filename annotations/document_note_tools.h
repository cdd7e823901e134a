#pragma once
// Joins the annotation tools to every document view: once installed, each
// MuDocumentController makes its tool strip and palettes when it builds its
// view, sends the tool bar's note button to them, and hands the shape
// palette's choices to its delegate (the main window). The application
// installs it once at start-up, before the first document opens.

namespace docview {
class MuDocumentController;
}

namespace annotations {

class NoteToolController;

void installDocumentNoteTools();

// The tools of a document view; null before its view is built or when
// nothing was installed.
NoteToolController* noteToolController(docview::MuDocumentController& controller);

}  // namespace annotations
