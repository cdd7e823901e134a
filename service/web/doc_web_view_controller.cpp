#include "service/web/doc_web_view_controller.h"

#include "platform/main_queue.h"
#include "service/web/bridge_commands.h"
#include "service/web/fail_view.h"
#include "service/web/page_rules.h"
#include "service/web/web_page.h"

#include <QJsonArray>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

#include <cstdio>

namespace service::web {

DOCWebViewController::DOCWebViewController(QWidget* parent) : QWidget(parent) {}

DOCWebViewController::~DOCWebViewController() = default;

void DOCWebViewController::viewDidLoad() {
    if (built_)
        return;
    built_ = true;
    webView_ = new WkwebView(this);
    QWebEngineSettings* settings = webView_->settings();
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 10);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    webView_->setWkblock([this] {
        if (searchclick)
            searchclick();
    });

    WebPage* page = webView_->webPage();
    page->macCall = [this](const QJsonValue& body) {
        if (body.isArray())
            MacCall(body.toArray());
    };
    page->cppCall = [this](const QJsonArray& values) { CppCall(values); };
    page->navigationPolicy = [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return decideNavigation(url, type, isMainFrame);
    };
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { newWindowRequested(request); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!loadShowsFailureView(info))
            return;
        if (!failView_) {
            failView_ = new FailView(this);
            failView_->buttonclick = [this] {
                failView_->hide();
                loadWithUrlStr();
            };
            // The tab has no close of its own: the tab strip closes it.
        }
        failView_->setGeometry(rect());
        failView_->show();
        failView_->raise();
    });
    webView_->setGeometry(rect());
    webView_->show();
    loadWithUrlStr(urlStr_);
}

void DOCWebViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidLoad();
}

void DOCWebViewController::resizeEvent(QResizeEvent*) {
    if (webView_)
        webView_->setGeometry(rect());
    if (failView_)
        failView_->setGeometry(rect());
}

bool DOCWebViewController::failViewShown() const {
    return failView_ && failView_->isVisible();
}

void DOCWebViewController::loadWithUrlStr(const std::optional<QString>& address) {
    if (address && !address->isEmpty())
        urlStr_ = *address;
    if (!webView_)
        return;
    const QUrl url = tabLoadUrl(urlStr_);
    if (url.isEmpty()) {
        std::fprintf(stdout, "web tab: not an address the tab shows: %s\n", qPrintable(urlStr_));
        return;
    }
    nextLoadIsOwn_ = true;
    webView_->load(url);
}

bool DOCWebViewController::decideNavigation(const QUrl& url, int type, bool isMainFrame) {
    if (isMainFrame && !tabMayShow(url))
        return false;
    if (isMainFrame && type == QWebEnginePage::NavigationTypeTyped) {
        // Only the controller loads by address: its own loads of `urlStr`,
        // and new-window links that have passed the rules already. The own
        // ones skip the rules, or a document-like address the shell opened
        // this tab for would be handed back to the shell without end.
        ownChain_ = nextLoadIsOwn_;
        nextLoadIsOwn_ = false;
        return true;
    }
    if (isMainFrame && type == QWebEnginePage::NavigationTypeRedirect && ownChain_)
        return true;
    if (isMainFrame)
        ownChain_ = false;
    const QString link = url.toString(QUrl::FullyEncoded);
    if (tabLinkDecision(link, firstPage_, urlStr_) == LinkDecision::HandToShell) {
        handToShell(link);
        return false;
    }
    return true;
}

void DOCWebViewController::newWindowRequested(QWebEngineNewWindowRequest& request) {
    // No window opens: the link passes the rules and, when allowed, loads
    // here; `urlStr` stays.
    const QUrl url = request.requestedUrl();
    if (!tabMayShow(url) || !webView_)
        return;
    const QString link = url.toString(QUrl::FullyEncoded);
    if (tabLinkDecision(link, firstPage_, urlStr_) == LinkDecision::HandToShell) {
        handToShell(link);
        return;
    }
    nextLoadIsOwn_ = false;
    webView_->load(url);
}

void DOCWebViewController::handToShell(const QString& link) {
    // Later, not inside the engine's decision: the shell opens tabs.
    platform::mainAsync(this, [this, link] {
        if (webclick)
            webclick(link);
    });
}

void DOCWebViewController::MacCall(const QJsonArray& a) {
    for (const BridgeAction& action : tabMacCall(a))
        perform(action);
}

void DOCWebViewController::CppCall(const QJsonArray& values) {
    for (const BridgeAction& action : tabCppCall(values))
        perform(action);
}

void DOCWebViewController::perform(const BridgeAction& action) {
    switch (action.kind) {
    case BridgeAction::Config:
        if (clickBlock)
            clickBlock(action.value);
        break;
    case BridgeAction::OpenUrl:
        if (webclick)
            webclick(action.value);
        break;
    case BridgeAction::Copy:
        copyString(action.value);
        break;
    default:
        break;
    }
}

void DOCWebViewController::copyString(const QString& text) {
    copyTextToClipboard(text);
}

void DOCWebViewController::removeAllScriptMsgHandle() {
    if (webView_)
        webView_->webPage()->stopBridge();
}

void DOCWebViewController::buttonclick() {
    if (webView_)
        webView_->page()->runJavaScript(QStringLiteral("callbacktest()"));
}

}  // namespace service::web
