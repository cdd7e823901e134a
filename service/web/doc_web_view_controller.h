#pragma once
// The web tab: a service page or the bundled search page in a tab of the
// main window. It decides which links load in the tab and which go to the
// shell (a document tab for a document page, another web tab otherwise),
// and takes the page's commands "config", "openurl" and "copy".

#include "service/web/bridge_commands.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QJsonArray;
class QWebEngineNewWindowRequest;

namespace service::web {

class FailView;
class WkwebView;

class DOCWebViewController : public QWidget {
    Q_OBJECT
public:
    explicit DOCWebViewController(QWidget* parent = nullptr);
    ~DOCWebViewController() override;

    // The address shown: the last one loaded through loadWithUrlStr. Links
    // that load in place leave it as it is.
    const QString& urlStr() const { return urlStr_; }
    void setUrlStr(const QString& address) { urlStr_ = address; }
    // Set on the home and help page tabs: tag links go to `webclick`.
    bool FirstPage() const { return firstPage_; }
    void setFirstPage(bool firstPage) { firstPage_ = firstPage; }
    // Open an address elsewhere (the shell decides: document or web tab).
    std::function<void(const QString& address)> webclick;
    // The page's "config" command with its word ("upd", "box", ...).
    std::function<void(const QString& value)> clickBlock;
    // Every mouse-up in the page.
    std::function<void()> searchclick;

    // Builds the view once and loads `urlStr`; the first show does it too.
    void viewDidLoad();
    // Loads a page: a non-empty address replaces `urlStr`; none reloads it.
    // The bundled search page loads as a file; other addresses only when
    // they are http or https.
    void loadWithUrlStr(const std::optional<QString>& address = std::nullopt);

    void MacCall(const QJsonArray& a);
    void CppCall(const QJsonArray& values);
    void copyString(const QString& text);
    // Lets the page's commands go (the tab is closing).
    void removeAllScriptMsgHandle();
    // Runs the page's "callbacktest()".
    void buttonclick();

    WkwebView* wkWebView() const { return webView_; }
    FailView* failView() const { return failView_; }
    bool failViewShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool decideNavigation(const QUrl& url, int type, bool isMainFrame);
    void newWindowRequested(QWebEngineNewWindowRequest& request);
    void handToShell(const QString& link);
    void perform(const BridgeAction& action);

    QString urlStr_;
    bool firstPage_ = false;
    WkwebView* webView_ = nullptr;
    FailView* failView_ = nullptr;
    bool built_ = false;
    // The next typed load is the controller's own (else a new-window link
    // that has passed the rules already); its redirects follow it.
    bool nextLoadIsOwn_ = false;
    bool ownChain_ = false;
};

}  // namespace service::web
