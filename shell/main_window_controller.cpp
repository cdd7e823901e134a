/*
 * Runs the main window: opens files, online documents and web pages as tabs and keeps one
 * controller for each tab. The vector of controllers runs parallel to the tab strip, so a tab's
 * index in the strip is its index there, and additions and removals must keep the two in step.
 * Selecting a tab drives the header, the position of the page stack and the delegate's menu items.
 * Start-up happens once, on first showing, and saves no geometry until the stored frame has been
 * applied. An application-wide event filter feeds key presses and zoom gestures back into the
 * window.
 */
#include "shell/main_window_controller.h"

#include "annotations/model/postil_type_model.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/screen_scale.h"
#include "engine/xdf/xdf_ref.h"
#include "platform/alerter.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "service/doc_base64.h"
#include "service/doc_description.h"
#include "service/service_addresses.h"
#include "service/web/doc_web_view_controller.h"
#include "shell/app_commands.h"
#include "shell/open_request.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

namespace shell {
namespace {

// Offsets from the top of the content view. The header starts at 30; a document hides the header,
// so its stack starts at that same 30, while other tabs start at 70, below the header.
constexpr int kHeaderTop = 30;
constexpr int kStackTopWithHeader = 70;
constexpr int kStackTopDocument = 30;
constexpr const char* kLoadingTitle = "加载中，请稍后";
// The handbook's document on the service, unless the setting names another.
constexpr const char* kDefaultHandbookCode = "1";
constexpr int kMinimiseAfterFullScreenMs = 1000;

void alert(QWidget* window, const char* text) {
    platform::Alerter::showAlert(window, QString::fromUtf8(text));
}

// Watches the whole application for the window: key presses go to the key
// handler once each (the filter sees a press again at every parent it is
// passed on to), pinches and Ctrl+wheel zoom the selected document.
class WindowMonitor : public QObject {
public:
    // The window is the parent and so deletes the monitor; the stored pointer does not own it.
    explicit WindowMonitor(MainWindowController* window) : QObject(window), window_(window) {}

protected:
    // Returning true swallows the event for the whole application, so each case does so only when
    // the window or its key handler took the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The event's address alone does not identify a press, because a later event can be
            // built at the same address; the time, key and scan code tell such a pair apart.
            const Press press{key, key->timestamp(), key->key(), key->nativeScanCode()};
            if (press == last_)
                return false;  // the same press on its way up
            // Remembered even when no handler is installed or the handler declines, so the same
            // press is not offered again at a parent widget.
            last_ = press;
            if (!window_->keyDown)
                return false;
            // The handler's answer decides whether the press goes on to the focused widget. Keys
            // outside the table arrive as -1, so the event itself is passed along too.
            return window_->keyDown(keyCodeOf(key->key()), key);
        }
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() != Qt::ZoomNativeGesture || !inWindow(watched))
                return false;
            // The value is the change since the previous gesture event, not the total of the
            // pinch. The gesture is consumed even when the selected tab is no document.
            window_->magnify(gesture->value());
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!(wheel->modifiers() & Qt::ControlModifier) || !inWindow(watched))
                return false;
            // False when no document is selected, so Ctrl+wheel over a web or home page still
            // reaches that page.
            return window_->handleWheel(wheel->angleDelta().y());
        }
        default:
            return false;
        }
    }

private:
    // Events are also delivered to the native QWindow before any widget; that object fails the
    // cast, so only the delivery to a widget counts.
    bool inWindow(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == window_;
    }
    struct Press {
        const void* event = nullptr;
        quint64 time = 0;
        int key = 0;
        quint32 scan = 0;
        bool operator==(const Press&) const = default;
    };
    MainWindowController* window_;
    Press last_;
};

// Joins a document code or an unpacked archive's folder name to the cache path. It does no
// checking of its own; openDocumentWithModel checks its code before calling.
QString cacheFolder(const QString& name) {
    return QString::fromStdString(platform::cachePath(name.toStdString()));
}

}  // namespace

// Both Enter keys give 36, so a handler cannot tell them apart by code, and everything not listed
// gives -1.
int keyCodeOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 36;
    case Qt::Key_Escape: return 53;
    case Qt::Key_Left: return 123;
    case Qt::Key_Right: return 124;
    case Qt::Key_Down: return 125;
    case Qt::Key_Up: return 126;
    default: return -1;
    }
}

// Looks next to the program first, so an installed tree can be moved as a whole: a program in
// /usr/bin finds /usr/share/nuvex-reader/VorlaDisk.bundle. If that is no folder, the path fixed at
// build time is used. Callers append their own leading slash.
QString bundlePath() {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/nuvex-reader/VorlaDisk.bundle");
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(READER_BUNDLE_DIR);
}

QString updatePageAddress(const QString& clientApi, const QString& token, const QString& current,
                          const QString& latest) {
    // Percent-encoding leaves only ASCII bytes, so reading them as Latin-1 loses nothing.
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // All values go into a single arg call on purpose. A token "a+b" is encoded as "a%2Bb", and a
    // chain of arg calls would take its "%2" for a placeholder; one call replaces the markers in a
    // single pass.
    return QStringLiteral("%1?act=updateshow&token=%2&current=%3&new=%4")
        .arg(clientApi, enc(token), enc(current), enc(latest));
}

// The latest version is stored as Base64 text. If it is absent or cannot be decoded, the address
// is still built, with an empty value after "new=".
QString updatePageAddressForToken(const QString& token) {
    const QString latest = service::DocBase64::textFromBase64String(QString::fromStdString(
                               platform::UserDefaults::standard().string(service::AccountTool::kNewVersionKey)))
                               .value_or(QString());
    return updatePageAddress(service::ServiceAddresses::clientApi(), token, QCoreApplication::applicationVersion(),
                             latest);
}

QString handbookCode() {
    const std::string code = platform::UserDefaults::standard().string("handbookCode");
    return code.empty() ? QString::fromLatin1(kDefaultHandbookCode) : QString::fromStdString(code);
}

// clickButtonWithType compares this word before its fixed ones, so a setting that repeats one of
// those takes it over.
QString MainWindowController::accountPageWord() {
    const std::string word = platform::UserDefaults::standard().string("accountPageWord");
    return word.empty() ? QStringLiteral("usr") : QString::fromStdString(word);
}

namespace {

// The window's content: tells the window when its size changes.
class ContentView : public QWidget {
public:
    // Called after the base class has handled the resize; may be empty, as it is while the window
    // is being built.
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

}  // namespace

// Builds the widgets only. Tabs, stored geometry and the event filter wait for windowDidLoad,
// which leaves the owner time to install its callbacks.
MainWindowController::MainWindowController(QWidget* parent) : QMainWindow(parent) {
    // The window is the timer's context object, so a task still waiting when the window is
    // destroyed never runs.
    scheduler_ = [this](int ms, std::function<void()> task) { QTimer::singleShot(ms, this, std::move(task)); };
    setWindowTitle(QStringLiteral("Nuvex"));
    setMinimumSize(640, 400);
    auto* content = new ContentView;
    contentView_ = content;
    setCentralWidget(content);
    tabView_ = new KLVTabView(content);
    headView_ = new HeadView(content);
    // Set after both child views exist, because layoutContent uses them without a check.
    content->resized = [this] { layoutContent(); };
}

// The tab view fills the whole content and the header lies over it; setStackTop is what keeps
// pages from sliding under the header.
void MainWindowController::layoutContent() {
    tabView_->setGeometry(contentView_->rect());
    layoutHeader();
}

MainWindowController::~MainWindowController() {
    // Done first, so that events raised while the views are deleted below do not come back into a
    // window that is being torn down.
    if (monitor_)
        qApp->removeEventFilter(monitor_);
    // Views of the tabs go before the container that shows them.
    for (auto& c : controllers_) {
        // A document's view belongs to its DocumentTab and goes when the controllers are cleared;
        // deleting it here as well would delete it twice.
        if (c->view && c->role != TabController::Role::Document)
            delete c->view.data();
    }
    controllers_.clear();
}

// ---------------------------------------------------------------- start-up

void MainWindowController::windowDidLoad() {
    // Reached from both showWindow and showEvent. The flag is set before any work, so a show event
    // raised during start-up finds it set and returns.
    if (loaded_)
        return;
    loaded_ = true;
    // The window moves by dragging the strip's empty background.
    tabView_->tabBarView()->backgroundPressed = [this] {
        // The native window exists only once the widget has been created on screen, hence the
        // check. The window system carries out the drag itself.
        if (QWindow* w = windowHandle())
            w->startSystemMove();
    };
    // The order matters: setupUI installs the tab delegate, so that selecting the home tab in
    // setupDefaultTab already reaches tabViewDidSelect.
    setupUI();
    setupDefaultTab();
    setupScreenFrame();
    // Until here windowDidResize does nothing. Otherwise the resizes of start-up would overwrite
    // the stored frame before setupScreenFrame has read it.
    geometryReady_ = true;
    saveScreenInfo();
    setupFirstLaunched();
    installMonitor();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the scale falls back to 1.0.
    pages::setScreenScale(float(screen ? screen->devicePixelRatio() : 1.0));
    pages::startMuPDF();
}

void MainWindowController::showWindow() {
    // Loading comes before show, so the window first appears with its tabs and restored frame; the
    // show event that follows finds the work done.
    windowDidLoad();
    show();
    raise();
    activateWindow();
}

void MainWindowController::showEvent(QShowEvent* event) {
    // Covers a window shown by a plain show() instead of showWindow.
    windowDidLoad();
    QMainWindow::showEvent(event);
}

void MainWindowController::setupUI() {
    tabView_->setDelegate(this);
    auto* pane = tabView_->leftCollectView();
    pane->layout()->addWidget(collectionVC());
    // Header and tab view are siblings and the tab view covers the full area, so the header has to
    // be raised to be seen.
    headView_->raise();
    layoutContent();
}

// This must be the first tab added: tabViewDidSelect and tabViewDidRemoved both treat index 0 as
// the home tab.
void MainWindowController::setupDefaultTab() {
    auto* item = new KLVTabBarItem;
    item->setTitleText(QString::fromUtf8(kHomeTitle));
    item->setItemType(QStringLiteral("WEB-HOME"));
    addTab(newHomeController(), item);
}

std::unique_ptr<TabController> MainWindowController::newHomeController() {
    auto controller = std::make_unique<TabController>();
    controller->role = TabController::Role::Home;
    auto* home = new HistoryViewController;
    controller->view = home;
    // Whoever answers the home page's requests takes every home page, not
    // only those there when it was installed.
    if (homeViewMade)
        homeViewMade(home);
    return controller;
}

// Runs after the stored frame is set, which leaves that frame as the size to return to from
// maximised. The setting is only read here, so the window maximises on each start at which it is
// true.
void MainWindowController::setupFirstLaunched() {
    if (platform::UserDefaults::standard().boolValue("firstLaunch") && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindowController::installMonitor() {
    monitor_ = new WindowMonitor(this);
    qApp->installEventFilter(monitor_);
}

// Made on first use, which is normally setupUI; adding it to the pane's layout gives it to the
// pane, and later calls return the same object.
CollectionViewController* MainWindowController::collectionVC() {
    if (!collectionVC_)
        collectionVC_ = new CollectionViewController;
    return collectionVC_;
}

// ---------------------------------------------------------------- tabs

TabController* MainWindowController::selectedController() const {
    // Gives null when nothing is selected or the strip's index lies beyond the controllers, so
    // callers need only one check.
    const int i = tabView_->selectedIndex();
    if (i < 0 || size_t(i) >= controllers_.size())
        return nullptr;
    return controllers_[size_t(i)].get();
}

// Null for home, web and disk tabs. Zoom, resizing and the panels use this to tell whether there
// is a page area to adjust.
DocumentTab* MainWindowController::selectedDocument() const {
    TabController* c = selectedController();
    return c && c->isDocument() ? c->document.get() : nullptr;
}

// The controller must be in the vector before its item enters the strip, because selecting the
// item calls tabViewDidSelect at once. With two tabs open, the new controller sits at 2 and the
// selection arrives with index 2. The item's view is read first, since the controller is moved
// away.
void MainWindowController::addTab(std::unique_ptr<TabController> controller, KLVTabBarItem* item) {
    item->setItemView(controller->view);
    controllers_.push_back(std::move(controller));
    item->setTabView(tabView_);
    tabView_->addTabViewItem(item);
    tabView_->selectTabViewItem(item);
}

void MainWindowController::layoutHeader() {
    headView_->setGeometry(0, kHeaderTop, contentView_->width(), int(kHeaderHeight));
}

void MainWindowController::showHeader(bool shown) {
    // The search text is dropped on hiding, so the header comes back with an empty field.
    if (!shown)
        headView_->searchField()->clear();
    headView_->setVisible(shown);
}

void MainWindowController::updateDeleteCollectionItem() {
    if (!delegate_)
        return;
    CollectionViewController* c = collectionVC();
    // An index of -1 means no row is selected. The second test covers an index that is still set
    // although the list is empty.
    if (c->selectCellIndex() != -1 && c->hasEntries())
        delegate_->showDeleteCollectionItem();
    else
        delegate_->hiddenDeleteCollectionItem();
}

// Brings everything outside the tab into line with its kind. An index without a controller is
// ignored, which protects against calls made while strip and vector are being changed.
void MainWindowController::tabViewDidSelect(KLVTabView*, KLVTabBarItem* item) {
    const int i = tabView_->indexOfTabViewItem(item);
    if (i < 0 || size_t(i) >= controllers_.size())
        return;
    TabController* c = controllers_[size_t(i)].get();
    if (!c->isDocument()) {
        if (c->role == TabController::Role::Home) {
            // The home page is reloaded at each selection, as its data may have changed while
            // another tab was in front.
            if (auto* home = qobject_cast<HistoryViewController*>(c->view.data())) {
                home->reloadData();
                home->resetFrame();
            }
        }
        showHeader(true);
        tabView_->setStackTop(kStackTopWithHeader);
        if (delegate_) {
            if (i == 0)
                delegate_->showHomeView();
            else
                delegate_->showWEBView();
            delegate_->hiddenAddCollectionItem();
            delegate_->hiddenDeleteCollectionItem();
        }
        return;
    }
    showHeader(false);
    tabView_->setStackTop(kStackTopDocument);
    // The header is hidden and the stack moved up before this, so the document is fitted to the
    // area it will really have.
    c->document->resetupFrame(documentAreaRect());
    c->document->exitNoteModel();
    if (delegate_) {
        delegate_->showPDFView();
        delegate_->showAddCollectionItem();
    }
    updateDeleteCollectionItem();
}

// Despite its name this carries out the removal: closeFile and closeVorlaDiskVC call it to close a
// tab, and the strip item is taken out here.
void MainWindowController::tabViewDidRemoved(KLVTabView*, KLVTabBarItem* item) {
    const int i = tabView_->indexOfTabViewItem(item);
    if (i < 0 || size_t(i) >= controllers_.size())
        return;
    // The home tab stays for the whole run.
    if (i == 0 && controllers_[0]->role == TabController::Role::Home)
        return;
    tabView_->removeTabViewItem(item);
    // Both selections above ran while the closing controller was still at i.
    std::unique_ptr<TabController> closing = std::move(controllers_[size_t(i)]);
    // Strip and vector are in step again from here on. The closing controller lives in the local
    // pointer until the function ends.
    controllers_.erase(controllers_.begin() + i);
    // Forgets the remembered web view when it is the one closing, as it is deleted further down.
    if (closing->view && closing->view == webVC_.data())
        webVC_ = nullptr;
    // Deferred because the call can come from the item's own event handling, which still has to
    // return into it.
    item->deleteLater();
    if (closing->role == TabController::Role::Disk) {
        // The cloud disk's controller is kept for its next opening.
        if (closing->view)
            closing->view->setParent(nullptr);
        return;
    }
    if (auto* web = qobject_cast<service::web::DOCWebViewController*>(closing->view.data()))
        web->removeAllScriptMsgHandle();
    // The view disappears at once, while its deletion waits for the event loop, after any of its
    // own handlers have returned.
    if (closing->view && !closing->isDocument()) {
        closing->view->hide();
        closing->view->deleteLater();
    }
    // A document tab's controller owns its view and goes here.
}

void MainWindowController::tabViewWillAddNewTab(KLVTabView*) {
    if (openFile)
        openFile();
}

// ---------------------------------------------------------------- opening

int MainWindowController::indexOfDocumentByCode(const QString& code) const {
    // Finds a tab by code, whether the document is online or unpacked. A tab without a code holds
    // an empty optional, which equals no string, not even an empty one. Gives -1 when there is no
    // match.
    for (size_t i = 0; i < controllers_.size(); ++i) {
        const TabController& c = *controllers_[i];
        if (c.isDocument() && c.document->p_code() == code)
            return int(i);
    }
    return -1;
}

void MainWindowController::newDocumentTab(DocumentKind kind, const QString& name, const QString& argument,
                                          DoneBlock done) {
    auto* item = new KLVTabBarItem;
    // A local file has its name from the start; other kinds show the loading text until they
    // report a title.
    item->setTitleText(kind == DocumentKind::Local ? name : QString::fromUtf8(kLoadingTitle));

    // The back block finds its tab when it reports, not where it was made:
    // tabs to its left may have closed meanwhile. A local file reports while
    // its view loads, before the tab is in the strip; that report is kept
    // until the tab is.
    struct Pending {
        // Goes null when the tab is closed before the document reports; finish then does nothing.
        QPointer<KLVTabBarItem> item;
        bool added = false;
        bool reported = false;
        QString title, format;
    };
    // Shared because the callbacks outlive this function: an online document may report long after
    // it has returned.
    auto pending = std::make_shared<Pending>();
    pending->item = item;
    const bool local = kind == DocumentKind::Local;
    auto finish = [this, pending, done, local, name] {
        KLVTabBarItem* it = pending->item;
        if (!it)
            return;
        // A reported format of "pdf" becomes the type "FILE-PDF". Local files keep their file name
        // and ignore the reported title.
        it->setItemType(QStringLiteral("FILE-%1").arg(pending->format.toUpper()));
        it->setTitleText(local ? name : pending->title);
        // Looked up at report time: a tab made at index 3 is at 2 once a tab to its left has
        // closed. If the item is no longer in the strip, done is not called.
        const int index = tabView_->indexOfTabViewItem(it);
        if (done && index >= 0)
            done(index);
    };
    DocumentTab::BackBlock back = [pending, finish](const QString& title, const QString& format) {
        // Only the first report counts; later ones change neither title nor format.
        if (pending->reported)
            return;
        pending->reported = true;
        pending->title = title;
        pending->format = format;
        // There are two paths. A report during loadView comes before added is set and is only
        // stored, and the last lines of newDocumentTab finish it. A report after that finishes
        // right here.
        if (pending->added)
            finish();
    };

    const QString kindText = kind == DocumentKind::Local ? QStringLiteral("local")
                             : kind == DocumentKind::Web  ? QStringLiteral("web")
                                                          : QStringLiteral("local-xdf");
    auto controller = std::make_unique<TabController>();
    controller->role = TabController::Role::Document;
    controller->document = makeDocumentTab({kindText, name, argument}, back);
    controller->view = controller->document->view();
    // Kept as a plain pointer because the controller is moved into the vector before the document
    // is loaded.
    DocumentTab* document = controller->document.get();
    document->setDelegate(this);
    QPointer<MainWindowController> self(this);
    document->setShowCollectionItem([self] {
        if (self)
            self->showCollectionView();
    });
    document->setAddCollectionItem([self] {
        if (self)
            self->collectPDFFileWithToolView(nullptr);
    });
    // From here until addTabViewItem the vector is one longer than the strip. The new entry is
    // last, so the indexes of the existing tabs still match.
    controllers_.push_back(std::move(controller));
    item->setItemView(document->view());
    // Runs before the item enters the strip, so a local file has usually reported by the time its
    // tab is added.
    document->loadView();
    item->setTabView(tabView_);
    tabView_->addTabViewItem(item);
    // Set before the selection, so a report from now on finds the item in the strip.
    pending->added = true;
    tabView_->selectTabViewItem(item);
    if (pending->reported)
        finish();
}

void MainWindowController::openDocumentWithFilePath(const QString& path, DoneBlock done) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        alert(this, "此文档不存在。");
        return;
    }
    // Lower-cased, so "A.PDF" is accepted like "a.pdf"; the type is judged by the suffix alone.
    const QString ext = info.suffix().toLower();
    if (ext != QLatin1String("pdf") && ext != QLatin1String("xdf")) {
        alert(this, "只支持打开 PDF/XDF 格式的文档。");
        return;
    }
    if (ext == QLatin1String("pdf")) {
        for (size_t i = 0; i < controllers_.size(); ++i) {
            const TabController& c = *controllers_[i];
            // PDF tabs are recognised by path, compared as text exactly as given. An open file is
            // brought to the front and done gets its existing index.
            if (c.isDocument() && c.document->filePath() == path) {
                tabView_->selectTabViewItemAtIndex(int(i));
                if (done)
                    done(int(i));
                return;
            }
        }
        // completeBaseName cuts only the last suffix: "report.v2.pdf" gets the title "report.v2".
        newDocumentTab(DocumentKind::Local, info.completeBaseName(), path, std::move(done));
        return;
    }
    QString name;
    // The archive is unpacked before open tabs are searched, because its code is known only from
    // the folder name this yields. The callback writes to a local variable, so it has to run
    // before the call returns.
    loadXDFFileWithFilePath(path, [&name](const QString& folder) { name = folder; });
    for (size_t i = 0; i < controllers_.size(); ++i) {
        const TabController& c = *controllers_[i];
        if (!c.isDocument())
            continue;
        // A local file's controller has no code, so an empty name finds none.
        if ((c.document->p_code() && *c.document->p_code() == name) || c.document->filePath() == path) {
            tabView_->selectTabViewItemAtIndex(int(i));
            if (done)
                done(int(i));
            return;
        }
    }
    // Checked after the search, so an archive that fails to unpack still brings up its tab if one
    // is open under the same path.
    if (name.isEmpty()) {
        alert(this, "xdf 文件解析错误!");
        return;
    }
    newDocumentTab(DocumentKind::LocalXdf, QString(), cacheFolder(name), std::move(done));
}

void MainWindowController::loadXDFFileWithFilePath(const QString& path,
                                                   const std::function<void(const QString& name)>& callback) {
    // The path is encoded the way the file system expects. The callback is held by reference and
    // is valid only during this call.
    xdf::XDFRef::LoadXdfArchiveWithArchivePath(QFile::encodeName(path).toStdString(), platform::cacheRoot(),
                                               [&callback](const std::string& name) {
                                                   if (callback)
                                                       callback(QString::fromStdString(name));
                                               });
}

void MainWindowController::openDocumentWithPid(const QString& code, DoneBlock done) {
    // Codes name cache folders: anything but one plain component opens
    // nothing.
    if (!service::isPlainDocumentCode(code.toStdString()))
        return;
    // An open document with this code is selected instead of loaded twice, even if it was opened
    // from an archive rather than online.
    const int i = indexOfDocumentByCode(code);
    if (i >= 0) {
        tabView_->selectTabViewItemAtIndex(i);
        if (done)
            done(i);
        return;
    }
    newDocumentTab(DocumentKind::Web, QString(), code, std::move(done));
}

void MainWindowController::openDocumentWithModel(const QString& type, const QString& fileId, DoneBlock done) {
    // A refused code ends the call without running done, so a caller cannot count on hearing back.
    if (!service::isPlainDocumentCode(fileId.toStdString()))
        return;
    const int i = indexOfDocumentByCode(fileId);
    if (i >= 0) {
        tabView_->selectTabViewItemAtIndex(i);
        if (done)
            done(i);
        return;
    }
    // Only "web" is fetched by its code. Any other type counts as already unpacked and opens from
    // the cache: the file id "123" becomes the cache path of a folder "123".
    const DocumentKind kind = type == QLatin1String("web") ? DocumentKind::Web : DocumentKind::LocalXdf;
    newDocumentTab(kind, QString(), kind == DocumentKind::Web ? fileId : cacheFolder(fileId), std::move(done));
}

// Sorts an address three ways: a document opens as a document tab, an address that leads nowhere
// is dropped, and the rest becomes a web tab. Links clicked in web tabs return here through
// webclick, so a document link inside a page opens as a document.
void MainWindowController::setupDocWebViewUrl(const QString& address) {
    const AddressRoute route = routeAddress(address);
    if (route.kind == AddressRoute::Kind::Document) {
        addNewTabWithPid(route.code);
        return;
    }
    if (route.kind == AddressRoute::Kind::Nothing)
        return;
    service::web::DOCWebViewController* web = openWebTab(address, QStringLiteral("云文档"), false);
    QPointer<MainWindowController> self(this);
    // These two callbacks belong to tabs opened by address; the website and feedback tabs, which
    // call openWebTab directly, go without them.
    web->clickBlock = [self](const QString& word) {
        if (self)
            self->clickButtonWithType(word);
    };
    web->searchclick = [self] {
        if (self && self->hideSearchList)
            self->hideSearchList();
    };
    webVC_ = web;
}

service::web::DOCWebViewController* MainWindowController::openWebTab(const QString& address, const QString& title,
                                                                     bool firstPage) {
    // Address and first-page flag are set before the tab is added and selected. The returned view
    // belongs to its tab and is deleted when that closes, so a caller must not hold on to it
    // unguarded.
    auto* web = new service::web::DOCWebViewController;
    web->setUrlStr(address);
    web->setFirstPage(firstPage);
    QPointer<MainWindowController> self(this);
    web->webclick = [self](const QString& link) {
        if (self)
            self->setupDocWebViewUrl(link);
    };
    auto controller = std::make_unique<TabController>();
    controller->role = TabController::Role::Web;
    controller->view = web;
    auto* item = new KLVTabBarItem;
    item->setTitleText(title);
    item->setItemType(QStringLiteral("WEB-NORMAL"));
    addTab(std::move(controller), item);
    return web;
}

// Tells whether something already stands in front of the window: a visible top-level window whose
// parent is this one, or an overlay inside the content. The argument names one overlay to leave
// out of the count.
bool MainWindowController::hasChildWindow(const QWidget* besides) const {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->parentWidget() == this)
            return true;
    }
    // An overlay page (account, update) stands over the window's own views.
    for (QObject* child : contentView_->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != besides && w->isVisible() && !w->isWindow() && w != tabView_ && w != headView_)
            return true;
    }
    return false;
}

// Turns a page's button words into actions; an unknown word does nothing.
void MainWindowController::clickButtonWithType(const QString& word) {
    if (word == accountPageWord()) {
        if (openAccountPage)
            openAccountPage();
    } else if (word == QLatin1String("upd")) {
        // The update page is not opened while a dialog or another overlay is showing.
        if (hasChildWindow())
            return;
        if (openVersionViewWithUrl)
            openVersionViewWithUrl(updatePageAddressForToken(service::AccountTool::tokenID()));
    } else if (word == QLatin1String("set")) {
        // This word leads to the home page: the first home tab is selected, and a new one is made
        // only if there is none.
        for (size_t i = 0; i < controllers_.size(); ++i) {
            if (controllers_[i]->role == TabController::Role::Home) {
                tabView_->selectTabViewItemAtIndex(int(i));
                return;
            }
        }
        auto* item = new KLVTabBarItem;
        item->setTitleText(QString::fromUtf8(kHomeTitle));
        addTab(newHomeController(), item);
    } else if (word == QLatin1String("fav")) {
        showorHiddenCollectionView();
    } else if (word == QLatin1String("his")) {
        showHistoryView();
    } else if (word == QLatin1String("box")) {
        showVorlaDiskView();
    }
}

// ---------------------------------------------------------------- panels

void MainWindowController::showCollectionView() {
    // The pane's width doubles as its state: zero means closed, anything else open. The toggle and
    // the saved geometry both read it that way.
    tabView_->setCollectionPaneWidth(kCollectionPaneMax);
    collectionPaneChanged(true);
}

void MainWindowController::hiddenCollectionView() {
    tabView_->setCollectionPaneWidth(0);
    collectionPaneChanged(false);
}

// The pane takes width from the page area, so a selected document has to be refitted. With any
// other tab in front, both collection menu items are hidden.
void MainWindowController::collectionPaneChanged(bool open) {
    DocumentTab* doc = selectedDocument();
    if (!doc) {
        if (delegate_) {
            delegate_->hiddenAddCollectionItem();
            delegate_->hiddenDeleteCollectionItem();
        }
        return;
    }
    doc->resetupFrame(documentAreaRect());
    if (delegate_)
        delegate_->showAddCollectionItem();
    // Opening shows the delete item only if a row is selected; closing hides it regardless.
    if (open)
        updateDeleteCollectionItem();
    else if (delegate_)
        delegate_->hiddenDeleteCollectionItem();
}

void MainWindowController::showorHiddenCollectionView() {
    if (tabView_->collectionPaneWidth() != 0)
        hiddenCollectionView();
    else
        showCollectionView();
}

void MainWindowController::showHistoryView() {
    // Unlike the "set" word this makes no new tab when there is no home tab.
    for (size_t i = 0; i < controllers_.size(); ++i) {
        if (controllers_[i]->role == TabController::Role::Home) {
            tabView_->selectTabViewItemAtIndex(int(i));
            return;
        }
    }
}

void MainWindowController::showVorlaDiskView() {
    // The login state is stored as Base64, so "1" is kept as "MQ==". A missing or undecodable
    // value gives an empty string, which counts as logged out and leads to the account page.
    const QString login = service::DocBase64::textFromBase64String(
                              QString::fromStdString(platform::UserDefaults::standard().string("USER_CONFIG_IS_LOGIN")))
                              .value_or(QString());
    if (login == QLatin1String("1"))
        openVorlaDiskVC();
    else if (openAccountPage)
        openAccountPage();
}

void MainWindowController::openVorlaDiskVC() {
    // The disk view is made once and survives the closing of its tab. If its tab is open it is
    // selected; otherwise the same view goes into a new one. Without a factory, or if it returns
    // nothing, no tab appears.
    if (!diskVC_) {
        if (!makeDiskController)
            return;
        diskVC_ = makeDiskController(this);
        if (!diskVC_)
            return;
    }
    for (size_t i = 0; i < controllers_.size(); ++i) {
        if (controllers_[i]->view == diskVC_.data()) {
            tabView_->selectTabViewItemAtIndex(int(i));
            return;
        }
    }
    auto controller = std::make_unique<TabController>();
    controller->role = TabController::Role::Disk;
    controller->view = diskVC_;
    auto* item = new KLVTabBarItem;
    item->setTitleText(QStringLiteral("沃拉盒子"));
    item->setItemType(QStringLiteral("WEB-DISK"));
    addTab(std::move(controller), item);
}

void MainWindowController::closeVorlaDiskVC() {
    for (size_t i = 0; i < controllers_.size(); ++i) {
        if (diskVC_ && controllers_[i]->view == diskVC_.data()) {
            // Goes through the normal removal, which detaches the disk view rather than deleting
            // it.
            tabViewDidRemoved(tabView_, tabView_->tabViewItemAtIndex(int(i)));
            return;
        }
    }
}

// ---------------------------------------------------------------- menu commands

void MainWindowController::closeFile() {
    // The removal keeps the home tab whatever asks for it.
    if (KLVTabBarItem* item = tabView_->selectedTabViewItem())
        tabViewDidRemoved(tabView_, item);
}

void MainWindowController::MinSize() {
    if (!isFullScreen_) {
        showMinimized();
        return;
    }
    // Leaving full screen takes a moment; minimising at once would be
    // undone by it.
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    QPointer<MainWindowController> self(this);
    scheduler_(kMinimiseAfterFullScreenMs, [self] {
        if (self)
            self->showMinimized();
    });
}

// This means full screen; maximising is done by reduction.
void MainWindowController::MaxSize() {
    if (isFullScreen_)
        return;
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void MainWindowController::reduction() {
    if (isFullScreen_)
        return;
    // The exclusive or flips only the maximised bit, so one command both maximises and restores
    // and leaves the other state bits alone.
    setWindowState(windowState() ^ Qt::WindowMaximized);
}

void MainWindowController::visitWebsite() {
    const SecondSitePage page = visitWebsitePage(secondSiteAddress(), QCoreApplication::applicationVersion());
    openWebTab(page.address, page.title, true);
}

void MainWindowController::feedbackTheProblem() {
    const SecondSitePage page = feedbackPage(secondSiteAddress(), QCoreApplication::applicationVersion());
    openWebTab(page.address, page.title, true);
}

void MainWindowController::handbook() {
    // With the default code the address ends in "/p-1.html". It passes through the same routing as
    // a clicked link.
    setupDocWebViewUrl(QStringLiteral("%1/p-%2.html").arg(service::ServiceAddresses::site(), handbookCode()));
}

// ---------------------------------------------------------------- zoom

void MainWindowController::magnify(double magnification) {
    DocumentTab* doc = selectedDocument();
    if (!doc)
        return;
    // Each gesture event beyond the threshold is one zoom step, whatever its size: 0.02 zooms in
    // once, while 0.005 is ignored as jitter.
    if (magnification > 0.01)
        doc->zoomIn();
    else if (magnification < -0.01)
        doc->zoomOut();
}

bool MainWindowController::handleWheel(int angleDelta) {
    DocumentTab* doc = selectedDocument();
    if (!doc) {
        // The remainder is dropped, so turning the wheel over another tab leaves nothing to start
        // the next zoom with.
        wheelRest_ = 0;
        return false;
    }
    // Fine-grained wheels send small deltas; a step is a whole notch.
    if ((wheelRest_ > 0) != (angleDelta > 0))
        wheelRest_ = 0;
    // Three deltas of 50 add up to 150: the third gives one step in and leaves 30. A following -40
    // has the other sign, so the 30 is dropped first and the sum is -40.
    wheelRest_ += angleDelta;
    while (wheelRest_ >= 120) {
        doc->zoomIn();
        wheelRest_ -= 120;
    }
    while (wheelRest_ <= -120) {
        doc->zoomOut();
        wheelRest_ += 120;
    }
    // The event is consumed even when no full notch has been reached; otherwise the page would
    // scroll while the deltas add up.
    return true;
}

// ---------------------------------------------------------------- forwarders

void MainWindowController::openFileWithPath(const QString& path, docview::MuToolView*) {
    openDocumentWithFilePath(path);
}

void MainWindowController::cloudFileWithToolView(docview::MuToolView*) {
    // The search page is a local file of the bundle, sent through the same routing as online
    // addresses.
    setupDocWebViewUrl(bundlePath() + QStringLiteral("/search_nuvex.html"));
}

void MainWindowController::collectPDFFileWithToolView(docview::MuToolView*) {
    // The tool view is not used, which is why newDocumentTab can pass null.
    if (addFileToCollectionView)
        addFileToCollectionView();
}

void MainWindowController::showEditMenu() {
    if (delegate_)
        delegate_->showEditMenu();
}

void MainWindowController::hiddenEditMenu() {
    if (delegate_)
        delegate_->hiddenEditMenu();
}

// The six functions from here write to one shared model, so the chosen type applies to the
// application and not to a single tab. Each call replaces the previous type, and 0 ends the mode.
void MainWindowController::entryWritingModel() { annotations::PostilTypeModel::shareInstance().setPostilType(1); }
void MainWindowController::entryRectangularModel() { annotations::PostilTypeModel::shareInstance().setPostilType(4); }
void MainWindowController::entryCircleModel() { annotations::PostilTypeModel::shareInstance().setPostilType(8); }
void MainWindowController::entryStraightLineModel() { annotations::PostilTypeModel::shareInstance().setPostilType(16); }
void MainWindowController::entryArrowLineModel() { annotations::PostilTypeModel::shareInstance().setPostilType(32); }
void MainWindowController::exitNoteModel() { annotations::PostilTypeModel::shareInstance().setPostilType(0); }

// ---------------------------------------------------------------- geometry

WindowState MainWindowController::geometryState() const {
    WindowState s;
    // The geometry without the window frame, which is what setGeometry takes when it is restored;
    // saving the outer frame would shift the window at every start.
    s.frame = QRectF(geometry());
    s.collectionsOpen = tabView_->collectionPaneWidth() != 0;
    s.stripHidden = tabView_->isHiddenTabBarView();
    // isHidden rather than a test for visibility: a header inside a window that is not yet shown
    // is invisible without having been hidden.
    s.headerHidden = headView_->isHidden();
    s.fullScreen = isFullScreen_;
    return s;
}

void MainWindowController::saveScreenInfo() {
    platform::writePlistDictionary(platform::cachePath(kScreenInfoFile), screenInfo(geometryState()));
}

QRectF MainWindowController::getScreenFrame() const {
    // Stays empty when the file is missing or holds no usable frame; openingFrame then has only
    // the screens to go by.
    std::optional<QRectF> stored;
    if (const auto info = platform::readPlistDictionary(platform::cachePath(kScreenInfoFile)))
        stored = storedFrame(*info);
    QList<QRectF> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(QRectF(screen->availableGeometry()));
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRectF visible = primary ? QRectF(primary->availableGeometry()) : QRectF();
    return openingFrame(stored, screens, visible);
}

void MainWindowController::setupScreenFrame() {
    const QRectF frame = getScreenFrame();
    // With no stored frame and no screen the result can be empty; the window then keeps its
    // current size.
    if (frame.width() > 0 && frame.height() > 0)
        setGeometry(frame.toRect());
    update();
}

void MainWindowController::windowDidResize() {
    if (!geometryReady_)
        return;
    saveScreenInfo();
    tabView_->resetFrame();
    if (DocumentTab* doc = selectedDocument())
        doc->resetupFrame(documentAreaRect());
}

void MainWindowController::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The children get their new places before windowDidResize saves the geometry and refits the
    // selected document.
    layoutContent();
    windowDidResize();
}

void MainWindowController::closeEvent(QCloseEvent* event) {
    // Moving the window causes no resize event, so this catches a position changed since the last
    // save.
    saveScreenInfo();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- full screen

void MainWindowController::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Maximising and minimising raise this event too. Comparing with the remembered flag lets only
    // real changes of full screen through, including those made by the window manager.
    const bool now = windowState() & Qt::WindowFullScreen;
    if (now && !isFullScreen_) {
        windowWillEnterFullScreen();
    } else if (!now && isFullScreen_) {
        windowWillExitFullScreen();
        windowDidExitFullScreen();
    }
}

void MainWindowController::windowWillEnterFullScreen() {
    isFullScreen_ = true;
    if (delegate_)
        delegate_->enterFullScreen();
}

void MainWindowController::windowWillExitFullScreen() {
    isFullScreen_ = false;
    if (delegate_)
        delegate_->exitFullScreen();
    // adaptFullScreenToolView may have hidden the strip, so it is brought back on every exit.
    tabView_->showTabBarView();
}

void MainWindowController::windowDidExitFullScreen() {
    // Undoes the stack top of 0 from adaptFullScreenToolView: 30 for a document, 70 with the
    // header for other tabs. The document is told last, when the layout is in place again.
    if (DocumentTab* doc = selectedDocument()) {
        showHeader(false);
        tabView_->setStackTop(kStackTopDocument);
        doc->exitFullScreen();
    } else {
        showHeader(true);
        layoutHeader();
        tabView_->setStackTop(kStackTopWithHeader);
    }
}

void MainWindowController::adaptFullScreenToolView() {
    if (isFullScreen_) {
        // The flag records whether this call switched to full screen itself (true) or found the
        // window already there (false).
        isReCoverScreen_ = false;
    } else {
        isReCoverScreen_ = true;
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    // With strip and header both hidden, the stack starts at 0 and the page gets the full height.
    tabView_->hiddenTabBarView();
    showHeader(false);
    tabView_->setStackTop(0);
}

}  // namespace shell
