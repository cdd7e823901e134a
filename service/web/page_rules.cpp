#include "service/web/page_rules.h"

#include "platform/service_address.h"
#include "service/service_addresses.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace service::web {
namespace {

// A list of origins; empty means the service's own sites.
const platform::ServiceAddress kPageOrigins{"pageOrigins", ""};

}  // namespace

QString originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (scheme.isEmpty() || host.isEmpty())
        return {};
    int port = url.port();
    if (port < 0)
        port = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return port < 0 ? scheme + QStringLiteral("://") + host
                    : scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port);
}

QStringList commandOrigins() {
    QStringList addresses;
    const QString listed = QString::fromStdString(kPageOrigins.value());
    if (!listed.trimmed().isEmpty()) {
        addresses = listed.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    } else {
        addresses << ServiceAddresses::site() << ServiceAddresses::secureSite();
    }
    QStringList origins;
    for (const QString& address : addresses) {
        const QString origin = originOf(QUrl(address));
        if (!origin.isEmpty() && !origins.contains(origin))
            origins << origin;
    }
    return origins;
}

bool isBundledPage(const QUrl& url) {
    if (!url.isLocalFile())
        return false;
    // The canonical path, so "VorlaDisk.bundle/../x" cannot pass for it.
    QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty())
        return false;
    for (QDir dir = QFileInfo(path).dir(); !dir.isRoot(); dir.cdUp())
        if (dir.dirName() == QLatin1String("VorlaDisk.bundle"))
            return true;
    return false;
}

bool mayCommand(const QUrl& mainFrameUrl, const QStringList& origins) {
    if (isBundledPage(mainFrameUrl))
        return true;
    const QString origin = originOf(mainFrameUrl);
    return !origin.isEmpty() && origins.contains(origin);
}

LinkDecision tabLinkDecision(const QString& link, bool firstPage, const QString& urlStr) {
    if (link.contains(QLatin1String("com/tag")) || link.contains(QLatin1String("cn/tag")))
        return firstPage ? LinkDecision::HandToShell : LinkDecision::Allow;
    if (link.contains(QLatin1String("com/p-")) || link.contains(QLatin1String("cn/p-")))
        return LinkDecision::HandToShell;
    if (link.contains(QLatin1String("com/b-")) && !urlStr.contains(QLatin1String("com/b-")))
        return LinkDecision::HandToShell;
    return LinkDecision::Allow;
}

QUrl tabLoadUrl(const QString& address) {
    if (address.contains(QLatin1String(kSearchPageMarker))) {
        QUrl url = address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(address)
                                                                                     : QUrl::fromLocalFile(address);
        return isBundledPage(url) ? url : QUrl();
    }
    const QUrl url(address);
    return tabMayShow(url) && !url.isLocalFile() ? url : QUrl();
}

bool tabMayShow(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return isBundledPage(url);
}

bool showsFailureView(LoadOutcome outcome, LoadErrorDomain domain, int errorCode, bool isErrorPage) {
    if (outcome != LoadOutcome::Failed)
        return false;
    // net::ERR_ABORTED: the host refused the navigation, or it was stopped.
    if (errorCode == -3 && domain == LoadErrorDomain::Internal)
        return false;
    // An HTTP error status whose answer has a body shows that body; only one
    // without content leaves the engine's own error page.
    if (domain == LoadErrorDomain::Http)
        return isErrorPage;
    return true;
}

QString setPercentScript(double percent) {
    return QStringLiteral("setPercent(%1)").arg(QString::number(percent, 'f', 2));
}

QString cancelDownloadScript() {
    return QStringLiteral("cancelDownload()");
}

QString proposedFileName(const QString& title, const QString& format, const QString& address) {
    // A plain name: no folder part, no leading dots that would hide or climb.
    auto plain = [](QString name) {
        name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
        name.remove(QChar(0));
        while (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
        return name.trimmed();
    };
    const QString extension = format.toLower();
    QString stem = plain(title);
    bool fromAddress = false;
    if (stem.isEmpty()) {
        const QString segment = QUrl(address).path().section(QLatin1Char('/'), -1);
        stem = plain(QUrl::fromPercentEncoding(segment.toUtf8()));
        fromAddress = true;
    }
    if (stem.isEmpty()) {
        stem = QStringLiteral("download");
        fromAddress = false;
    }
    if (extension.isEmpty())
        return stem;
    if (fromAddress && stem.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        return stem;
    return stem + QLatin1Char('.') + extension;
}

}  // namespace service::web
