// Address rules of the page hosts: who may command, the web tab's links,
// which load failures show the failure view, scripts, proposed names.
#include "service/web/page_rules.h"

#include "platform/service_address.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <clocale>

using namespace service::web;

namespace {

// Service addresses are shared by the whole process, so they are cleared in a destructor, which
// also runs when a test ends early.
struct AddressGuard {
    ~AddressGuard() { platform::clearServiceAddresses(); }
};

}  // namespace

TEST(PageRules, CommandOriginsFollowTheServiceSites) {
    AddressGuard guard;
    platform::setServiceAddress("site", "http://127.0.0.1:4010");
    // The slash at the end is deliberate: an origin is scheme, host and port, so it must be gone
    // from the list below.
    platform::setServiceAddress("secureSite", "https://127.0.0.1:4011/");
    const QStringList origins = commandOrigins();
    EXPECT_EQ(origins, (QStringList{"http://127.0.0.1:4010", "https://127.0.0.1:4011"}));

    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:4010/account.html?x=1", true},
        {"https://127.0.0.1:4011/", true},
        {"http://127.0.0.1:4011/", false},     // scheme differs
        {"http://127.0.0.1:4012/", false},     // port differs
        {"http://localhost:4010/", false},     // host differs
        {"http://127.0.0.1:4010.evil/", false},
        {"about:blank", false},
        {"data:text/html,x", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayCommand(QUrl(c.url), origins), c.allowed) << c.url;

    // The default site's origin has its port made explicit.
    platform::clearServiceAddresses();
    EXPECT_TRUE(commandOrigins().contains("http://www.nuvex.com:80"));
    // The page address names no port, so it only matches if its default port, 443, is filled in as
    // well.
    EXPECT_TRUE(mayCommand(QUrl("https://www.nuvex.com/x"), commandOrigins()));

    // One setting lists them instead.
    platform::setServiceAddress("pageOrigins", "https://a.example, http://b.example:8080");
    // The list replaces both sites. Entries are split at the comma and trimmed, the first gains
    // port 443, and the second keeps its 8080.
    EXPECT_EQ(commandOrigins(), (QStringList{"https://a.example:443", "http://b.example:8080"}));
}

TEST(PageRules, BundledPagesOnlyInsideTheBundle) {
    // Taken from the source tree because the check wants a file that exists, as the missing.html
    // case below shows.
    const QString page = QStringLiteral(READER_SOURCE_DIR "/resources/VorlaDisk.bundle/search_nuvex.html");
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_TRUE(isBundledPage(QUrl::fromLocalFile(page)));
    // The list of origins is empty, so the right to command comes from the bundle alone.
    EXPECT_TRUE(mayCommand(QUrl::fromLocalFile(page), {}));

    test_support::TempDir dir;
    // The folder is really created, so the path through it and back out leads to an existing file.
    // The refusal then rests on where the file lies, not on its absence.
    QDir(QString::fromStdString(dir.str())).mkpath("VorlaDisk.bundle");
    QFile outside(QString::fromStdString(dir.file("other.html")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // A path that only names the bundle on its way out of it.
    EXPECT_FALSE(isBundledPage(QUrl::fromLocalFile(QString::fromStdString(dir.file("VorlaDisk.bundle/../other.html")))));
    EXPECT_FALSE(isBundledPage(QUrl::fromLocalFile(QString::fromStdString(dir.file("VorlaDisk.bundle/missing.html")))));
    // The same folder and file name on a web host do not count; the address has to be a local
    // file.
    EXPECT_FALSE(isBundledPage(QUrl("http://h/VorlaDisk.bundle/search_nuvex.html")));
}

// The rules run in order. A tag link stays in the tab unless firstPage is set. A p- link goes to
// the shell, and so does a b- link, unless urlStr is a b- page itself: from b-3.html, b-4.html is
// allowed. Any other link is allowed.
TEST(PageRules, WebTabLinkRules) {
    using D = LinkDecision;
    struct Case {
        const char* link;
        bool firstPage;
        const char* urlStr;
        D expected;
    } cases[] = {
        {"http://www.nuvex.com/tag-12.html", false, "http://www.nuvex.com/", D::Allow},
        {"http://www.nuvex.com/tag-12.html", true, "http://www.nuvex.com/", D::HandToShell},
        {"http://www.nuvex.cn/tag-12.html", true, "http://www.nuvex.com/", D::HandToShell},
        {"http://www.nuvex.com/p-123.html", false, "http://www.nuvex.com/", D::HandToShell},
        {"http://www.nuvex.cn/p-faq.html", true, "http://www.nuvex.com/", D::HandToShell},
        {"http://www.nuvex.com/b-4.html", false, "http://www.nuvex.com/tag-1.html", D::HandToShell},
        {"http://www.nuvex.com/b-4.html", false, "http://www.nuvex.com/b-3.html", D::Allow},
        // Tag rule first: a tag link that also names a document stays a tag link.
        {"http://www.nuvex.com/tag-1?from=com/p-2", false, "", D::Allow},
        {"http://www.nuvex.com/help.html", true, "", D::Allow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tabLinkDecision(c.link, c.firstPage, c.urlStr), c.expected) << c.link;
}

TEST(PageRules, WebTabLoadsOnlyWebAddressesAndTheSearchPage) {
    const QString page = QStringLiteral(READER_SOURCE_DIR "/resources/VorlaDisk.bundle/search_nuvex.html");
    // A plain path is accepted for the bundled search page and turned into a file address.
    EXPECT_EQ(tabLoadUrl(page), QUrl::fromLocalFile(page));
    EXPECT_EQ(tabLoadUrl("http://127.0.0.1:1/a"), QUrl("http://127.0.0.1:1/a"));
    EXPECT_EQ(tabLoadUrl("https://h/x"), QUrl("https://h/x"));
    // A refusal comes back as an empty address. The last entry has the right folder and file name
    // but is still refused.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://h/x", "/tmp/x.html", "",
                                "file:///tmp/VorlaDisk.bundle/search_nuvex.html"})
        EXPECT_TRUE(tabLoadUrl(refused).isEmpty()) << refused;
}

TEST(PageRules, FailureViewOnlyForFailuresBeforeContent) {
    using O = LoadOutcome;
    using E = LoadErrorDomain;
    // Three things must hold for the view to show: the load failed, it was not an abort, and
    // errorPage is set. The two 404 cases differ only in errorPage, so a server's own error page
    // stays visible.
    struct Case {
        const char* name;
        O outcome;
        E domain;
        int code;
        bool errorPage;
        bool shows;
    } cases[] = {
        {"refused connection", O::Failed, E::Connection, -102, true, true},
        {"unknown host", O::Failed, E::Dns, -105, true, true},
        {"bad certificate", O::Failed, E::Certificate, -202, true, true},
        {"cancelled by the host", O::Stopped, E::Internal, -3, false, false},
        {"aborted reported as failure", O::Failed, E::Internal, -3, false, false},
        {"404 with a page", O::Failed, E::Http, 404, false, false},
        {"404 without content", O::Failed, E::Http, 404, true, true},
        {"success", O::Succeeded, E::Http, 200, false, false},
        {"started", O::Started, E::None, 0, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showsFailureView(c.outcome, c.domain, c.code, c.errorPage), c.shows) << c.name;
}

// German writes a decimal comma, and "setPercent(50,00)" would be a JavaScript call with two
// arguments.
TEST(PageRules, PercentScriptIgnoresTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Set besides the Qt locale because C formatting follows this one. Where the system lacks the
    // locale, the call changes nothing.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(setPercentScript(50), "setPercent(50.00)");
    EXPECT_EQ(setPercentScript(12.345), "setPercent(12.35)");
    EXPECT_EQ(setPercentScript(100), "setPercent(100.00)");
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
    EXPECT_EQ(cancelDownloadScript(), "cancelDownload()");
}

// A title wins over the address, and without one the last part of the address path is used,
// percent-decoded. The format is added in lower case unless the name already ends in it, so
// book.xdf stays as it is. With no name left, "download" is used.
TEST(PageRules, ProposedFileNames) {
    // In "../../etc/x" the slashes become underscores and the leading dots go, which gives
    // "_.._etc_x". "%2E%2E" decodes to two dots, loses both and falls back to "download".
    struct Case {
        const char* title;
        const char* format;
        const char* address;
        const char* expected;
    } cases[] = {
        {"Report", "PDF", "http://h/d?x=1", "Report.pdf"},
        {"Report", "", "http://h/d", "Report"},
        {"", "xdf", "http://h/files/book.xdf", "book.xdf"},
        {"", "xdf", "http://h/files/book", "book.xdf"},
        {"", "", "http://h/files/some%20file.pdf", "some file.pdf"},
        {"", "pdf", "http://h/", "download.pdf"},
        {"", "", "http://h", "download"},
        {"../../etc/x", "pdf", "http://h/", "_.._etc_x.pdf"},
        {"", "", "http://h/%2E%2E", "download"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposedFileName(c.title, c.format, c.address), c.expected) << c.title << " " << c.address;
}
