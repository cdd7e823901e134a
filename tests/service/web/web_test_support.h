#pragma once
// What the page-host tests share: fixture pages that record the scripts the
// client sends them, running page JS and waiting for its effects.

#include "service/http_tool.h"
#include "service/web/web_page.h"
#include "tests/service/service_test_support.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace web_test {

using service_test::pumpEvents;
using service_test::waitFor;

// A page whose setPercent/cancelDownload record each call in window.calls.
inline QByteArray recordingPage(const QByteArray& body = {}) {
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><script>"
           "window.calls = [];"
           "function setPercent(p) { calls.push('setPercent(' + p.toFixed(2) + ')'); }"
           "function cancelDownload() { calls.push('cancelDownload()'); }"
           "</script></head><body>" +
           body + "</body></html>";
}

inline fixture::Response html(const QByteArray& body, int status = 200) {
    return fixture::Response::text(body, status, "text/html; charset=utf-8");
}

// Runs a script in the page and gives its result.
inline QVariant runJs(QWebEnginePage* page, const QString& script) {
    bool done = false;
    QVariant result;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(waitFor([&] { return done; }, 8000)) << script.toStdString();
    return result;
}

// Posts a command the way the page's newer entry does.
inline void postMessage(QWebEnginePage* page, const QString& jsArray) {
    runJs(page, QStringLiteral("window.webkit.messageHandlers.MacCall.postMessage(%1); true").arg(jsArray));
}
inline void cppCall(QWebEnginePage* page, const QString& jsArguments) {
    runJs(page, QStringLiteral("window.external.CppCall(%1); true").arg(jsArguments));
}

// Waits until the page has finished a load of the URL (any result).
class LoadWatch {
public:
    explicit LoadWatch(QWebEnginePage* page) {
        connection_ = QObject::connect(page, &QWebEnginePage::loadFinished, page, [this, page](bool ok) {
            ++finished;
            lastOk = ok;
            lastUrl = page->url();
        });
    }
    bool waitForLoads(int count, int ms = 15000) {
        return waitFor([&] { return finished >= count; }, ms);
    }
    ~LoadWatch() { QObject::disconnect(connection_); }
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;
    int finished = 0;
    bool lastOk = false;
    QUrl lastUrl;

private:
    QMetaObject::Connection connection_;
};

// Every text put on the clipboard, in order; a copy command from a page is
// the barrier that shows the page's earlier commands have been handled.
class ClipboardLog {
public:
    ClipboardLog() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        connection_ = QObject::connect(clipboard, &QClipboard::dataChanged, [this, clipboard] {
            const QString text = clipboard->text();
            if (!text.isEmpty())
                texts << text;
        });
    }
    ~ClipboardLog() { QObject::disconnect(connection_); }
    bool waitFor(const QString& text, int ms = 8000) {
        return web_test::waitFor([&] { return texts.contains(text); }, ms);
    }
    QStringList texts;

private:
    QMetaObject::Connection connection_;
};

// Lets the events of a while run, for checks that something did not happen.
inline void settle(int ms = 400) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        pumpEvents();
}

// The calls a recording page has received.
inline QStringList pageCalls(QWebEnginePage* page) {
    return runJs(page, QStringLiteral("window.calls.join('|')")).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

}  // namespace web_test
