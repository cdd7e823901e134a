#include "shell/account_page.h"

#include "platform/self_update.h"
#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "service/service_addresses.h"
#include "service/web/service_panel.h"

#include <QEvent>
#include <QUrl>
#include <QWidget>

namespace shell {

QString accountPageAddress(const QString& clientApi, const QString& act, const QString& token) {
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return QStringLiteral("%1?act=%2&token=%3&if_check_remote_login=1").arg(clientApi, enc(act), enc(token));
}

QString accountPageAct() {
    const std::string act = platform::UserDefaults::standard().string("accountPageAct");
    return act.empty() ? QStringLiteral("user_center") : QString::fromStdString(act);
}

AccountPage::AccountPage(QWidget* content) : QObject(content), content_(content) {
    content->installEventFilter(this);
    checkForUpdates = [] { platform::SelfUpdater::checkForUpdates(); };
}

AccountPage::~AccountPage() = default;

service::web::AccountViewController* AccountPage::accountVC() {
    if (host_)
        return host_;
    auto* host = new service::web::AccountViewController;
    host->hide();
    host_ = host;
    QPointer<AccountPage> self(this);
    host->closeclick = [self] {
        if (self)
            self->closePage();
    };
    host->setOpenFile([self](const QString& path, bool open) {
        if (!self)
            return;
        self->closePage();
        if (open && self->openDocumentWithFilePath)
            self->openDocumentWithFilePath(path);
        else if (!open && self->openFindwithurl)
            self->openFindwithurl(path);
    });
    host->startUpdate = [self] {
        if (!self)
            return;
        if (self->checkForUpdates)
            self->checkForUpdates();
        self->closePage();
    };
    host->loginExit = [self] {
        if (self && self->closeVorlaDiskVC)
            self->closeVorlaDiskVC();
    };
    return host;
}

bool AccountPage::isShown() const {
    return host_ && host_->parentWidget() && content_ && host_->parentWidget() == content_;
}

void AccountPage::openAccountPageWithUrl(const QString& address) {
    if (!content_)
        return;
    service::web::AccountViewController* host = accountVC();
    if (isShown())
        return;
    host->setParent(content_);
    host->setGeometry(content_->rect());
    host->show();
    host->raise();
    host->setUrl(address);
}

void AccountPage::openWithCurrentToken(bool windowHasChildWindow, bool contentCovered) {
    if (windowHasChildWindow || contentCovered || isShown())
        return;
    openAccountPageWithUrl(
        accountPageAddress(service::ServiceAddresses::clientApi(), accountPageAct(), service::AccountTool::tokenID()));
}

void AccountPage::closePage() {
    if (!host_)
        return;
    QPointer<service::web::AccountViewController> host = host_;
    host_ = nullptr;
    host->hide();
    host->setParent(nullptr);
    // The page's own command may be running inside the host: it goes later.
    host->deleteLater();
}

bool AccountPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize && isShown())
        host_->setGeometry(content_->rect());
    return QObject::eventFilter(watched, event);
}

}  // namespace shell
