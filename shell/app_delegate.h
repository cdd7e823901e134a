#pragma once
// The application: the launch (first-launch flags, the main window, the
// start-up request and its answer), opening requests from the command line,
// from later starts and from links, and the switching of the document menu
// items by the kind of the selected tab. Main thread only.

#include "shell/main_window_controller.h"
#include "shell/startup_answer.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <array>
#include <functional>

class QMenuBar;

namespace shell {

class AppDelegate : public QObject, public MainWindowDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch, in order: first-launch flags, the window, the start-up
    // request, then openings run at once.
    void applicationDidFinishLaunching();
    void setFirstLaunched();
    void httpForStart();
    bool isStart() const { return isStart_; }
    void setIsStart(bool start) { isStart_ = start; }

    MainWindowController* mainWindowController();
    void setMainWindowController(MainWindowController* controller);

    // The sheet "提示" with the text and "知道了".
    void showAlert(const QString& text);

    // ---- opening requests
    // Arguments of this start or of a later one: the first is opened (a
    // "file:" URL as the URL-list case).
    void openArguments(const QStringList& arguments);
    void openFiles(const QStringList& texts, const QList<QUrl>& urls, const QString& filename);
    void applicationDidBecomeActive();

    // ---- menu
    // The items the window switches, in this order; the first 26 are the
    // document items.
    enum MenuItem {
        closeItem, saveAsItem, saveItem, printItem, pdfInfoItem, prevPageItem, nextPageItem, firstPageItem,
        theLastPageItem, gotoPageItem, prevPageViewItem, nextPageViewItem, searchItem, adaptPageItem,
        adaptActualSizeItem, adaptWidthItem, adaptContentItem, adaptCustomZoomItem, scale25Item, scale50Item,
        scale75Item, scale100Item, scale150Item, scale200Item, zoomInItem, zoomOutItem, addCollectionItem,
        deleteCollectionItem, showCollectionItem, maxSizeItem, kMenuItemCount
    };
    static constexpr int kDocumentItemCount = 26;
    QAction* menuItem(MenuItem item) const { return items_[size_t(item)]; }
    // Builds the menu bar with the items (once) into the window.
    void buildMenu(QMenuBar* bar);

    // MainWindowDelegate.
    void showPDFView() override;
    void showWEBView() override;
    void showHomeView() override;
    void enterFullScreen() override;
    void exitFullScreen() override;
    void showAddCollectionItem() override;
    void hiddenAddCollectionItem() override;
    void showDeleteCollectionItem() override;
    void hiddenDeleteCollectionItem() override;

    // ---- what tests replace
    // Runs a task later on the main thread (openings during the launch).
    using Scheduler = std::function<void(int milliseconds, std::function<void()> task)>;
    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
    // Whether the application is the active one.
    void setActiveSource(std::function<bool()> active) { active_ = std::move(active); }
    // The start-up notice: its text, its one button's title and what the
    // button does.
    using NoticePresenter = std::function<void(QWidget* window, const QString& text, const QString& button,
                                               std::function<void()> pressed)>;
    static void setNoticePresenter(NoticePresenter presenter);

    static constexpr const char* kFirstAccountSystemKey = "login_infor_new_account_system_first";

private:
    void startupAnswered(const QByteArray& body);
    void bringToFront();
    void setItems(std::initializer_list<int> items, bool enabled);

    QPointer<MainWindowController> window_;
    bool ownsWindow_ = false;
    bool isStart_ = false;
    bool answered_ = false;
    bool raiseOnActivation_ = false;
    std::array<QAction*, kMenuItemCount> items_{};
    Scheduler scheduler_;
    std::function<bool()> active_;
};

}  // namespace shell
