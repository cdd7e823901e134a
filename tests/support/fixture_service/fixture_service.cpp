// A stand-alone loopback service for trying the reader by hand: serves one
// online document (page files fetched on demand, with text to find), a
// signed-in user with a small disk and the service's canned routes; prints
// its ports and runs until killed. FIXTURE_FAIL_ONCE=<page> makes that
// page's first fetch fail.
//
//     fixture_service [code] [pages]      prints "<http port> <https port>",
//                                          the test authority and the link
//     READER_ADDRESS_SITE=http://127.0.0.1:<http port>
//     READER_ADDRESS_SECURESITE=https://127.0.0.1:<https port>
//     nuvex-reader <link>
//
// with the user defaults "network/apiOverTls" false (or "network/extraCaFile"
// naming the authority).
#include "tests/engine/ybs/ybs_folder.h"
#include "service/codec.h"
#include "service/doc_base64.h"
#include "tests/support/fixture_server/box_routes.h"
#include "tests/support/fixture_server/disk_download_routes.h"
#include "tests/support/fixture_server/fixture_server.h"

#include <QCoreApplication>

#include <cstdio>

using namespace ybs_fixtures;

namespace {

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
    const Bytes font = defineFont2(48, 1, testGlyphs());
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
            records.push_back(textRun(1, {0, 1}, 400, int16_t(2000 + 600 * k)));
        if (n % 2)
            records.push_back(textRun(1, {0, 2, 1}, 2400, 2000));
        const Bytes page = pageFile(pageStream(concat({defineShape(1, 1, {Fill::solid({255, shade, 0})}, {}, band),
                                                       placeObject2(1, 1, Mat{}),
                                                       defineText(1, 2, Mat{}, records), placeObject2(2, 2)})));
        const QByteArray psize = QByteArray::number(qsizetype(page.size()));
        const QString segment = QString::number(g) + "-" + QString::number(inGroup) + "-" + psize + "-s9";
        server.registerEbt(segment, bytesOf(page));
        // FIXTURE_FAIL_ONCE=<page>: that page's first fetch fails with 500.
        if (qEnvironmentVariableIntValue("FIXTURE_FAIL_ONCE") == n) {
            fixture::Fault fault;
            fault.status = 500;
            server.setFault("/getebt-" + QByteArray::fromStdString(service::codec::encode(segment.toStdString())) + ".ebt",
                            fault, 1);
        }
        structure += "<p n=\"" + QByteArray::number(n) + "\"><w>300</w><h>400</h><l>" + psize + "</l><e>" +
                     QByteArray::number(g) + "</e><p>" + QByteArray::number(inGroup) + "</p></p>";
    }
    const QByteArray xml = "<root><result>0</result><p_code>" + code.toUtf8() + "</p_code><p_name>Walk " + code.toUtf8() +
                           "</p_name><p_pagecount>" + QByteArray::number(pageCount) + "</p_pagecount><p_ebthost>" +
                           server.httpUrl().toUtf8() + "</p_ebthost><p_swf>s9</p_swf><p_struct>" + structure +
                           "</p_struct></root>";
    server.registerDocument(code, xml);
    disk.addItem("fixture-token", {0, "Walk " + code + ".pdf", 2, 0, 1700000100, 15000, code, false});
    // Its download from the disk: a one-page PDF.
    fixture::DiskDownloadService files;
    files.install(server);
    files.addFile(server, code,
                  "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                  "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                  "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 400]/Contents 4 0 R>>endobj\n"
                  "4 0 obj<</Length 29>>stream\n1 0 0 rg 20 300 100 60 re f\nendstream endobj\n"
                  "trailer<</Root 1 0 R>>\n%%EOF\n");
    // The header's search offers the document as a row.
    const QByteArray row = "[{\"p_code\":\"" + code.toUtf8() + "\",\"title\":\"Walk " + code.toUtf8() +
                           "\",\"pagecount\":\"" + QByteArray::number(pageCount) + "\",\"docformat\":\"pdf\"}]";
    server.on("*", "/search/vqApi.do", [row](const fixture::Request&) { return fixture::Response::json(row); });

    std::printf("%u %u\n", unsigned(server.httpPort()), unsigned(server.httpsPort()));
    std::printf("CA %s\n", qPrintable(fixture::FixtureServer::caFile()));
    // The link that opens the document from the command line.
    std::printf("LINK vorlapod://%s\n",
                qPrintable(service::DocBase64::base64StringFromText("http://www.nuvex.com/p-" + code + ".html")));
    std::fflush(stdout);
    return app.exec();
}
