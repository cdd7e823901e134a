#include "shell/version_page.h"

namespace shell {

service::web::ServicePanel* VersionPage::makeHost(OpenBlock open) {
    auto* host = new service::web::VersionViewController;
    host->setOpenpdf(std::move(open));
    return host;
}

service::web::VersionViewController* VersionPage::versionVC() {
    return static_cast<service::web::VersionViewController*>(host());
}

service::web::VersionViewController* VersionPage::currentHost() const {
    return static_cast<service::web::VersionViewController*>(currentPanel());
}

void VersionPage::openVersionViewWithUrl(const QString& address) {
    // The update page only stores its address; it loads it when it is
    // first shown.
    versionVC()->setUrl(address);
    if (!isShown())
        showHost();
}

}  // namespace shell
