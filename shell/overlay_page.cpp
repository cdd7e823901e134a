/*
 * Manages the one page host laid over the window content. host() makes and wires it on demand,
 * showHost() puts it over the content, and closePage() lets go of it, so that the next host()
 * builds another. The host's commands come back through callbacks that close the page or call the
 * function members, which may be unset.
 */
#include "shell/overlay_page.h"

#include "platform/self_update.h"
#include "service/web/service_panel.h"

#include <QEvent>
#include <QWidget>

namespace shell {

OverlayPage::OverlayPage(QWidget* content) : QObject(content), content_(content) {
    content->installEventFilter(this);
    checkForUpdates = [] { platform::SelfUpdater::checkForUpdates(); };
}

OverlayPage::~OverlayPage() = default;

service::web::ServicePanel* OverlayPage::host() {
    if (host_)
        return host_;
    // A closed host lives on until its deferred deletion and may outlive this object, so its
    // callbacks hold a QPointer and do nothing once it is gone.
    QPointer<OverlayPage> self(this);
    service::web::ServicePanel* host = makeHost([self](const QString& path, bool open) {
        if (!self)
            return;
        // Closed before the command runs, so the page does not cover what is opened.
        self->closePage();
        if (open && self->openDocumentWithFilePath)
            self->openDocumentWithFilePath(path);
        else if (!open && self->openFindwithurl)
            self->openFindwithurl(path);
    });
    host->hide();
    host_ = host;
    host->closeclick = [self] {
        if (self)
            self->closePage();
    };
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

bool OverlayPage::isShown() const {
    // The parent decides, not the visibility: a host that was made but not yet laid over the
    // content does not count.
    return host_ && host_->parentWidget() && content_ && host_->parentWidget() == content_;
}

bool OverlayPage::showHost() {
    if (!content_)
        return false;
    service::web::ServicePanel* panel = host();
    // setParent() hides a widget, so show() has to follow it.
    panel->setParent(content_);
    panel->setGeometry(content_->rect());
    panel->show();
    panel->raise();
    return true;
}

void OverlayPage::closePage() {
    if (!host_)
        return;
    // host_ is cleared first, so a call back into closePage() while the panel hides finds nothing
    // to do.
    QPointer<service::web::ServicePanel> panel = host_;
    host_ = nullptr;
    panel->hide();
    panel->setParent(nullptr);
    // The page's own command may be running inside the host: it goes later.
    panel->deleteLater();
}

bool OverlayPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize && isShown())
        host_->setGeometry(content_->rect());
    return QObject::eventFilter(watched, event);
}

}  // namespace shell
