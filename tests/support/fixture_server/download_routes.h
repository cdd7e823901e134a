#pragma once
// A file endpoint for download tests, on top of the fixture server: ranged
// replies with an entity tag and "If-Range", and the ways a file server
// goes wrong (whole file for a range, a range that starts elsewhere, a
// garbled length). Stalls, cut bodies
// and dropped connections come from the server's own faults (setFault).
//
//     fixture::DownloadRoute route;
//     route.bytes = ...;
//     fixture::serveDownload(server, "/file.bin", route);

#include "tests/support/fixture_server/fixture_server.h"

#include <optional>

namespace fixture {

struct DownloadRoute {
    QByteArray bytes;
    QByteArray etag = "\"v1\"";         // sent as ETag; empty sends none
    bool ignoreRange = false;           // always the whole file with 200
    int rangeShift = 0;                 // a 206 that starts this far after what was asked
    std::optional<QByteArray> contentRange;   // replaces the Content-Range of a 206
    std::optional<QByteArray> contentLength;  // sent as is in place of the true one
};

inline Response downloadResponse(const Request& request, const DownloadRoute& route) {
    const qint64 length = route.bytes.size();
    Response r;
    r.setHeader("Content-Type", "application/octet-stream");
    if (!route.etag.isEmpty())
        r.setHeader("ETag", route.etag);
    QByteArray range = request.header("Range").trimmed();
    // "If-Range" with another tag asks for the whole file.
    if (request.hasHeader("If-Range") && request.header("If-Range") != route.etag)
        range.clear();
    qint64 start = -1;
    if (!route.ignoreRange && range.startsWith("bytes=") && range.endsWith("-")) {
        bool ok = false;
        start = range.mid(6, range.size() - 7).toLongLong(&ok);
        if (!ok)
            start = -1;
    }
    if (start >= length && start > 0) {
        r.status = 416;
        r.setHeader("Content-Range", "bytes */" + QByteArray::number(length));
        r.body = "range not satisfiable";
    } else if (start >= 0 && length > 0) {
        start = std::min(length - 1, start + route.rangeShift);
        r.status = 206;
        r.body = route.bytes.mid(start);
        r.setHeader("Content-Range", route.contentRange.value_or("bytes " + QByteArray::number(start) + "-" +
                                                                 QByteArray::number(length - 1) + "/" +
                                                                 QByteArray::number(length)));
    } else {
        r.status = 200;
        r.body = route.bytes;
    }
    if (route.contentLength)
        r.setHeader("Content-Length", *route.contentLength);
    return r;
}

inline void serveDownload(FixtureServer& server, const QByteArray& path, DownloadRoute route) {
    server.on("GET", path, [route](const Request& request) { return downloadResponse(request, route); });
}

}  // namespace fixture
