#pragma once
// The main window: the tabs and what each shows, the opening of documents
// and pages into tabs, the header and the collections panel, full screen and
// the saved geometry. Tab i of the strip always shows controller i of
// documentControllers(). Main thread only.

#include "service/web/doc_web_view_controller.h"
#include "shell/document_tab.h"
#include "shell/klv_tab_view.h"
#include "shell/shell_pages.h"
#include "shell/window_geometry.h"

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;


namespace shell {

// What the window tells the application (menu switching); every operation
// defaults to doing nothing.
class MainWindowDelegate {
public:
    virtual ~MainWindowDelegate() = default;
    virtual void showPDFView() {}
    virtual void showWEBView() {}
    virtual void showHomeView() {}
    virtual void enterFullScreen() {}
    virtual void exitFullScreen() {}
    virtual void showAddCollectionItem() {}
    virtual void hiddenAddCollectionItem() {}
    virtual void showDeleteCollectionItem() {}
    virtual void hiddenDeleteCollectionItem() {}
    virtual void showEditMenu() {}
    virtual void hiddenEditMenu() {}
};

// One tab's controller.
struct TabController {
    enum class Role { Home, Web, Disk, Document };
    Role role = Role::Home;
    QPointer<QWidget> view;                // the tab's content
    std::unique_ptr<DocumentTab> document;  // Role::Document
    bool isDocument() const { return role == Role::Document && document; }
};

// The Qt key of a key press as the key handler's code: Return 36, Escape 53,
// Left 123, Right 124, Down 125, Up 126; -1 for any other key.
int keyCodeOf(int qtKey);

// The folder of the client's bundled pages ("VorlaDisk.bundle"): the
// installed one beside the program, else the one of the source tree.
QString bundlePath();

// The update page's address: the client API with the token and the two
// versions, each percent-encoded.
QString updatePageAddress(const QString& clientApi, const QString& token, const QString& current,
                          const QString& latest);
// The update page's address for a token: the client API of the settings,
// this program's version and the latest one the service told ("newversion").
QString updatePageAddressForToken(const QString& token);

// The document code of the handbook: the setting "handbookCode".
QString handbookCode();

class MainWindowController : public QMainWindow, public KLVTabViewDelegate, public docview::MuToolViewDegate {
    Q_OBJECT
public:
    using DoneBlock = std::function<void(int index)>;
    // Runs a task later on the main thread (tests run it when they like).
    using Scheduler = std::function<void(int milliseconds, std::function<void()> task)>;

    explicit MainWindowController(QWidget* parent = nullptr);
    ~MainWindowController() override;

    MainWindowDelegate* delegate() const { return delegate_; }
    void setDelegate(MainWindowDelegate* delegate) { delegate_ = delegate; }

    // The start-up: the home tab, the saved frame, the first-launch zoom,
    // the key and gesture monitor, MuPDF. Once; showing the window runs it
    // when nobody did before.
    void windowDidLoad();
    void showWindow();

    // ---- opening (every way in ends here)
    void openDocumentWithFilePath(const QString& path, DoneBlock done = nullptr);
    void openDocumentWithPid(const QString& code, DoneBlock done = nullptr);
    // A history or collection record of kind "local-xdf" (or another kind
    // whose folder is named by `fileId`).
    void openDocumentWithModel(const QString& type, const QString& fileId, DoneBlock done = nullptr);
    void loadXDFFileWithFilePath(const QString& path, const std::function<void(const QString& name)>& callback);
    void setupDocWebViewUrl(const QString& address);
    void addNewTabWithPid(const QString& code) { openDocumentWithPid(code); }
    // A web tab of the address with that title, its links routed by
    // setupDocWebViewUrl; `firstPage` as the web view takes it.
    service::web::DOCWebViewController* openWebTab(const QString& address, const QString& title, bool firstPage);
    void clickButtonWithType(const QString& word);

    // ---- panels and tabs
    void showCollectionView();
    void hiddenCollectionView();
    void showorHiddenCollectionView();
    void showHistoryView();
    void showVorlaDiskView();
    void openVorlaDiskVC();
    void closeVorlaDiskVC();
    // Full-screen reading, asked for by a document's tool bar.
    void adaptFullScreenToolView();
    // Pinch: above 0.01 one zoom step in, below -0.01 one out, on documents.
    void magnify(double magnification);

    // ---- application menu commands
    // Closes the selected tab; never the home tab.
    void closeFile();
    // Minimises; in full screen, leaves it first and minimises a second
    // later.
    void MinSize();
    // Enters full screen; in full screen nothing.
    void MaxSize();
    // Maximised and back; nothing in full screen.
    void reduction();
    // The second site's home and help pages in web tabs.
    void visitWebsite();
    void feedbackTheProblem();
    // The handbook as an online document.
    void handbook();
    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

    // ---- a document tab's tool bar and annotation messages
    void openFileWithPath(const QString& path, docview::MuToolView* toolView) override;
    void cloudFileWithToolView(docview::MuToolView* toolView) override;
    // The tool bar's collect button: the add-to-collection sheet.
    void collectPDFFileWithToolView(docview::MuToolView* toolView) override;
    void adaptFullScreenToolView(docview::MuToolView*) override { adaptFullScreenToolView(); }
    void showEditMenu() override;
    void hiddenEditMenu() override;
    void entryWritingModel() override;
    void entryRectangularModel() override;
    void entryCircleModel() override;
    void entryStraightLineModel() override;
    void entryArrowLineModel() override;
    void exitWritingModel() override { exitNoteModel(); }
    void exitRectangularModel() override { exitNoteModel(); }
    void exitCircleModel() override { exitNoteModel(); }
    void exitStraightLineModel() override { exitNoteModel(); }
    void exitArrowLineModel() override { exitNoteModel(); }
    void exitNoteModel() override;

    // ---- geometry
    void saveScreenInfo();
    QRectF getScreenFrame() const;
    void setupScreenFrame();
    WindowState geometryState() const;
    QRectF documentAreaRect() const { return documentArea(geometryState()); }

    // ---- state
    KLVTabView* tabView() const { return tabView_; }
    // What the tab container and the header are laid over (the menu bar
    // sits above it).
    QWidget* contentView() const { return contentView_; }
    HeadView* headView() const { return headView_; }
    CollectionViewController* collectionVC();
    const std::vector<std::unique_ptr<TabController>>& documentControllers() const { return controllers_; }
    TabController* selectedController() const;
    DocumentTab* selectedDocument() const;
    bool isFullScreen() const { return isFullScreen_; }
    bool isReCoverScreen() const { return isReCoverScreen_; }
    QWidget* diskVC() const { return diskVC_; }
    service::web::DOCWebViewController* webVC() const { return webVC_; }
    // A dialog or an overlay page stands over the window; `besides` (a
    // page of the caller's own) does not count.
    bool hasChildWindow(const QWidget* besides = nullptr) const;

    // ---- hooks the later shell work and the other tabs fill in
    // The account page (its word, the header's user button).
    std::function<void()> openAccountPage;
    // The update page with its address.
    std::function<void(const QString& address)> openVersionViewWithUrl;
    // The open panel (the strip's add button).
    std::function<void()> openFile;
    // Hides the header's suggestion list (a click into a service page).
    std::function<void()> hideSearchList;
    // The add-to-collection sheet for the selected document (the tool bar's
    // collect button, the page menu's item).
    std::function<void()> addFileToCollectionView;
    // A home page was made for a tab (at start-up or later).
    std::function<void(HistoryViewController* home)> homeViewMade;
    // The menu and key commands: the key handler's code (keyCodeOf) and the
    // event; true when it consumed the press.
    std::function<bool(int keyCode, QKeyEvent* event)> keyDown;
    // Makes the cloud-disk tab's controller (its owner is the window).
    std::function<QWidget*(MainWindowController* window)> makeDiskController;
    // The word with which pages ask for the account page.
    static QString accountPageWord();

    // KLVTabViewDelegate.
    void tabViewDidSelect(KLVTabView* view, KLVTabBarItem* item) override;
    void tabViewDidRemoved(KLVTabView* view, KLVTabBarItem* item) override;
    void tabViewWillAddNewTab(KLVTabView* view) override;

    // The last pinch and Ctrl+wheel handling, reached by the monitor.
    bool handleWheel(int angleDelta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUI();
    void setupDefaultTab();
    void setupFirstLaunched();
    void installMonitor();
    void windowDidResize();
    void windowWillEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();

    enum class DocumentKind { Local, Web, LocalXdf };
    void newDocumentTab(DocumentKind kind, const QString& name, const QString& argument, DoneBlock done);
    std::unique_ptr<TabController> newHomeController();
    void addTab(std::unique_ptr<TabController> controller, KLVTabBarItem* item);
    int indexOfDocumentByCode(const QString& code) const;
    void layoutContent();
    void layoutHeader();
    void showHeader(bool shown);
    void updateDeleteCollectionItem();
    void collectionPaneChanged(bool open);

    MainWindowDelegate* delegate_ = nullptr;
    QWidget* contentView_;
    KLVTabView* tabView_;
    HeadView* headView_;
    QPointer<CollectionViewController> collectionVC_;
    std::vector<std::unique_ptr<TabController>> controllers_;
    QPointer<service::web::DOCWebViewController> webVC_;
    QPointer<QWidget> diskVC_;
    bool loaded_ = false;
    bool isFullScreen_ = false;
    bool isReCoverScreen_ = false;
    bool geometryReady_ = false;
    int wheelRest_ = 0;
    QObject* monitor_ = nullptr;
    Scheduler scheduler_;
};

}  // namespace shell
