#pragma once
// The version and update page over the whole window content, made and
// dropped like the account page.

#include "service/web/service_panel.h"
#include "shell/overlay_page.h"

#include <QString>

namespace shell {

class VersionPage : public OverlayPage {
    Q_OBJECT
public:
    explicit VersionPage(QWidget* content) : OverlayPage(content) {}

    // The host, made on first use with its blocks.
    service::web::VersionViewController* versionVC();
    // The host if one exists.
    service::web::VersionViewController* currentHost() const;

    // The host takes the address; a page not shown yet is laid over the
    // content and loads it, a shown one only keeps it.
    void openVersionViewWithUrl(const QString& address);

protected:
    service::web::ServicePanel* makeHost(OpenBlock open) override;
};

}  // namespace shell
