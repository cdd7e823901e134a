#pragma once
// The rules the page hosts apply to addresses, as pure functions: which
// pages may drive the client, which links the web tab hands to the shell,
// which load failures show the failure view, the scripts sent to pages and
// the file name proposed for a download.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace service::web {

// --- Who may send commands -------------------------------------------------
// Only the service's own pages and the bundled pages may drive the client;
// any other page (a foreign site a link led to, or one framed inside a
// service page) could otherwise set the token, write the clipboard, start
// downloads or open tabs.

// The origins ("scheme://host[:port]") allowed to send commands: the list
// of the "pageOrigins" address setting (separated by blanks or commas) when
// set, else the origins of the service's own site addresses.
QStringList commandOrigins();
// "scheme://host:port" of an address with its default port made explicit;
// empty when it has no scheme or host.
QString originOf(const QUrl& url);
// A file inside the application's resource bundle "VorlaDisk.bundle".
bool isBundledPage(const QUrl& url);
// Whether a page showing `mainFrameUrl` may send commands.
bool mayCommand(const QUrl& mainFrameUrl, const QStringList& origins);

// --- The web tab's links ---------------------------------------------------

inline constexpr const char* kSearchPageMarker = "VorlaDisk.bundle/search_nuvex.html";

enum class LinkDecision {
    Allow,         // loads in the tab
    HandToShell,   // cancelled; `webclick` gets the link
};
// The tab's link rules on the absolute text of a link, first match decides:
// tag links go to the shell on the home-page tabs (firstPage) and load in
// place elsewhere; document links always go to the shell; a "com/b-" link
// goes to the shell unless the tab's own address is such a page.
LinkDecision tabLinkDecision(const QString& link, bool firstPage, const QString& urlStr);
// What the tab loads for an address: the bundled search page as a file, an
// http(s) address as itself; anything else nothing (an empty URL).
QUrl tabLoadUrl(const QString& address);
// Whether the tab's main frame may show the address at all (http, https, or
// a bundled page).
bool tabMayShow(const QUrl& url);

// --- Load failures ---------------------------------------------------------

enum class LoadOutcome { Started, Succeeded, Stopped, Failed };
enum class LoadErrorDomain { None, Internal, Connection, Certificate, Http, Ftp, Dns, Other };
// Whether a finished load should show the failure view: only a load that
// failed before the page had anything to show. A navigation the host
// refused and an aborted load (both "stopped", or net error -3), and an HTTP
// error answer that brought a page of its own are not failures of the page.
bool showsFailureView(LoadOutcome outcome, LoadErrorDomain domain, int errorCode, bool isErrorPage);

// --- Scripts to pages ------------------------------------------------------
// Fixed function names; numbers always with "." and two decimals, whatever
// the locale; never a text spliced in.
QString setPercentScript(double percent);
QString cancelDownloadScript();

// --- Downloads -------------------------------------------------------------
// The name proposed for a download: "<title>.<format in lower case>"; with
// no title, the address's last path segment as a plain name, else
// "download"; the extension only when the format is known (and not twice).
QString proposedFileName(const QString& title, const QString& format, const QString& address);

}  // namespace service::web
