/*
 * Decides what an outside request or an address opens. openTargetOf() picks one text from the
 * request, sends a link through the codec and documentCodeOf(), and treats the rest as paths.
 * routeAddress() takes plain addresses and sorts them into document, nothing or web tab. Both
 * accept a code only through isCode(), so one rule decides what counts as a code.
 */
#include "shell/open_request.h"

#include "service/doc_base64.h"
#include "service/doc_description.h"
#include "shell/startup_answer.h"

namespace shell {
namespace {

bool isCode(const QString& text) {
    return service::isPlainDocumentCode(text.toStdString());
}

}  // namespace

std::optional<QString> documentCodeOf(const QString& address) {
    const qsizetype n = address.size();
    qsizetype start = -1;
    qsizetype end = -1;
    // A later "p-" moves start on, and the first ".html" ends the scan: "a/p-7-p-88.html" gives
    // "88".
    for (qsizetype i = 0; i + 5 <= n; ++i) {
        if (address.at(i) == QLatin1Char('p') && address.at(i + 1) == QLatin1Char('-'))
            start = i + 2;
        if (QStringView(address).mid(i, 5) == QLatin1String(".html")) {
            end = i;
            break;
        }
    }
    // "p-.html" leaves start and end both at 2, an empty code.
    if (start < 0 || end < 0 || start >= end)
        return std::nullopt;
    const QString code = address.mid(start, end - start);
    if (!isCode(code))
        return std::nullopt;
    return code;
}

std::optional<OpenTarget> openTargetOf(const QStringList& texts, const QList<QUrl>& urls, const QString& filename) {
    QString text;
    if (!texts.isEmpty())
        text = texts.first();
    else if (!urls.isEmpty())
        text = urls.first().toString(QUrl::FullyEncoded);
    else
        text = filename;
    // An empty first text ends here too, even when urls has entries.
    if (text.isEmpty())
        return std::nullopt;

    const QString scheme = QString::fromLatin1(kLinkScheme);
    // Every way out of this block returns, so a link that cannot be decoded ends as NoDocument and
    // is never taken for a path.
    if (text.contains(scheme)) {
        const QString rest = text.mid(scheme.size());
        const QString address = service::DocBase64::textFromBase64String(rest).value_or(QString());
        if (!address.isEmpty() && address.contains(QLatin1String("p-"))) {
            if (const auto code = documentCodeOf(address))
                return OpenTarget{OpenTarget::Kind::Code, *code};
        }
        return OpenTarget{OpenTarget::Kind::NoDocument, {}};
    }
    if (!urls.isEmpty() && texts.isEmpty() && text.contains(QLatin1String("file:"))) {
        const QUrl url(text);
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return OpenTarget{OpenTarget::Kind::NoDocument, {}};
        return OpenTarget{OpenTarget::Kind::Path, url.toLocalFile()};
    }
    return OpenTarget{OpenTarget::Kind::Path, text};
}

AddressRoute routeAddress(const QString& address) {
    if (!address.contains(QLatin1String("com/p")) && !address.contains(QLatin1String("cn/p")))
        return {AddressRoute::Kind::Web, {}};
    // Takes the first "p-" of the address, where documentCodeOf() takes the last before ".html".
    const qsizetype p = address.indexOf(QLatin1String("p-"));
    if (p <= 0)
        return {AddressRoute::Kind::Nothing, {}};
    // The address from "p-" on without its path extension, less "p-".
    QString tail = address.mid(p);
    const qsizetype slash = tail.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = tail.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder and stays. "p-12.html" becomes "p-12", which
    // gives the code "12".
    if (dot > slash && dot > 0)
        tail.truncate(dot);
    const QString code = tail.mid(2);
    // leadingInteger() reads "12abc" as 12, so isCode() still has to judge the whole text.
    if (leadingInteger(code) <= 0 || !isCode(code))
        return {AddressRoute::Kind::Nothing, {}};
    return {AddressRoute::Kind::Document, code};
}

}  // namespace shell
