#pragma once
// The account page over the whole window content (tab strip, header and
// tab): one page host at a time, dropped on every close so the next opening
// gets a fresh host with fresh blocks.

#include "service/web/service_panel.h"
#include "shell/overlay_page.h"

#include <QString>

namespace shell {

// "<client api>?act=<act>&token=<token>&if_check_remote_login=1", the
// token percent-encoded.
QString accountPageAddress(const QString& clientApi, const QString& act, const QString& token);
// The act value of the account page: the setting "accountPageAct".
QString accountPageAct();

class AccountPage : public OverlayPage {
    Q_OBJECT
public:
    explicit AccountPage(QWidget* content) : OverlayPage(content) {}

    // The host, made on first use with its blocks.
    service::web::AccountViewController* accountVC();
    // The host if one exists.
    service::web::AccountViewController* currentHost() const;

    // Shows the page with the address; a page already shown keeps its own.
    void openAccountPageWithUrl(const QString& address);
    // The page for the current token, unless a dialog or a page lies over
    // the window.
    void openWithCurrentToken(bool windowHasChildWindow, bool contentCovered);

protected:
    service::web::ServicePanel* makeHost(OpenBlock open) override;
};

}  // namespace shell
