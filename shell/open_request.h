#pragma once
// What an opening request from outside asks for, as pure functions: the
// first file, file URL or link of a request becomes a document code, a file
// path or nothing at all. Links of the client's scheme carry a page address
// of the service in the service text codec; only a document page of it names
// something to open.
//
// A link never names a local file: a web page could otherwise make the
// client open, or unpack into its cache, any file it likes. And a code names
// a folder of the cache root, so only one plain path component counts as a
// code (see service::isPlainDocumentCode).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace shell {

inline constexpr const char* kLinkScheme = "vorlapod://";

// The text between the last "p-" before the first ".html" and that ".html"
// of a decoded page address; none when either is missing, the code would be
// empty, or it is not one plain path component.
std::optional<QString> documentCodeOf(const QString& address);

struct OpenTarget {
    enum class Kind {
        Code,         // open the online document `text`
        Path,         // open the local file `text`
        NoDocument,   // a link without a document: the sheet, nothing opened
    };
    Kind kind = Kind::NoDocument;
    QString text;
    bool operator==(const OpenTarget&) const = default;
};

// The common opener's choice: the first of `texts`, else the first URL of
// `urls` (a file URL gives its path), else `filename`. Further elements are
// not opened. None when there is nothing at all to open.
std::optional<OpenTarget> openTargetOf(const QStringList& texts, const QList<QUrl>& urls, const QString& filename);

// Where the main window sends an address (links of web tabs, the header's
// address field): a document page of the service opens its code in a
// document tab, a document page without a usable code opens nothing, and any
// other address opens a web tab.
struct AddressRoute {
    enum class Kind { Document, Nothing, Web };
    Kind kind = Kind::Nothing;
    QString code;
    bool operator==(const AddressRoute&) const = default;
};
AddressRoute routeAddress(const QString& address);

}  // namespace shell
