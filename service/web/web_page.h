#pragma once
// The page and view every service-page host uses.
//
// WebPage carries the script bridge: a user script, injected into each main
// frame's document as it is created, defines the two page-side entries of
// the service's pages,
//     window.webkit.messageHandlers.MacCall.postMessage([...])
//     window.external.CppCall(v1, v2, v3, v4)    (also window.Window after load)
// and forwards them over a QWebChannel to one published object that has just
// these two invokables. Calls made before the channel is up are queued.
// Commands reach the host only while the main frame shows one of the
// service's own pages or a bundled page; anything else is dropped.
//
// WkwebView is the one web view class: it runs its mouse-up hook on every
// mouse-up in the page.

#include <QJsonArray>
#include <QJsonValue>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebChannel;
class QWebEngineLoadingInfo;

namespace service::web {

class PageBridge;

class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);
    ~WebPage() override;

    // The newer entry (postMessage with one body) and the older one (CppCall,
    // up to four values). Run on the main thread, only for pages allowed to
    // send commands, only until stopBridge().
    std::function<void(const QJsonValue& body)> macCall;
    std::function<void(const QJsonArray& values)> cppCall;
    // Decides each navigation that has a target frame; unset allows all.
    std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)> navigationPolicy;

    // The page's commands no longer reach the host.
    void stopBridge();
    bool bridgeStopped() const { return stopped_; }

    // The source of the injected user script (exposed for tests).
    static QString bridgeScriptSource();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Script panels are answered at once and show nothing: a prompt gets
    // "http", a confirmation yes, an alert just completes.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    friend class PageBridge;
    bool accepts() const;

    QWebChannel* channel_;
    PageBridge* bridge_;
    bool stopped_ = false;
};

class WkwebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WkwebView(QWidget* parent = nullptr);

    // Run on every mouse-up in the page, before the page handles it.
    const std::function<void()>& wkblock() const { return wkblock_; }
    void setWkblock(std::function<void()> block) { wkblock_ = std::move(block); }

    WebPage* webPage() const { return page_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watchFocusProxy();

    WebPage* page_ = nullptr;
    std::function<void()> wkblock_;
    QObject* watched_ = nullptr;
};

// Whether a finished load should show the failure view (see
// showsFailureView in page_rules.h).
bool loadShowsFailureView(const QWebEngineLoadingInfo& info);

// Clears the clipboard and puts the text on it.
void copyTextToClipboard(const QString& text);

}  // namespace service::web
