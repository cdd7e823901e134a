#pragma once
// What the shell tests share: a private home (defaults, caches, runtime
// folder), a recorder of sheets, and a document tab that records what the
// window asks of it.

#include "platform/alerter.h"
#include "platform/service_address.h"
#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "shell/document_tab.h"
#include "tests/support/fixture_server/fixture_server.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

#include <chrono>

namespace shell_test {

class IsolatedHome {
public:
    IsolatedHome() {
        platform::UserDefaults::standard().setPath(home_.dir().file("config") + "/defaults.plist");
        platform::clearServiceAddresses();
        platform::Alerter::setRecorder([this](QWidget*, const QString& message) { sheets.append(message); });
    }
    ~IsolatedHome() {
        platform::Alerter::setRecorder(nullptr);
        platform::clearServiceAddresses();
        platform::UserDefaults::standard().reload();
    }
    const test_support::TempDir& dir() const { return home_.dir(); }
    QStringList sheets;

private:
    test_support::ScopedXdgHome home_;
};

inline void pumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return test_support::waitUntil(
        done, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }, std::chrono::milliseconds(ms));
}

// Pumps until the server has had no new request for a moment, so that the
// follow-ups of an answer (the update file, ...) arrive before it goes.
inline void waitUntilQuiet(const fixture::FixtureServer& server) {
    int seen = -1;
    while (seen != server.requestCount()) {
        seen = server.requestCount();
        pumpFor(150);
    }
}

// Records the addresses handed to the desktop (browser, file manager)
// through QDesktopServices::setUrlHandler(scheme, recorder, "open").
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

// A heartbeat that never beats: no request goes out later on its own.
class NoHeartbeat : public service::HeartbeatScheduler {
public:
    void schedule(std::chrono::seconds, std::function<void()>) override {}
    void cancel() override {}
};

// A document controller that opens nothing: "local" reports at once while
// its view loads (as the document view does), the others when told.
class FakeDocumentTab : public shell::DocumentTab {
public:
    FakeDocumentTab(shell::DocumentRequest request, BackBlock back) : request(std::move(request)), back(std::move(back)) {
        label = new QLabel(this->request.argument);
    }
    ~FakeDocumentTab() override { delete label; }
    QWidget* view() override { return label; }
    void loadView() override {
        if (request.kind == QLatin1String("local") && back)
            back(QStringLiteral("reported title"), QFileInfo(request.argument).suffix());
    }
    QString typeString() const override { return request.kind; }
    QString filePath() const override { return request.kind == QLatin1String("web") ? QString() : request.argument; }
    std::optional<QString> p_code() const override {
        if (request.kind == QLatin1String("web"))
            return request.argument;
        if (request.kind == QLatin1String("local-xdf"))
            return QFileInfo(request.argument).fileName();
        return std::nullopt;
    }
    void resetupFrame(const QRectF& rect) override { frames.push_back(rect); }
    void exitNoteModel() override { ++noteExits; }
    void zoomIn() override { ++zoomIns; }
    void zoomOut() override { ++zoomOuts; }
    void exitFullScreen() override { ++fullScreenExits; }

    shell::DocumentRequest request;
    BackBlock back;
    QLabel* label;
    std::vector<QRectF> frames;
    int noteExits = 0, zoomIns = 0, zoomOuts = 0, fullScreenExits = 0;
};

// Installs the fake for the object's lifetime and keeps every tab it made.
class FakeDocuments {
public:
    FakeDocuments() {
        shell::setDocumentTabFactory([this](const shell::DocumentRequest& r, shell::DocumentTab::BackBlock back) {
            auto tab = std::make_unique<FakeDocumentTab>(r, std::move(back));
            made.push_back(tab.get());
            return tab;
        });
    }
    ~FakeDocuments() { shell::setDocumentTabFactory(nullptr); }
    std::vector<FakeDocumentTab*> made;  // not owned; may be gone
};

}  // namespace shell_test
