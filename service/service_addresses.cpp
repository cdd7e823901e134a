/*
 * Builds the service's addresses by adding fixed paths to a base address that has lost its
 * trailing slashes, so a join gives one slash. The bases are looked up at each call and not kept
 * here.
 */
#include "service/service_addresses.h"

#include "platform/service_address.h"
#include "service/network_settings.h"

namespace service {
namespace {

const platform::ServiceAddress kSite{"site", "http://www.nuvex.com"};

QString trimmed(std::string address) {
    QString text = QString::fromStdString(address);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

}  // namespace

QString ServiceAddresses::secureFormOf(const QString& address) {
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QStringLiteral("https://") + address.mid(7);
    return address;
}

QString ServiceAddresses::site() {
    return trimmed(kSite.value());
}

QString ServiceAddresses::secureSite() {
    // The fallback is made from site, so changing that one setting moves both.
    const QString fallback = secureFormOf(site());
    return trimmed(platform::serviceAddress("secureSite", fallback.toStdString()));
}

QString ServiceAddresses::apiSite() {
    return apiOverTls() ? secureSite() : site();
}

QString ServiceAddresses::clientApi() { return apiSite() + QStringLiteral("/api/client_api2.php"); }
QString ServiceAddresses::boxApi() { return apiSite() + QStringLiteral("/api/boxapi2.php"); }
QString ServiceAddresses::docApi() { return apiSite() + QStringLiteral("/doc.php"); }
QString ServiceAddresses::docDownload() { return secureSite() + QStringLiteral("/doc.php"); }
QString ServiceAddresses::annotate() { return secureSite() + QStringLiteral("/annotate.php"); }
QString ServiceAddresses::updateFile() { return site() + QStringLiteral("/vorlapod/Mac_update.txt"); }

}  // namespace service
