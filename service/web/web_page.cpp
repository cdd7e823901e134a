#include "service/web/web_page.h"

#include "platform/main_queue.h"
#include "service/web/page_rules.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QWebEngineLoadingInfo>
#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <cstdio>

namespace service::web {

// The object the page talks to. QWebChannel publishes every invokable, slot,
// signal and property of it, so it declares these two invokables and
// nothing else.
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(WebPage* page) : QObject(page), page_(page) {}

    // The sender is checked as the message arrives; the command runs on the
    // next turn, outside the channel's own call, so a block that drops the
    // host (and with it this page and channel) never returns into them.
    Q_INVOKABLE void MacCall(const QJsonValue& body) {
        if (!page_->accepts())
            return;
        platform::mainAsync(page_, [page = page_, body] {
            if (!page->stopped_ && page->macCall)
                page->macCall(body);
        });
    }
    Q_INVOKABLE void CppCall(const QJsonArray& values) {
        if (!page_->accepts())
            return;
        platform::mainAsync(page_, [page = page_, values] {
            if (!page->stopped_ && page->cppCall)
                page->cppCall(values);
        });
    }

private:
    WebPage* page_;
};

namespace {

const char kBridgeObjectName[] = "nuvexBridge";

// After qwebchannel.js: the page-side entries, queueing until the channel
// is up. Values pass as JSON; a left-out or undefined value arrives as null.
const char kShim[] = R"JS(
(function () {
  'use strict';
  if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined')
    return;
  var pending = [];
  var bridge = null;
  function send(entry, values) {
    if (bridge) bridge[entry](values); else pending.push([entry, values]);
  }
  var handler = Object.freeze({
    postMessage: function (body) { send('MacCall', body === undefined ? null : body); }
  });
  var external = Object.freeze({
    CppCall: function () {
      var values = Array.prototype.slice.call(arguments, 0, 4).map(function (v) {
        return v === undefined ? null : v;
      });
      send('CppCall', values);
    }
  });
  window.webkit = Object.freeze({ messageHandlers: Object.freeze({ MacCall: handler }) });
  window.external = external;
  window.addEventListener('load', function () { window.Window = external; });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.)JS" "nuvexBridge" R"JS(;
    pending.splice(0).forEach(function (call) { bridge[call[0]](call[1]); });
  });
})();
)JS";

}  // namespace

QString WebPage::bridgeScriptSource() {
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString text;
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
        else
            std::fprintf(stdout, "web page: qwebchannel.js is missing; the bridge is off\n");
        return text + QLatin1Char('\n') + QString::fromUtf8(kShim);
    }();
    return source;
}

WebPage::WebPage(QObject* parent)
    : QWebEnginePage(parent), channel_(new QWebChannel(this)), bridge_(new PageBridge(this)) {
    channel_->registerObject(QString::fromLatin1(kBridgeObjectName), bridge_);
    setWebChannel(channel_, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("nuvex-bridge"));
    script.setSourceCode(bridgeScriptSource());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Frames inside a page get no entries: only the page itself may speak.
    script.setRunsOnSubFrames(false);
    scripts().insert(script);
}

WebPage::~WebPage() = default;

void WebPage::stopBridge() {
    stopped_ = true;
}

bool WebPage::accepts() const {
    return !stopped_ && mayCommand(url(), commandOrigins());
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return navigationPolicy ? navigationPolicy(url, type, isMainFrame) : true;
}

void WebPage::javaScriptAlert(const QUrl&, const QString&) {}

bool WebPage::javaScriptConfirm(const QUrl&, const QString&) {
    return true;
}

bool WebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString* result) {
    if (result)
        *result = QStringLiteral("http");
    return true;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {
    // The service's pages log freely; their messages are not ours to trace.
}

WkwebView::WkwebView(QWidget* parent) : QWebEngineView(parent) {
    page_ = new WebPage(this);
    setPage(page_);
}

void WkwebView::watchFocusProxy() {
    // The engine's render widget, which gets the mouse events, is made with
    // the first page and may be replaced; follow it.
    QWidget* proxy = focusProxy();
    if (proxy == watched_)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = proxy;
    if (proxy) {
        proxy->installEventFilter(this);
        connect(proxy, &QObject::destroyed, this, [this, proxy] {
            if (watched_ == proxy)
                watched_ = nullptr;
        });
    }
}

bool WkwebView::event(QEvent* e) {
    const bool handled = QWebEngineView::event(e);
    if (page_ && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished || e->type() == QEvent::Show))
        watchFocusProxy();
    return handled;
}

bool WkwebView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == watched_ && e->type() == QEvent::MouseButtonRelease && wkblock_)
        wkblock_();
    return QWebEngineView::eventFilter(watched, e);
}

bool loadShowsFailureView(const QWebEngineLoadingInfo& info) {
    LoadOutcome outcome = LoadOutcome::Started;
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        outcome = LoadOutcome::Failed;
    else if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        outcome = LoadOutcome::Stopped;
    else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        outcome = LoadOutcome::Succeeded;
    LoadErrorDomain domain = LoadErrorDomain::Other;
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::NoErrorDomain: domain = LoadErrorDomain::None; break;
    case QWebEngineLoadingInfo::InternalErrorDomain: domain = LoadErrorDomain::Internal; break;
    case QWebEngineLoadingInfo::ConnectionErrorDomain: domain = LoadErrorDomain::Connection; break;
    case QWebEngineLoadingInfo::CertificateErrorDomain: domain = LoadErrorDomain::Certificate; break;
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: domain = LoadErrorDomain::Http; break;
    case QWebEngineLoadingInfo::FtpErrorDomain: domain = LoadErrorDomain::Ftp; break;
    case QWebEngineLoadingInfo::DnsErrorDomain: domain = LoadErrorDomain::Dns; break;
    }
    return showsFailureView(outcome, domain, info.errorCode(), info.isErrorPage());
}

void copyTextToClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

}  // namespace service::web

#include "web_page.moc"
