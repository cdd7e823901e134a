#pragma once
// The network side of the annotation store: tells the service about every
// record added to or removed from an online document's annotation file, and
// asks for a document's annotations. Installed once by the shell:
//
//     annotation_file::INIParserTool::setReporter(
//         std::make_shared<service::PostilSync>([] { return loginToken(); }));
//
// The add and delete reports are their own requests to the client API (not
// through HttpTool, no "client" field): query "act=postil&do=add|del&id=…
// &pcode=…&token=…&type=json&page=…" with every value percent-encoded, and a
// JSON body of the record. No retry, no queue; the answer is read and
// dropped, so errors, garbage and time-outs change nothing. The request
// address carries the login token and is never printed. Main thread only.

#include "engine/annotation-file/postil_reporter.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkAccessManager;

namespace service {

class PostilSync : public annotation_file::PostilReporter {
public:
    using TokenProvider = std::function<QString()>;
    static constexpr int kReportTimeoutMs = 30 * 1000;

    // `token` gives the login token at each request (may be empty).
    explicit PostilSync(TokenProvider token, int reportTimeoutMs = kReportTimeoutMs);
    ~PostilSync() override;
    PostilSync(const PostilSync&) = delete;
    PostilSync& operator=(const PostilSync&) = delete;

    void reportAdd(const annotation_file::INISectionModel& record, const std::string& pcode) override;
    void reportDelete(const annotation_file::INISectionModel& record, const std::string& pcode) override;
    // HttpTool form POST of act, token and pcode to the annotation endpoint;
    // the answer is not used.
    void askAnnotations(const std::string& pcode) override;
    // HttpTool form POST with "do" "select" and the page to the client API;
    // an answer with "result" 0 hands its "postil" records to `back`.
    void askPageAnnotations(const std::string& pcode, int page, annotation_file::PostilListBlock back) override;

    // Reports sent and not answered yet.
    int pendingReports() const { return pending_; }
    // Reads the trust settings again (tests change them).
    void reloadNetworkSettings();

    // The report's query text and JSON body, built from the record's values.
    static QByteArray reportQuery(const char* what, const annotation_file::INISectionModel& record,
                                  const std::string& pcode, const QString& token);
    static QByteArray reportBody(const annotation_file::INISectionModel& record);
    // The records of a "postil" member: an array of objects, or an object
    // whose values are objects; members that are not objects are left out.
    static annotation_file::PostilList postilRecords(const QByteArray& answer);

private:
    void sendReport(const char* what, const annotation_file::INISectionModel& record, const std::string& pcode);

    TokenProvider token_;
    QNetworkAccessManager* manager_;
    int pending_ = 0;
};

}  // namespace service
