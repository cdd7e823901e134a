// A stand-alone loopback service for trying the reader by hand: serves one
// online document (page files fetched on demand, with text to find) and the
// service's canned routes, prints its port, and runs until killed.
//
//     fixture_service [code] [pages]      prints "<http port> <https port>",
//                                          the test authority and the link
//     READER_ADDRESS_SITE=http://127.0.0.1:<http port> \
//     READER_ADDRESS_SECURESITE=https://127.0.0.1:<https port> nuvex-reader <link>
//
// with the user defaults "network/apiOverTls" false (or "network/extraCaFile"
// naming the authority).
#include "tests/engine/ybs/swf_writer.h"
#include "service/doc_base64.h"
#include "tests/support/fixture_server/box_routes.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QCoreApplication>

#include <cstdio>

using namespace ybs_fixtures;

namespace {

GlyphSpec rectGlyph(uint16_t code, int x0, int y0, int x1, int y1) {
    GlyphSpec g;
    g.outline.styles(-1, 1, -1).rect(x0, y0, x1, y1);
    g.code = code;
    g.advance = 1024;
    return g;
}

GlyphSpec ringGlyph(uint16_t code) {
    GlyphSpec g;
    g.outline.styles(-1, 1, -1).rect(0, -1000, 1000, 0).rect(300, -700, 700, -300);
    g.code = code;
    g.advance = 1024;
    return g;
}

TextRecord run(std::vector<uint32_t> glyphs, int16_t x, int16_t y) {
    TextRecord r;
    r.fontId = 1;
    r.height = 400;
    r.color = Color{0, 0, 0};
    r.x = x;
    r.y = y;
    for (uint32_t g : glyphs)
        r.glyphs.push_back({g, 400});
    return r;
}

QByteArray bytesOf(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString code = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1001");
    const int pageCount = argc > 2 ? std::max(1, atoi(argv[2])) : 6;
    const int perGroup = 2;

    fixture::FixtureServer server;
    server.installServiceRoutes();
    // A signed-in user: the start answer carries the configuration.
    server.onAct("/api/client_api2.php", QStringLiteral("start5"), [](const fixture::Request&) {
        return fixture::Response::codec(
            R"({"result":0,"token":"fixture-token","m_id":"1001","iflogin":"1","enable_cloud_drive":"1",)"
            R"("config_json":{"iflogin":"1","m_id":"1001","token":"fixture-token","upload_max_size":"100",)"
            R"("enable_cloud_drive":"1","scode":"fixture-scode","headimgurl":""}})");
    });
    // The disk of that user: a folder and the online document.
    fixture::BoxDisk disk;
    disk.install(server);
    disk.addItem("fixture-token", {0, QStringLiteral("Folder A"), 1, 0, 1700000000, 0, {}, false});

    // Pages of 300 x 400 points; each group header carries the font of
    // "H", "i" and "o".
    const Bytes font = defineFont2(48, 1, {rectGlyph('H', 100, -700, 600, 0), rectGlyph('i', 200, -500, 400, 0), ringGlyph('o')});
    const Bytes header = headerFile(font, 0, 6000, 0, 8000);
    const QByteArray hsize = QByteArray::number(qsizetype(header.size()));
    const int groups = (pageCount + perGroup - 1) / perGroup;
    QByteArray structure;
    for (int g = 1; g <= groups; ++g) {
        server.registerEbt(QString::number(g) + "-0-" + hsize + "-s9", bytesOf(header));
        structure += "<h n=\"" + QByteArray::number(g) + "\">" + hsize + "</h>";
    }
    for (int n = 1; n <= pageCount; ++n) {
        const int g = (n - 1) / perGroup + 1, inGroup = (n - 1) % perGroup + 1;
        // A coloured band whose width tells the page, then "Hi" n times and
        // "Hoi" on odd pages.
        ShapeBuilder band;
        band.styles(-1, 1, -1).rect(400, 400, 400 + 400 * n, 1000);
        const uint8_t shade = uint8_t(40 * (n % 6));
        std::vector<TextRecord> records;
        for (int k = 0; k < n && k < 10; ++k)
            records.push_back(run({0, 1}, 400, int16_t(2000 + 600 * k)));
        if (n % 2)
            records.push_back(run({0, 2, 1}, 2400, 2000));
        const Bytes page = pageFile(pageStream(concat({defineShape(1, 1, {Fill::solid({255, shade, 0})}, {}, band),
                                                       placeObject2(1, 1, Mat{}),
                                                       defineText(1, 2, Mat{}, records), placeObject2(2, 2)})));
        const QByteArray psize = QByteArray::number(qsizetype(page.size()));
        server.registerEbt(QString::number(g) + "-" + QString::number(inGroup) + "-" + psize + "-s9", bytesOf(page));
        structure += "<p n=\"" + QByteArray::number(n) + "\"><w>300</w><h>400</h><l>" + psize + "</l><e>" +
                     QByteArray::number(g) + "</e><p>" + QByteArray::number(inGroup) + "</p></p>";
    }
    const QByteArray xml = "<root><result>0</result><p_code>" + code.toUtf8() + "</p_code><p_name>Walk " + code.toUtf8() +
                           "</p_name><p_pagecount>" + QByteArray::number(pageCount) + "</p_pagecount><p_ebthost>" +
                           server.httpUrl().toUtf8() + "</p_ebthost><p_swf>s9</p_swf><p_struct>" + structure +
                           "</p_struct></root>";
    server.registerDocument(code, xml);
    disk.addItem("fixture-token", {0, "Walk " + code + ".pdf", 2, 0, 1700000100, 15000, code, false});
    // The header's search offers the document as a row.
    const QByteArray row = "[{\"p_code\":\"" + code.toUtf8() + "\",\"p_name\":\"Walk " + code.toUtf8() + "\"}]";
    server.on("*", "/search/vqApi.do", [row](const fixture::Request&) { return fixture::Response::json(row); });

    std::printf("%u %u\n", unsigned(server.httpPort()), unsigned(server.httpsPort()));
    std::printf("CA %s\n", qPrintable(fixture::FixtureServer::caFile()));
    // The link that opens the document from the command line.
    std::printf("LINK vorlapod://%s\n",
                qPrintable(service::DocBase64::base64StringFromText("http://www.nuvex.com/p-" + code + ".html")));
    std::fflush(stdout);
    return app.exec();
}
