#pragma once
// Addresses that come from outside (page hosts of a description, download
// links of a page) are fetched only over http and https: the network
// manager would also read local files, resources and inline data.

#include <QString>
#include <QUrl>

namespace service {

inline bool isWebAddress(const QString& url) {
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

}  // namespace service
