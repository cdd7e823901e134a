#include "shell/open_request.h"

#include "service/doc_base64.h"

#include <gtest/gtest.h>

namespace {

using shell::AddressRoute;
using shell::OpenTarget;
using Kind = OpenTarget::Kind;

QString link(const QString& address) {
    return QStringLiteral("vorlapod://") + service::DocBase64::base64StringFromText(address);
}

TEST(DocumentCode, ByTheSearchRule) {
    struct Case {
        const char* address;
        std::optional<const char*> code;
    } cases[] = {
        {"http://www.nuvex.com/p-12345.html", "12345"},
        {"http://www.nuvex.com/p-12345.html?x=1", "12345"},
        {"http://www.nuvex.com/p-1/p-678.html", "678"},         // the last "p-" before ".html"
        {"http://www.nuvex.com/x.html/p-12.html", std::nullopt},  // ".html" before any "p-"
        {"http://www.nuvex.com/p-.html", std::nullopt},           // empty code
        {"p-1.htm", std::nullopt},
        {"p-9.html", "9"},
        {"p-9", std::nullopt},
        {"", std::nullopt},
        // Codes name cache folders: only one plain component is one.
        {"http://x.com/p-../x.html", std::nullopt},
        {"http://x.com/p-a/b.html", std::nullopt},
        {"http://x.com/p-...html", std::nullopt},
        {"http://x.com/p-a\\b.html", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto code = shell::documentCodeOf(QString::fromUtf8(c.address));
        if (c.code)
            EXPECT_EQ(code, QString::fromUtf8(*c.code)) << c.address;
        else
            EXPECT_FALSE(code) << c.address << " gave " << code->toStdString();
    }
}

TEST(OpenTarget, LinksFilesAndUrls) {
    struct Case {
        const char* name;
        QStringList texts;
        QList<QUrl> urls;
        QString filename;
        std::optional<OpenTarget> expected;
    } cases[] = {
        {"link to a document page", {link("http://www.nuvex.com/p-12345.html")}, {}, {}, OpenTarget{Kind::Code, "12345"}},
        {"link anywhere in the text", {"open " + link("http://www.nuvex.com/p-7.html")}, {}, {},
         // The first 11 characters go whatever stands before the scheme.
         OpenTarget{Kind::NoDocument, {}}},
        {"link to a path: nothing opened", {link("/etc/passwd")}, {}, {}, OpenTarget{Kind::NoDocument, {}}},
        {"link to a page without a code", {link("http://www.nuvex.com/about.html")}, {}, {}, OpenTarget{Kind::NoDocument, {}}},
        {"link that escapes the cache", {link("http://x.com/p-../../x.html")}, {}, {}, OpenTarget{Kind::NoDocument, {}}},
        {"link not in the codec", {"vorlapod://%%%%"}, {}, {}, OpenTarget{Kind::NoDocument, {}}},
        {"first file only", {"/a.pdf", "/b.pdf", "/c.pdf"}, {}, {}, OpenTarget{Kind::Path, "/a.pdf"}},
        {"file URL", {}, {QUrl::fromLocalFile("/tmp/a b.pdf"), QUrl("file:///c.pdf")}, {}, OpenTarget{Kind::Path, "/tmp/a b.pdf"}},
        {"a remote URL is no file", {}, {QUrl("http://x/y.pdf")}, {}, OpenTarget{Kind::Path, "http://x/y.pdf"}},
        {"file name", {}, {}, "/x.pdf", OpenTarget{Kind::Path, "/x.pdf"}},
        {"nothing", {}, {}, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::openTargetOf(c.texts, c.urls, c.filename), c.expected) << c.name;
}

TEST(OpenTarget, TextBeforeTheSchemeShiftsTheCut) {
    // "vorlapod://" anywhere drops the first 11 characters of the text: a
    // text that starts with it decodes, one with a prefix does not.
    const QString address = "http://www.nuvex.com/p-42.html";
    EXPECT_EQ(shell::openTargetOf({link(address)}, {}, {})->kind, Kind::Code);
    EXPECT_EQ(shell::openTargetOf({"x" + link(address)}, {}, {})->kind, Kind::NoDocument);
}

TEST(AddressRoute, DocumentPagesWebPagesAndNothing) {
    struct Case {
        const char* address;
        AddressRoute expected;
    } cases[] = {
        {"http://www.nuvex.com/p-12345.html", {AddressRoute::Kind::Document, "12345"}},
        {"http://www.nuvex.com/p-12345.html?x=1", {AddressRoute::Kind::Document, "12345"}},
        {"http://www.nuvex.cn/p-77.html", {AddressRoute::Kind::Document, "77"}},
        {"http://www.nuvex.com/p-0.html", {AddressRoute::Kind::Nothing, {}}},
        {"http://www.nuvex.com/pay/index.html", {AddressRoute::Kind::Nothing, {}}},  // "com/p", no "p-"
        {"p-12.html com/p", {AddressRoute::Kind::Nothing, {}}},                       // "p-" at the very start
        {"http://www.nuvex.com/p-abc.html", {AddressRoute::Kind::Nothing, {}}},
        {"http://www.nuvex.com/p-5/../../x.html", {AddressRoute::Kind::Nothing, {}}},
        {"http://www.nuvex.com/help.html", {AddressRoute::Kind::Web, {}}},
        {"http://other.org/p-12.html", {AddressRoute::Kind::Web, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::routeAddress(QString::fromUtf8(c.address)), c.expected) << c.address;
}

}  // namespace
