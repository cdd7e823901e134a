#pragma once
// The account page over the whole window content (tab strip, header and
// tab): one page host at a time, dropped on every close so the next opening
// gets a fresh host with fresh blocks.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "service/web/service_panel.h"

namespace shell {

// "<client api>?act=<act>&token=<token>&if_check_remote_login=1", the
// token percent-encoded.
QString accountPageAddress(const QString& clientApi, const QString& act, const QString& token);
// The act value of the account page: the setting "accountPageAct".
QString accountPageAct();

class AccountPage : public QObject {
    Q_OBJECT
public:
    // `content`: the window content the page covers.
    explicit AccountPage(QWidget* content);
    ~AccountPage() override;

    // The host, made on first use with its blocks.
    service::web::AccountViewController* accountVC();
    // The host if one exists.
    service::web::AccountViewController* currentHost() const { return host_; }
    bool isShown() const;

    // Shows the page with the address; a page already shown keeps its own.
    void openAccountPageWithUrl(const QString& address);
    // The page for the current token, unless a dialog or a page lies over
    // the window.
    void openWithCurrentToken(bool windowHasChildWindow, bool contentCovered);
    // Removes the page and drops its host.
    void closePage();

    // What the page's commands reach.
    std::function<void(const QString& path)> openDocumentWithFilePath;
    std::function<void(const QString& path)> openFindwithurl;
    std::function<void()> closeVorlaDiskVC;
    std::function<void()> checkForUpdates;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> content_;
    QPointer<service::web::AccountViewController> host_;
};

}  // namespace shell
