#include "platform/self_update.h"

#include "platform/service_address.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstdio>

namespace platform {

bool SelfUpdater::checkForUpdates() {
    // The service's site is the page to fall back on; it follows the "site"
    // setting wherever that points.
    const std::string site = serviceAddress("site", "http://www.nuvex.com");
    const QUrl page(QString::fromStdString(serviceAddress("clientDownloadPage", site)), QUrl::StrictMode);
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || page.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        std::fprintf(stdout, "self-update: the download page is not a web address\n");
        return false;
    }
    return QDesktopServices::openUrl(page);
}

}  // namespace platform
