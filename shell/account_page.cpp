#include "shell/account_page.h"

#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "service/service_addresses.h"

#include <QUrl>

namespace shell {

QString accountPageAddress(const QString& clientApi, const QString& act, const QString& token) {
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return QStringLiteral("%1?act=%2&token=%3&if_check_remote_login=1").arg(clientApi, enc(act), enc(token));
}

QString accountPageAct() {
    const std::string act = platform::UserDefaults::standard().string("accountPageAct");
    return act.empty() ? QStringLiteral("user_center") : QString::fromStdString(act);
}

service::web::ServicePanel* AccountPage::makeHost(OpenBlock open) {
    auto* host = new service::web::AccountViewController;
    host->setOpenFile(std::move(open));
    return host;
}

service::web::AccountViewController* AccountPage::accountVC() {
    return static_cast<service::web::AccountViewController*>(host());
}

service::web::AccountViewController* AccountPage::currentHost() const {
    return static_cast<service::web::AccountViewController*>(currentPanel());
}

void AccountPage::openAccountPageWithUrl(const QString& address) {
    // The account page loads as soon as it gets its address, so a shown
    // page is left alone.
    if (isShown() || !showHost())
        return;
    accountVC()->setUrl(address);
}

void AccountPage::openWithCurrentToken(bool windowHasChildWindow, bool contentCovered) {
    if (windowHasChildWindow || contentCovered || isShown())
        return;
    openAccountPageWithUrl(
        accountPageAddress(service::ServiceAddresses::clientApi(), accountPageAct(), service::AccountTool::tokenID()));
}

}  // namespace shell
