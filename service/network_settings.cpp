#include "service/network_settings.h"

#include "platform/user_defaults.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdio>

namespace service {

QString extraCaFile() {
    return QString::fromStdString(platform::UserDefaults::standard().string(kExtraCaFileSetting));
}

bool apiOverTls() {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.value(kApiOverTlsSetting))
        return true;
    return defaults.boolValue(kApiOverTlsSetting);
}

bool applyTrustSettings() {
    // Reading the system's store takes a while; it does not change under us.
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    QList<QSslCertificate> authorities = system;
    const QString file = extraCaFile();
    bool ok = true;
    if (!file.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(file, QSsl::Pem);
        if (extra.isEmpty()) {
            std::fprintf(stderr, "network: no certificate in %s\n", file.toLocal8Bit().constData());
            ok = false;
        }
        authorities += extra;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(config);
    return ok;
}

}  // namespace service
