#pragma once
// The panels the shell lays over its main window for two of the service's
// pages: the account page (AccountViewController, login hand-over,
// configuration refresh) and the update page (VersionViewController). Both
// are this one panel: a dimmed backdrop, a 400 x 480 web view in the middle
// with a close button and a spinner until the first page has loaded, the
// failure view, the script bridge with its command table, and downloads with
// progress pushed to the page. The two differ only in a few command rows,
// the download's completion and when the page is first loaded.

#include "service/web/bridge_commands.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <QAbstractButton>
class QWebEngineLoadingInfo;

namespace service::web {

class FailView;
class WkwebView;

// What a save panel is asked, and what it answers (none: cancelled).
struct SaveRequest {
    QString proposedName;
    QString message;        // "Choose the path to save the document"
    QString format;         // lower-case extension, may be empty
};
using SaveChooser = std::function<void(QWidget* window, const SaveRequest& request,
                                       std::function<void(std::optional<QString> path)> done)>;

class ServicePanel : public QWidget {
    Q_OBJECT
public:
    ~ServicePanel() override;

    PanelKind kind() const { return kind_; }

    const QString& url() const { return url_; }
    // Account page: stores and loads. Update page: only stores; the page is
    // loaded when the panel is built.
    void setUrl(const QString& url);

    // The document the page was opened for: its code (kept only), its title
    // (the stem of a download's proposed name) and its format (the
    // extension, in lower case).
    const QString& p_code() const { return p_code_; }
    void setP_code(const QString& code) { p_code_ = code; }
    const QString& titlestr() const { return titlestr_; }
    void setTitlestr(const QString& title) { titlestr_ = title; }
    const QString& docformat() const { return docformat_; }
    void setDocformat(const QString& format) { docformat_ = format; }

    std::function<void()> closeclick;
    std::function<void()> startUpdate;
    std::function<void()> completeDownload;
    std::function<void()> loginSuccess;
    std::function<void()> loginExit;

    // The panel's parts, built once on first show (or first load).
    void buildPanelIfNeeded();
    WkwebView* wkWebView() const { return webView_; }
    QWidget* backView() const { return backView_; }
    QAbstractButton* closebutton() const { return closebutton_; }
    QWidget* indicator() const { return indicator_; }
    FailView* failView() const { return failView_; }
    bool failViewShown() const;

    // The panel's entries, reachable without a page (tests).
    void MacCall(const QJsonArray& a);
    void CppCall(const QJsonArray& values);
    void downloadwithurlstr(const QString& address);
    void copyString(const QString& text);
    void buttonclick(double percent);

    // The save panel; tests replace it.
    static void setSaveChooser(SaveChooser chooser);

protected:
    ServicePanel(PanelKind kind, QWidget* parent);

    // The path of the last saved download and its folder, by their names
    // in each host.
    QString savedPath_, savedFolder_;
    std::function<void(const QString& path, bool open)> openBlock_;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The account page's configuration refresh after a token hand-over.
    virtual void refreshConfiguration() {}

private:
    void perform(const BridgeActions& actions);
    void loadStoredUrl();
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void showFailView();
    void reload();
    void layoutWebView();
    void runScript(const QString& script);

    PanelKind kind_;
    QString url_;
    QString p_code_, titlestr_, docformat_;
    bool built_ = false;
    WkwebView* webView_ = nullptr;
    QWidget* backView_ = nullptr;
    QPointer<QAbstractButton> closebutton_;
    QPointer<QWidget> indicator_;
    FailView* failView_ = nullptr;
};

class AccountViewController : public ServicePanel {
    Q_OBJECT
public:
    explicit AccountViewController(QWidget* parent = nullptr);

    const QString& localFileURL() const { return savedPath_; }
    const QString& finderUrl() const { return savedFolder_; }
    void setLocalFileURL(const QString& path) { savedPath_ = path; }
    void setFinderUrl(const QString& folder) { savedFolder_ = folder; }
    // Open the saved file (YES) or reveal its folder (NO).
    void setOpenFile(std::function<void(const QString& path, bool open)> block) { openBlock_ = std::move(block); }

    // The configuration refresh after a login hand-over: the account's
    // own refresh, whose stored login flag then runs loginSuccess ("1") or
    // loginExit ("0"), and the panel's own request for the same answer.
    void switchloginRequest();

protected:
    void refreshConfiguration() override { switchloginRequest(); }
};

class VersionViewController : public ServicePanel {
    Q_OBJECT
public:
    explicit VersionViewController(QWidget* parent = nullptr);

    const QString& pdfurl() const { return savedPath_; }
    const QString& FinderUrl() const { return savedFolder_; }
    void setPdfurl(const QString& path) { savedPath_ = path; }
    void setFinderUrl(const QString& folder) { savedFolder_ = folder; }
    void setOpenpdf(std::function<void(const QString& path, bool open)> block) { openBlock_ = std::move(block); }
};

// The members of a configuration answer ("result" 0, "config_json" in the
// codec) to store, each as (user-default key, plain text): non-empty texts,
// and "upload_max_size" whenever it is a text. Empty for any other answer.
std::vector<std::pair<QString, QString>> configValuesFromReply(const QByteArray& body);

}  // namespace service::web
