/*
 * Ties the launch, the opening requests and the menu state together around one lazily made main
 * window. isStart_ splits openings in two: before the launch ends they are handed to the
 * scheduler, afterwards they run at once. answered_ lets only the first reply to the start-up
 * request take effect, whether it is a body or an error. Menu switching goes through items_, which
 * buildMenu fills, so the show and hidden calls change nothing until the menu exists.
 */
#include "shell/app_delegate.h"
#include "shell/home_wiring.h"

#include "platform/alerter.h"
#include "platform/self_update.h"
#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "service/http_tool.h"
#include "service/service_addresses.h"
#include "shell/open_request.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace shell {
namespace {

// A function-local static is built on first use, so setNoticePresenter can be called before any
// AppDelegate exists. It stays empty until then, and presentNotice takes empty to mean the real
// message box.
AppDelegate::NoticePresenter& noticePresenter() {
    static AppDelegate::NoticePresenter presenter;
    return presenter;
}

// An installed presenter replaces the box completely, including the duty to run pressed. An empty
// pressed is allowed and means that the button only closes the notice.
void presentNotice(QWidget* window, const QString& text, const QString& button, std::function<void()> pressed) {
    if (noticePresenter()) {
        noticePresenter()(window, text, button, std::move(pressed));
        return;
    }
    // Window-modal and not waited for: storing the answer goes on at once.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("提示"),
                                QMessageBox::NoButton, window);
    box->setInformativeText(text);
    box->addButton(button, QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    // Nobody keeps a pointer to the box, so it has to free itself when it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [pressed](QAbstractButton*) {
        if (pressed)
            pressed();
    });
    box->open();
}

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

}  // namespace

// The presenter is shared by the whole process, not held per delegate. Passing an empty one brings
// the message box back.
void AppDelegate::setNoticePresenter(NoticePresenter presenter) {
    noticePresenter() = std::move(presenter);
}

// Connects to qApp, so the application object must exist before this one. The scheduler and the
// activity source get working defaults here, and their setters overwrite them later.
AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {
    // With this as the timer's context, a task still waiting when the delegate is destroyed is
    // dropped instead of run.
    scheduler_ = [this](int ms, std::function<void()> task) { QTimer::singleShot(ms, this, std::move(task)); };
    active_ = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationDidBecomeActive();
    });
}

// Deletes only a window made by mainWindowController(). window_ is a QPointer and turns null when
// the window is destroyed elsewhere, so it is not deleted twice.
AppDelegate::~AppDelegate() {
    if (ownsWindow_ && window_)
        delete window_.data();
}

// Asking for the window creates it when there is none. Code that only wants to touch an existing
// window tests window_ instead, as bringToFront() does.
MainWindowController* AppDelegate::mainWindowController() {
    if (!window_) {
        window_ = new MainWindowController;
        ownsWindow_ = true;
        window_->setDelegate(this);
        buildMenu(window_->menuBar());
        installHomeCommands(*window_);
    }
    return window_;
}

void AppDelegate::setMainWindowController(MainWindowController* controller) {
    // deleteLater() keeps the replaced window alive until control is back in the event loop, in
    // case this call comes from one of its own handlers. Passing the current window again does not
    // delete it.
    if (ownsWindow_ && window_ && window_ != controller)
        window_->deleteLater();
    window_ = controller;
    // The caller keeps ownership of a window handed in, even if it is the one made here earlier.
    // No menu is built for it in this method.
    ownsWindow_ = false;
    if (window_)
        window_->setDelegate(this);
}

// ---------------------------------------------------------------- launch

void AppDelegate::applicationDidFinishLaunching() {
    setFirstLaunched();
    mainWindowController()->showWindow();
    httpForStart();
    // Set last: an opening that arrives while the steps above run still counts as one during the
    // launch and is delayed by openFiles().
    isStart_ = true;
}

// On the first run everLaunched is not yet true, so both flags become true. The next run finds
// everLaunched set and turns only firstLaunch to false.
void AppDelegate::setFirstLaunched() {
    if (defaults().boolValue("everLaunched")) {
        defaults().setValue("firstLaunch", false);
    } else {
        defaults().setValue("everLaunched", true);
        defaults().setValue("firstLaunch", true);
    }
}

void AppDelegate::httpForStart() {
    QString token = service::AccountTool::tokenID();
    // Tokens of the older account system are dropped once per installation.
    if (!defaults().boolValue(kFirstAccountSystemKey)) {
        if (defaults().value(service::AccountTool::kTokenKey))
            defaults().removeValue(service::AccountTool::kTokenKey);
        defaults().setValue(kFirstAccountSystemKey, true);
        // The local copy was read before the stored token was removed. Without this the request
        // would still carry the old token.
        token.clear();
    }
    // The reply can arrive after the delegate is gone, so both callbacks go through a guarded
    // pointer instead of this.
    QPointer<AppDelegate> self(this);
    service::HttpTool::postWithURL(
        service::ServiceAddresses::clientApi(), service::AccountTool::start5Params(token),
        [self](const QByteArray& body) {
            if (self)
                self->startupAnswered(body);
        },
        [self](const service::HttpError& error) {
            if (!self || self->answered_)
                return;
            self->answered_ = true;
            self->showAlert(QStringLiteral("%1 %2").arg(error.domain).arg(error.code));
        });
}

void AppDelegate::startupAnswered(const QByteArray& body) {
    if (answered_)
        return;
    answered_ = true;
    const StartupAnswer answer = readStartupAnswer(body);
    // A refused answer ends here, before the store calls, so nothing from it is kept.
    if (answer.refused) {
        showAlert(QStringLiteral("请求错误"));
        return;
    }
    if (answer.notice != NoticeKind::None) {
        std::function<void()> pressed;
        // For a notice of another kind pressed stays empty and the button has no further effect.
        if (answer.notice == NoticeKind::Quit)
            pressed = [] { QCoreApplication::quit(); };
        else if (answer.notice == NoticeKind::Update)
            pressed = [] { platform::SelfUpdater::checkForUpdates(); };
        presentNotice(window_, answer.noticeText, buttonTitle(answer.notice), std::move(pressed));
    }
    service::AccountTool::storeStart5Values(answer.members);
    if (answer.config)
        service::AccountTool::storeConfigValues(*answer.config);
    service::AccountTool::updataVersionFile();
}

void AppDelegate::showAlert(const QString& text) {
    platform::Alerter::showAlert(window_, text);
}

// ---------------------------------------------------------------- opening

void AppDelegate::openArguments(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        // A second start without a file only brings the reader forward.
        if (isStart_ && window_)
            bringToFront();
        return;
    }
    const QString first = arguments.first();
    if (first.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        openFiles({}, {QUrl(first)}, {});
    else
        openFiles({first}, {}, {});
}

void AppDelegate::openFiles(const QStringList& texts, const QList<QUrl>& urls, const QString& filename) {
    const std::optional<OpenTarget> target = openTargetOf(texts, urls, filename);
    if (!target)
        return;
    QPointer<AppDelegate> self(this);
    // The target is captured by value because the task may run a second after this function has
    // returned.
    auto open = [self, target = *target] {
        if (!self)
            return;
        MainWindowController* window = self->mainWindowController();
        switch (target.kind) {
        case OpenTarget::Kind::Code: window->openDocumentWithPid(target.text); break;
        case OpenTarget::Kind::Path: window->openDocumentWithFilePath(target.text); break;
        case OpenTarget::Kind::NoDocument: self->showAlert(QStringLiteral("此文档不存在。")); break;
        }
    };
    if (!isStart_) {
        // Before the window exists: a second later, without raising it.
        scheduler_(1000, open);
        return;
    }
    open();
    // While another application is active the window is not raised. The wish is kept in
    // raiseOnActivation_ and met on the next activation. An empty active_ counts as not active.
    if (active_ && active_())
        bringToFront();
    else
        raiseOnActivation_ = true;
}

void AppDelegate::applicationDidBecomeActive() {
    if (!raiseOnActivation_)
        return;
    // Cleared before raising, so one opening raises the window once and later activations leave
    // the window order alone.
    raiseOnActivation_ = false;
    bringToFront();
}

void AppDelegate::bringToFront() {
    if (!window_)
        return;
    window_->raise();
    window_->activateWindow();
}

// ---------------------------------------------------------------- menu

void AppDelegate::buildMenu(QMenuBar* bar) {
    // closeItem is entry 0 and the first action made, so a non-null entry means that the menu was
    // built already.
    if (items_[0])
        return;
    struct Entry {
        MenuItem item;
        const char* title;
        QKeySequence keys;
    };
    // Actions are stored by enum value, not by menu position: searchItem sits in the second menu
    // but lands in items_[12] with the object name "12". Entries can therefore move between menus
    // without disturbing the switching, which relies on the enum order alone.
    auto make = [&](QMenu* menu, const Entry& e) {
        QAction* a = menu->addAction(QString::fromUtf8(e.title));
        a->setShortcut(e.keys);
        a->setObjectName(QString::number(int(e.item)));
        items_[size_t(e.item)] = a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("文件"));
    for (const Entry& e : {Entry{closeItem, "关闭标签", QKeySequence::Close}, Entry{saveAsItem, "另存为…", QKeySequence::SaveAs},
                           Entry{saveItem, "保存", QKeySequence::Save}, Entry{printItem, "打印…", QKeySequence::Print},
                           Entry{pdfInfoItem, "文档属性", QKeySequence(Qt::CTRL | Qt::Key_I)}})
        make(file, e);
    QMenu* edit = bar->addMenu(QStringLiteral("编辑"));
    make(edit, {searchItem, "查找…", QKeySequence::Find});
    QMenu* view = bar->addMenu(QStringLiteral("显示"));
    for (const Entry& e : {Entry{adaptPageItem, "适合页面", {}}, Entry{adaptActualSizeItem, "实际大小", {}},
                           Entry{adaptWidthItem, "适合宽度", {}}, Entry{adaptContentItem, "适合内容", {}},
                           Entry{adaptCustomZoomItem, "自定义缩放…", {}}, Entry{scale25Item, "25%", {}},
                           Entry{scale50Item, "50%", {}}, Entry{scale75Item, "75%", {}}, Entry{scale100Item, "100%", {}},
                           Entry{scale150Item, "150%", {}}, Entry{scale200Item, "200%", {}},
                           Entry{zoomInItem, "放大", QKeySequence::ZoomIn}, Entry{zoomOutItem, "缩小", QKeySequence::ZoomOut}})
        make(view, e);
    QMenu* go = bar->addMenu(QStringLiteral("前往"));
    for (const Entry& e : {Entry{prevPageItem, "上一页", {}}, Entry{nextPageItem, "下一页", {}},
                           Entry{firstPageItem, "第一页", QKeySequence(Qt::Key_Home)},
                           Entry{theLastPageItem, "最后一页", QKeySequence(Qt::Key_End)},
                           Entry{gotoPageItem, "前往页面…", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)},
                           Entry{prevPageViewItem, "上一屏", QKeySequence(Qt::Key_PageUp)},
                           Entry{nextPageViewItem, "下一屏", QKeySequence(Qt::Key_PageDown)}})
        make(go, e);
    QMenu* collections = bar->addMenu(QStringLiteral("收藏"));
    for (const Entry& e : {Entry{addCollectionItem, "添加到收藏夹", QKeySequence(Qt::CTRL | Qt::Key_D)},
                           Entry{deleteCollectionItem, "删除收藏", {}}, Entry{showCollectionItem, "显示收藏", {}}})
        make(collections, e);
    QMenu* window = bar->addMenu(QStringLiteral("窗口"));
    make(window, {maxSizeItem, "进入全屏幕", QKeySequence::FullScreen});
    // The window opens on the home tab.
    showHomeView();
    // showHomeView() covers entries 0 to 25 only, so the add and delete items, 26 and 27, are
    // disabled separately. showCollectionItem and maxSizeItem stay enabled.
    hiddenAddCollectionItem();
    hiddenDeleteCollectionItem();
}

// Entries without an action are skipped, which makes a call before buildMenu() harmless. The index
// itself is not checked and must lie below kMenuItemCount.
void AppDelegate::setItems(std::initializer_list<int> items, bool enabled) {
    for (int i : items) {
        if (QAction* a = items_[size_t(i)])
            a->setEnabled(enabled);
    }
}

void AppDelegate::showPDFView() {
    for (int i = 0; i < kDocumentItemCount; ++i)
        setItems({i}, true);
    setItems({addCollectionItem, deleteCollectionItem}, true);
}

// Of the document items only closing stays enabled for a web tab. Each item is set explicitly, so
// the result does not depend on the tab shown before.
void AppDelegate::showWEBView() {
    for (int i = 0; i < kDocumentItemCount; ++i)
        setItems({i}, i == closeItem);
    setItems({addCollectionItem, deleteCollectionItem}, false);
}

// Unlike the other two views this leaves the add and delete items as they were; they are switched
// through their own methods.
void AppDelegate::showHomeView() {
    for (int i = 0; i < kDocumentItemCount; ++i)
        setItems({i}, false);
}

void AppDelegate::enterFullScreen() { setItems({maxSizeItem}, false); }
void AppDelegate::exitFullScreen() { setItems({maxSizeItem}, true); }
void AppDelegate::showAddCollectionItem() { setItems({addCollectionItem}, true); }
// Hidden here means disabled: the action stays visible in the menu, greyed out.
void AppDelegate::hiddenAddCollectionItem() { setItems({addCollectionItem}, false); }
void AppDelegate::showDeleteCollectionItem() { setItems({deleteCollectionItem}, true); }
void AppDelegate::hiddenDeleteCollectionItem() { setItems({deleteCollectionItem}, false); }

}  // namespace shell
