/*
 * Connects one main window to its home tab, header, search suggestions, account and version pages,
 * collections panel, menus and keys. installHomeCommands gives the window one HomeCommands object,
 * whose constructor fills the callbacks of the window and its views and then waits for them to
 * call. Menu items reach runAction by action name, key presses go through keyDown, and the home
 * and collections views call the object as their MainDelegate. Dialogs answer later through
 * callbacks, so those that need a document hold a guarded pointer to it or look up the selected
 * tab again.
 */
#include "shell/home_wiring.h"

#include "docview/mu_document_controller.h"
#include "docview/small_dialogs.h"
#include "service/account_tool.h"
#include "service/store/sql_tool.h"
#include "shell/account_page.h"
#include "shell/app_commands.h"
#include "shell/main_delegate.h"
#include "shell/main_window_controller.h"
#include "shell/menu_commands.h"
#include "shell/setup_controler.h"
#include "shell/version_page.h"

#include <QAction>
#include <QDateTime>
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

namespace shell {

namespace {

// Null when no tab is selected or when the tab's view is of another class, so callers must test
// the result.
docview::MuDocumentController* selectedMuDocument(MainWindowController& window) {
    DocumentTab* tab = window.selectedDocument();
    return tab ? qobject_cast<docview::MuDocumentController*>(tab->view()) : nullptr;
}

// The window's side of the home page and the collections panel.
class HomeCommands : public QObject, public MainDelegate {
public:
    // The window must already have its header and collections panel, which are used here without a
    // test; a missing menu bar is tolerated. The callbacks may capture this unguarded because the
    // object is a child of the window that holds them.
    explicit HomeCommands(MainWindowController& window)
        : QObject(&window), window_(&window), account_(new AccountPage(window.contentView())),
          version_(new VersionPage(window.contentView())),
          suggestions_(new SearchSuggestions(window.headView(), window.contentView())) {
        suggestions_->setupDocWebViewUrl = [this](const QString& a) { window_->setupDocWebViewUrl(a); };
        window.headView()->showUserButton();
        window.headView()->menublock = [this](int tag) {
            // A click on a header button ends the search's use of the list,
            // which the window would otherwise count as a page over it.
            suggestions_->hideList();
            HistoryVCmenuClick(tag);
        };
        // The casts give both pages the one element type a braced list needs; two different
        // pointer types would not compile.
        for (OverlayPage* page : {static_cast<OverlayPage*>(account_), static_cast<OverlayPage*>(version_)}) {
            page->openDocumentWithFilePath = [this](const QString& p) { window_->openDocumentWithFilePath(p); };
            page->openFindwithurl = [](const QString& p) { shell::openFindwithurl(p); };
            page->closeVorlaDiskVC = [this] { window_->closeVorlaDiskVC(); };
        }
        // hasChildWindow is asked when the page is opened, not now, so the answer fits the moment
        // of the call.
        window.openAccountPage = [this] { account_->openWithCurrentToken(window_->hasChildWindow(), false); };
        window.openVersionViewWithUrl = [this](const QString& a) { version_->openVersionViewWithUrl(a); };
        window.homeViewMade = [this](HistoryViewController* home) { adoptHome(home); };
        window.openFile = [this] { openFile(); };
        window.hideSearchList = [this] { suggestions_->hideList(); };
        // Goes through runAction so that its test for a selected document applies here too.
        window.addFileToCollectionView = [this] { runAction(QStringLiteral("addFileToCollectionView")); };
        window.keyDown = [this](int code, QKeyEvent*) { return keyDown(code); };
        window.collectionVC()->setDelegate(this);
        // The homeViewMade callback cannot have been called for home views made before it was set,
        // so the tabs already open are searched for them here.
        for (const auto& c : window.documentControllers())
            if (auto* home = qobject_cast<HistoryViewController*>(c->view.data()))
                adoptHome(home);
        connectMenus(window.menuBar());
    }

    void adoptHome(HistoryViewController* home) {
        // The delegate and the hide callback are set before the reload, so anything the reload
        // sets off already finds them in place.
        home->setDelegate(this);
        home->searchhide = [this] { suggestions_->hideList(); };
        home->reloadData();
    }

    void HistoryVCmenuClick(int tag) {
        // Tags other than 1, 2 and 3 do nothing. Besides the header buttons, showCloudDocView
        // comes through here with tag 2.
        if (tag == 1)
            openFile();
        else if (tag == 2)
            window_->cloudFileWithToolView(nullptr);  // the bundled search page in a web tab
        else if (tag == 3)
            window_->clickButtonWithType(MainWindowController::accountPageWord());
    }

    // The version and update page, unless a dialog or another page lies
    // over the window; without a token the start-up request goes first and
    // the page opens after its answer, whatever it was.
    void ChecktheUpdate() {
        // Hidden before the test below, because an open suggestion list would itself count as a
        // page over the window and stop the update page from opening.
        suggestions_->hideList();
        if (window_->hasChildWindow(version_->currentHost()))
            return;
        // The token request may answer after the window has closed and taken this object with it;
        // the guarded pointer then makes open do nothing.
        QPointer<HomeCommands> self(this);
        auto open = [self] {
            // The token is read inside the call and not captured beforehand, so a token that
            // arrived with the start-up request is the one used in the address.
            if (self && self->window_->openVersionViewWithUrl)
                self->window_->openVersionViewWithUrl(updatePageAddressForToken(service::AccountTool::tokenID()));
        };
        if (!service::AccountTool::tokenID().isEmpty()) {
            open();
            return;
        }
        service::AccountTool::start5RequestWithDoneBlock([open](bool) { open(); });
    }

    void openFile() {
        // The choice comes back through a callback, by which time the window may be gone. No path,
        // or one that isOpenableChoice refuses, opens nothing.
        QPointer<MainWindowController> w(window_);
        FileChooser::shared().chooseOpenFile(window_, openFileRequest(), [w](std::optional<QString> path) {
            if (w && path && isOpenableChoice(*path))
                w->openDocumentWithFilePath(*path);
        });
    }

    bool keyDown(int code) {
        // The decision is kept apart from its effect: the state of header, list and window is
        // copied first, keyActionFor picks an action from that copy, and the switch carries it
        // out. A new key rule therefore belongs in keyActionFor, and a new kind of action also
        // needs a case here.
        KeyState state;
        state.searching = window_->headView()->isSearching();
        state.listVisible = suggestions_->isListVisible();
        state.rowIndex = suggestions_->searchRowIndex();
        state.rowCount = int(suggestions_->searchArr().size());
        state.hasChildWindow = window_->hasChildWindow();
        const KeyAction action = keyActionFor(code, state);
        switch (action.kind) {
        case KeyAction::SelectRow: suggestions_->selectRow(action.row); break;
        case KeyAction::Miniaturize: window_->showMinimized(); break;
        case KeyAction::CloseAccountPage: account_->closePage(); break;
        case KeyAction::MoveLeft: window_->headView()->moveLeft(); break;
        case KeyAction::MoveRight: window_->headView()->moveRight(); break;
        case KeyAction::Highlight: suggestions_->highlightRow(action.row); break;
        case KeyAction::None: break;
        }
        // Whether the key is used up is decided by keyActionFor, not by the case taken, so a None
        // action can still consume a key.
        return action.consumed;
    }

    void runAction(const QString& action) {
        docview::MuDocumentController* doc = selectedMuDocument(*window_);
        // Document commands get the first try, with a null document if no suitable tab is
        // selected. A name they handle does not reach the chain below.
        if (runDocumentCommand(action, doc))
            return;
        // When a name needs a document and there is none, its test fails and the chain runs on to
        // the windowCommands lookup. That table does not hold these names, so the action quietly
        // does nothing. Adding one of them to the table would change that.
        if (action == QLatin1String("Gotothepage") && doc)
            gotoPage(doc);
        else if (action == QLatin1String("CustomZoomWidth") && doc)
            customZoom(doc, window_);
        else if (action == QLatin1String("documentProperty") && doc)
            doc->showFileInfo();
        else if (action == QLatin1String("showCollectionView"))
            window_->showCollectionView();
        else if (action == QLatin1String("deleteCollection"))
            window_->collectionVC()->deleteSelectCollectionCell();
        else if (action == QLatin1String("addFileToCollectionView") && doc)
            addToCollection(doc);
        else if (action == QLatin1String("option"))
            showSetupView();
        else if (action == QLatin1String("exportLogFile"))
            exportLogFile();
        else if (action == QLatin1String("openFile"))
            openFile();
        else if (action == QLatin1String("ChecktheUpdate"))
            ChecktheUpdate();
        else if (action == QLatin1String("quit") || action == QLatin1String("close"))
            window_->close();  // the application ends with its last window
        else if (const auto command = windowCommands().find(action); command != windowCommands().end())
            (window_->*command.value())();
    }

    // The window's own commands by action name.
    static const QHash<QString, void (MainWindowController::*)()>& windowCommands() {
        // Built on the first call and kept. runAction compares an iterator from one call with the
        // end from another, which is valid because both calls return this same hash.
        static const QHash<QString, void (MainWindowController::*)()> commands = {
            {QStringLiteral("closeFile"), &MainWindowController::closeFile},
            {QStringLiteral("MinSize"), &MainWindowController::MinSize},
            {QStringLiteral("MaxSize"), &MainWindowController::MaxSize},
            {QStringLiteral("reduction"), &MainWindowController::reduction},
            {QStringLiteral("visitWebsite"), &MainWindowController::visitWebsite},
            {QStringLiteral("feedbackTheProblem"), &MainWindowController::feedbackTheProblem},
            {QStringLiteral("handbook"), &MainWindowController::handbook},
        };
        return commands;
    }

    void exportLogFile() {
        // The callback captures nothing, so it needs no guard against the window closing while the
        // chooser is open.
        FileChooser::shared().chooseSaveFile(window_, exportLogRequest(), [](std::optional<QString> path) {
            if (path)
                copyLogFile(logFilePath(), *path);  // failures are not reported
        });
    }

    void gotoPage(docview::MuDocumentController* doc) {
        auto* dialog = new docview::GoToPageWindowController(window_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The count is taken once, when the dialog opens; the limit shown and the check of the
        // typed text both use this number.
        const int n = doc->getTotalPageCount();
        dialog->setMaxNum(n);
        dialog->setWindowTitle(QStringLiteral("前往页面"));
        // open() returns at once, so the tab may close while the dialog is still up. Both pointers
        // are guarded and tested before use.
        QPointer<docview::MuDocumentController> d(doc);
        QPointer<QDialog> self(dialog);
        // Text that gives no page index closes the dialog without turning the page.
        dialog->ensureBlock = [d, n, self](const QString& text) {
            if (const auto index = gotoPageIndex(text, n); index && d)
                d->gotoPage(*index);
            if (self)
                self->close();
        };
        dialog->closeBlock = [self] {
            if (self)
                self->close();
        };
        dialog->open();
        dialog->pageTextField()->setFocus();
    }

    void customZoom(docview::MuDocumentController* doc, QWidget* parent) {
        // Parented to whatever asked: a sheet's window modality would
        // otherwise block the dialog it opened.
        auto* dialog = new docview::ScaleCustomWindowController(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog starts from the scale the document has at this moment.
        dialog->setScale(doc->docScale());
        QPointer<docview::MuDocumentController> d(doc);
        QPointer<QDialog> self(dialog);
        // Closing first is fine: with WA_DeleteOnClose Qt deletes the dialog later from the event
        // loop, so this callback and its captures last until it returns. Text that gives no ratio
        // leaves the scale as it was.
        dialog->ensureBlock = [d, self](const QString& text) {
            if (self)
                self->close();
            if (const auto ratio = ratioForPercentText(text); ratio && d)
                d->scaleToRatio(*ratio);
        };
        dialog->closeBlock = [self] {
            if (self)
                self->close();
        };
        dialog->open();
    }

    void addToCollection(docview::MuDocumentController* doc) {
        // A document without a collection record has nothing to store, so no sheet is shown.
        if (!doc->collectionFileModel())
            return;
        QPointer<docview::MuDocumentController> d(doc);
        // The sheet's callback is handed to its constructor, before there is a sheet to point to.
        // The shared holder is captured empty and filled after construction; a QPointer captured
        // by value would stay null and the sheet would not close.
        auto self = std::make_shared<QPointer<QDialog>>();
        auto* sheet = new CollectionAddWindowController(
            doc->collectionFileModel()->currentPage + 1,
            [this, d, self](const QString& name) {
                // The document or its record may have gone while the sheet was open; then no entry
                // is added, but the panel still reloads and the sheet closes. The record and the
                // time are read at confirmation, not when the sheet opened.
                if (d && d->collectionFileModel())
                    addCollectionEntry(service::store::SQLTool::sharedSQLTool(), *d->collectionFileModel(),
                                       d->typeString(), name, QDateTime::currentSecsSinceEpoch());
                // Must follow the insert, or the panel would be reloaded without the new entry.
                window_->collectionVC()->reloadData();
                if (*self)
                    (*self)->close();
            },
            window_);
        *self = sheet;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->closeclick = [self] {
            if (*self)
                (*self)->close();
        };
        sheet->open();
    }

    // Every entry of the menu table runs its action: the window's menu
    // items by their titles. Commands that need no document and that the
    // window's menu has no item for are added where the table puts them (a
    // missing menu is made); the document commands stay to the window's
    // items, which it enables by the selected tab.
    void connectMenus(QMenuBar* bar) {
        if (!bar)
            return;
        const std::vector<MenuEntry> entries = menuEntries();
        // Compares the exact title of top-level menus, so titles in the table must match those of
        // the window letter for letter.
        auto menuNamed = [bar](const QString& title) -> QMenu* {
            for (QAction* a : bar->actions())
                if (a->menu() && a->text() == title)
                    return a->menu();
            return nullptr;
        };
        // Looks at the menu's direct items, not inside submenus.
        auto itemNamed = [](QMenu* menu, const QString& title) -> QAction* {
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->text() == title)
                    return a;
            return nullptr;
        };
        auto itemAnywhere = [bar, itemNamed](const QString& title) -> QAction* {
            for (QAction* a : bar->actions())
                if (a->menu())
                    if (QAction* item = itemNamed(a->menu(), title))
                        return item;
            return nullptr;
        };
        for (size_t i = 0; i < entries.size(); ++i) {
            const MenuEntry& e = entries[i];
            // Entries without an action have nothing to run and are not looked up or added.
            if (e.action.isEmpty())
                continue;
            // The whole bar is searched, not just the menu the table names, so an item that stands
            // in another menu is connected there and not made twice. If two menus hold the same
            // title, the first in bar order is taken.
            QAction* item = itemAnywhere(e.title);
            if (!item && e.document)
                continue;
            if (!item) {
                QMenu* menu = menuNamed(e.menu);
                if (!menu) {
                    // Before the first later menu of the table the bar has.
                    QAction* before = nullptr;
                    // If the table runs File, View, Help and the bar has File and Help, the first
                    // View entry finds Help here and the new menu goes before it. With no later
                    // menu on the bar, before stays null and insertMenu appends.
                    for (size_t j = i + 1; j < entries.size() && !before; ++j)
                        if (QMenu* later = menuNamed(entries[j].menu); later && entries[j].menu != e.menu)
                            before = later->menuAction();
                    // The title given here is what menuNamed compares, so later entries of this
                    // menu find it and do not make another.
                    menu = new QMenu(e.menu, bar);
                    bar->insertMenu(before, menu);
                }
                // Before the next entry of the same menu that is there.
                QAction* before = nullptr;
                // Stops where the run of entries for this menu ends, so the table must keep a
                // menu's entries together. With X, Y, Z in the table and just Z present, X goes
                // before Z and then Y before Z, which restores the table's order. A null before
                // appends.
                for (size_t j = i + 1; j < entries.size() && !before && entries[j].menu == e.menu; ++j)
                    if (!entries[j].action.isEmpty())
                        before = itemNamed(menu, entries[j].title);
                item = new QAction(e.title, menu);
                item->setShortcut(e.shortcut);
                menu->insertAction(before, item);
            }
            // Copied for the lambda because entries is a local that is gone once connectMenus
            // returns, while the item can be triggered much later.
            const QString action = e.action;
            connect(item, &QAction::triggered, this, [this, action] { runAction(action); });
        }
    }

    // MainDelegate.
    void openPDFFileWithHistoryFileModel(const service::store::HistoryFileModel& m) override {
        // The list is closed before a document opens over the home page.
        suggestions_->hideList();
        // The type decides which field identifies the document: fileId for "web" and "local-xdf",
        // fileRealPath for anything else.
        const QString type = QString::fromStdString(m.type);
        if (type == QLatin1String("web"))
            window_->openDocumentWithPid(QString::fromStdString(m.fileId));
        else if (type == QLatin1String("local-xdf"))
            window_->openDocumentWithModel(type, QString::fromStdString(m.fileId));
        else
            window_->openDocumentWithFilePath(QString::fromStdString(m.fileRealPath));
    }
    void openPDFFileWithCollectionFileModel(const service::store::CollectionFileModel& m) override {
        const QString type = QString::fromStdString(m.type);
        // Counts from 0, as stored; the labels in the panel add 1, but gotoPage gets the number
        // unchanged.
        const int page = int(m.currentPage);
        QPointer<MainWindowController> w(window_);
        // Handed to the open calls so that the page is turned once the tab's index is known, which
        // may be after this function has returned.
        auto turn = [w, page](int index) {
            // A negative index, or one past the open tabs, turns no page; neither does a tab that
            // holds no document.
            if (!w || index < 0 || size_t(index) >= w->documentControllers().size())
                return;
            if (DocumentTab* doc = w->documentControllers()[size_t(index)]->document.get())
                doc->gotoPage(page);
        };
        if (type == QLatin1String("web"))
            window_->openDocumentWithPid(QString::fromStdString(m.fileId), turn);
        else if (type == QLatin1String("local-xdf"))
            window_->openDocumentWithModel(type, QString::fromStdString(m.fileId), turn);
        else
            window_->openDocumentWithFilePath(QString::fromStdString(m.fileRealPath), turn);
    }
    void showVorlaDiskView() override { window_->showVorlaDiskView(); }
    void showVersionView() override { ChecktheUpdate(); }
    void showSetupView() override {
        // One settings sheet at a time: while it exists it is shown again. After it closes and is
        // deleted, the guarded pointer becomes null and the next call makes a new one.
        if (setup_) {
            setup_->open();
            return;
        }
        setup_ = new SetupControler(window_);
        setup_->setAttribute(Qt::WA_DeleteOnClose);
        setup_->setWindowModality(Qt::WindowModal);
        // The selected tab is looked up when the user confirms, not when the sheet opens.
        // applyZoomTitle may therefore receive a null document.
        setup_->ensureblock = [this](const QString&, const QString& zoom) {
            applyZoomTitle(zoom, selectedMuDocument(*window_));
            setup_->close();
        };
        // Without a selected document there is nothing to scale and no dialog opens.
        setup_->customblock = [this] {
            if (auto* doc = selectedMuDocument(*window_))
                customZoom(doc, setup_);
        };
        setup_->closeClick = [this] { setup_->close(); };
        setup_->open();
    }
    void showCloudDocView() override { HistoryVCmenuClick(2); }
    void showorHiddenCollectionView() override { window_->showorHiddenCollectionView(); }
    void showCollectionView() override { window_->showCollectionView(); }
    void hiddenCollectionView() override { window_->hiddenCollectionView(); }
    void hiddenDeleteCollectionItem() override {
        // Passes the call on to the window's own delegate, which may be null. That delegate must
        // not be this object, or the call would come straight back here without end.
        if (window_->delegate())
            window_->delegate()->hiddenDeleteCollectionItem();
    }
    void cancelSelcetCollectionFileModel() override { hiddenDeleteCollectionItem(); }

    AccountPage* account() const { return account_; }
    SearchSuggestions* suggestions() const { return suggestions_; }

private:
    // A plain pointer is enough because this object is the window's child and is deleted with it.
    MainWindowController* window_;
    AccountPage* account_;
    VersionPage* version_;
    SearchSuggestions* suggestions_;
    // Guarded, unlike the others, because the sheet deletes itself on closing while this object
    // lives on.
    QPointer<SetupControler> setup_;
};

}  // namespace

// Calling it again for the same window does nothing. A second HomeCommands would connect the menu
// items once more, and a click would then run its action twice.
void installHomeCommands(MainWindowController& window) {
    if (window.findChild<QObject*>(QStringLiteral("homeCommands"), Qt::FindDirectChildrenOnly))
        return;
    auto* commands = new HomeCommands(window);
    // The name is the mark the test above looks for, so the two texts must stay the same.
    commands->setObjectName(QStringLiteral("homeCommands"));
}

}  // namespace shell
