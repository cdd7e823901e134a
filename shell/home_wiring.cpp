#include "shell/home_wiring.h"

#include "docview/mu_document_controller.h"
#include "docview/small_dialogs.h"
#include "service/store/sql_tool.h"
#include "shell/account_page.h"
#include "shell/app_commands.h"
#include "shell/main_delegate.h"
#include "shell/main_window_controller.h"
#include "shell/menu_commands.h"
#include "shell/setup_controler.h"

#include <QAction>
#include <QDateTime>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

namespace shell {

namespace {

docview::MuDocumentController* selectedMuDocument(MainWindowController& window) {
    DocumentTab* tab = window.selectedDocument();
    return tab ? qobject_cast<docview::MuDocumentController*>(tab->view()) : nullptr;
}

// The window's side of the home page and the collections panel.
class HomeCommands : public QObject, public MainDelegate {
public:
    explicit HomeCommands(MainWindowController& window)
        : QObject(&window), window_(&window), account_(new AccountPage(window.contentView())),
          suggestions_(new SearchSuggestions(window.headView(), window.contentView())) {
        suggestions_->setupDocWebViewUrl = [this](const QString& a) { window_->setupDocWebViewUrl(a); };
        window.headView()->showUserButton();
        window.headView()->menublock = [this](int tag) {
            // A click on a header button ends the search's use of the list,
            // which the window would otherwise count as a page over it.
            suggestions_->hideList();
            HistoryVCmenuClick(tag);
        };
        account_->openDocumentWithFilePath = [this](const QString& p) { window_->openDocumentWithFilePath(p); };
        account_->openFindwithurl = [](const QString& p) { shell::openFindwithurl(p); };
        account_->closeVorlaDiskVC = [this] { window_->closeVorlaDiskVC(); };
        window.openAccountPage = [this] { account_->openWithCurrentToken(window_->hasChildWindow(), false); };
        window.openFile = [this] { openFile(); };
        window.keyDown = [this](int code, QKeyEvent*) { return keyDown(code); };
        window.collectionVC()->setDelegate(this);
        for (const auto& c : window.documentControllers())
            if (auto* home = qobject_cast<HistoryViewController*>(c->view.data()))
                adoptHome(home);
        connectMenus(window.menuBar());
    }

    void adoptHome(HistoryViewController* home) {
        home->setDelegate(this);
        home->searchhide = [this] { suggestions_->hideList(); };
        home->reloadData();
    }

    void HistoryVCmenuClick(int tag) {
        if (tag == 1)
            openFile();
        else if (tag == 2)
            window_->cloudFileWithToolView(nullptr);  // the bundled search page in a web tab
        else if (tag == 3)
            window_->clickButtonWithType(MainWindowController::accountPageWord());
    }

    void openFile() {
        QPointer<MainWindowController> w(window_);
        FileChooser::shared().chooseOpenFile(window_, openFileRequest(), [w](std::optional<QString> path) {
            if (w && path && isOpenableChoice(*path))
                w->openDocumentWithFilePath(*path);
        });
    }

    bool keyDown(int code) {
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
        return action.consumed;
    }

    void runAction(const QString& action) {
        docview::MuDocumentController* doc = selectedMuDocument(*window_);
        if (runDocumentCommand(action, doc))
            return;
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
    }

    void exportLogFile() {
        FileChooser::shared().chooseSaveFile(window_, exportLogRequest(), [](std::optional<QString> path) {
            if (path)
                copyLogFile(logFilePath(), *path);  // failures are not reported
        });
    }

    void gotoPage(docview::MuDocumentController* doc) {
        auto* dialog = new docview::GoToPageWindowController(window_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const int n = doc->getTotalPageCount();
        dialog->setMaxNum(n);
        dialog->setWindowTitle(QStringLiteral("前往页面"));
        QPointer<docview::MuDocumentController> d(doc);
        QPointer<QDialog> self(dialog);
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
        dialog->setScale(doc->docScale());
        QPointer<docview::MuDocumentController> d(doc);
        QPointer<QDialog> self(dialog);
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
        if (!doc->collectionFileModel())
            return;
        QPointer<docview::MuDocumentController> d(doc);
        auto self = std::make_shared<QPointer<QDialog>>();
        auto* sheet = new CollectionAddWindowController(
            doc->collectionFileModel()->currentPage + 1,
            [this, d, self](const QString& name) {
                if (d && d->collectionFileModel())
                    addCollectionEntry(service::store::SQLTool::sharedSQLTool(), *d->collectionFileModel(),
                                       d->typeString(), name, QDateTime::currentSecsSinceEpoch());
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

    void connectMenus(QMenuBar* bar) {
        if (!bar)
            return;
        // The commands the window's menu has no item for yet.
        QMenu* tools = bar->addMenu(QStringLiteral("工具"));
        for (const char* action : {"option", "exportLogFile"}) {
            for (const MenuEntry& e : menuEntries()) {
                if (e.action == QLatin1String(action)) {
                    QAction* item = tools->addAction(e.title);
                    item->setShortcut(e.shortcut);
                    const QString name = e.action;
                    connect(item, &QAction::triggered, this, [this, name] { runAction(name); });
                }
            }
        }
        QHash<QString, QString> actionByTitle;
        for (const MenuEntry& e : menuEntries())
            if (!e.action.isEmpty())
                actionByTitle.insert(e.title, e.action);
        for (QAction* menu : bar->actions()) {
            if (!menu->menu())
                continue;
            if (menu->menu() == tools)
                continue;
            for (QAction* item : menu->menu()->actions()) {
                const QString action = actionByTitle.value(item->text());
                if (!action.isEmpty() && action != QLatin1String("closeFile"))
                    connect(item, &QAction::triggered, this, [this, action] { runAction(action); });
            }
        }
    }

    // MainDelegate.
    void openPDFFileWithHistoryFileModel(const service::store::HistoryFileModel& m) override {
        suggestions_->hideList();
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
        const int page = int(m.currentPage);
        QPointer<MainWindowController> w(window_);
        auto turn = [w, page](int index) {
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
    void showVersionView() override { window_->clickButtonWithType(QStringLiteral("upd")); }
    void showSetupView() override {
        if (setup_) {
            setup_->open();
            return;
        }
        setup_ = new SetupControler(window_);
        setup_->setAttribute(Qt::WA_DeleteOnClose);
        setup_->setWindowModality(Qt::WindowModal);
        setup_->ensureblock = [this](const QString&, const QString& zoom) {
            applyZoomTitle(zoom, selectedMuDocument(*window_));
            setup_->close();
        };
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
        if (window_->delegate())
            window_->delegate()->hiddenDeleteCollectionItem();
    }
    void cancelSelcetCollectionFileModel() override { hiddenDeleteCollectionItem(); }

    AccountPage* account() const { return account_; }
    SearchSuggestions* suggestions() const { return suggestions_; }

private:
    MainWindowController* window_;
    AccountPage* account_;
    SearchSuggestions* suggestions_;
    QPointer<SetupControler> setup_;
};

}  // namespace

void installHomeCommands(MainWindowController& window) {
    if (window.findChild<QObject*>(QStringLiteral("homeCommands"), Qt::FindDirectChildrenOnly))
        return;
    auto* commands = new HomeCommands(window);
    commands->setObjectName(QStringLiteral("homeCommands"));
}

}  // namespace shell
