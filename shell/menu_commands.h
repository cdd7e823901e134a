#pragma once
// The commands of the menus and keys: which document operation each action
// runs, the zoom ratios and titles, the go-to-page answer, the window's key
// handling and the address field's key filter. Plain tables and functions,
// so the menu bar, the preferences sheet and the key monitor share them.

#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace docview {
class MuDocumentController;
}

namespace shell {

// ---- document commands

struct DocumentCommand {
    const char* action;  // "FitView", "scaleTo8o33", ...
    QString title;       // the menu text
    QKeySequence shortcut;
    std::function<void(docview::MuDocumentController&)> run;
};
// Every document action of the menus, in menu order.
const std::vector<DocumentCommand>& documentCommands();
const DocumentCommand* documentCommand(const QString& action);
// Runs the action on `doc`; false (and nothing happens) without a document
// or for an unknown action.
bool runDocumentCommand(const QString& action, docview::MuDocumentController* doc);

// The ratio of a fixed-percentage action ("scaleTo8o33" -> 0.0833f widened).
std::optional<double> ratioForScaleAction(const QString& action);
// The ratio of an exact percentage text ("8.33%", ..., "6400%").
std::optional<double> ratioForPercentText(const QString& text);

// What a default-zoom title of the preferences runs.
struct ZoomTitleCommand {
    enum Kind { None, FitView, Actualsize, Fitwidth, FitContent, Ratio } kind = None;
    double ratio = 0;
    bool operator==(const ZoomTitleCommand&) const = default;
};
ZoomTitleCommand commandForZoomTitle(const QString& title);
// Applies it to `doc` when there is one.
void applyZoomTitle(const QString& title, docview::MuDocumentController* doc);

// The page index the go-to-page dialog asks for: the text's leading integer
// p, when 1 <= p <= pageCount, as p - 1.
std::optional<int> gotoPageIndex(const QString& text, int pageCount);

// ---- keys of the whole window

// The key handler's codes.
enum KeyCode { kKeyReturn = 36, kKeyEscape = 53, kKeyLeft = 123, kKeyRight = 124, kKeyDown = 125, kKeyUp = 126 };

struct KeyState {
    bool searching = false;     // the header's isSearching
    bool listVisible = false;   // the suggestion list is shown
    int rowIndex = 0;           // searchRowIndex
    int rowCount = 0;           // rows of searchArr
    bool hasChildWindow = false;
};
struct KeyAction {
    enum Kind { None, SelectRow, Miniaturize, CloseAccountPage, MoveLeft, MoveRight, Highlight } kind = None;
    int row = 0;           // SelectRow, Highlight: the row
    bool consumed = false; // the press stops here
    bool operator==(const KeyAction&) const = default;
};
KeyAction keyActionFor(int keyCode, const KeyState& state);

// Whether the address field drops a key press: Tab, Escape, forward delete,
// arrows, Home/End, word and line moves. Typing, Backspace, Return, input
// method and clipboard keys pass.
bool searchFieldDropsKey(const QKeyEvent& event);

// ---- the application menu

struct MenuEntry {
    QString menu;      // the menu's title
    QString action;    // the action name; empty: a separator
    QString title;
    QKeySequence shortcut;
    bool document = false;  // a document command (enabled on document tabs)
};
// The menu bar, menu by menu in order.
std::vector<MenuEntry> menuEntries();

}  // namespace shell
