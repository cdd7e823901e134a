#pragma once
// Joins the home tab's parts to the main window: the header's search and
// suggestion list, the recent grid's and the collections panel's requests,
// the account page, the open panel, the window's keys and the document
// commands of the menu bar.

namespace shell {

class MainWindowController;

// Once per window, after it is made (its menu bar built).
void installHomeCommands(MainWindowController& window);

}  // namespace shell
