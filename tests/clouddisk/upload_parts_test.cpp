// Pieces of the multipart upload: the part's type and disposition, the
// endpoint's query, the percentage and the streamed digest.
#include "clouddisk/upload_parts.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace clouddisk;

TEST(UploadParts, MimeTypes) {
    struct Case {
        const char* docType;
        const char* mime;
    };
    const Case cases[] = {
        {"pdf", "application/pdf"},
        {"PDF", "application/pdf"},
        {"Pdf", "application/octet-stream"},
        {"txt", "text/plain"},
        {"doc", "application/msword"},
        {"DOCX", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"xdf", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uploadMimeType(QString::fromLatin1(c.docType)), QByteArray(c.mime)) << c.docType;
}

TEST(UploadParts, DispositionEscapesQuotesAndLineBreaks) {
    EXPECT_EQ(contentDisposition("a\"b\r\nc", "a\"b\r\nc.pdf"),
              QByteArray("form-data; name=\"a%22b%0D%0Ac\"; filename=\"a%22b%0D%0Ac.pdf\""));
    EXPECT_EQ(contentDisposition("中文", "中文.pdf"), QByteArray("form-data; name=\"中文\"; filename=\"中文.pdf\""));
}

TEST(UploadParts, AddressEncodesEveryValue) {
    const QUrl url = uploadAddress("http://127.0.0.1:9/", "C C", "t&k=1+2", "k#%");
    EXPECT_EQ(url.path(), "/u.do");
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
              "cc=C%20C&v=1&token=t%26k%3D1%2B2&uploadkey=k%23%25&ce=0&client=1");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("token", QUrl::FullyDecoded), "t&k=1+2");
}

TEST(UploadParts, PercentIsCutInSinglePrecision) {
    EXPECT_EQ(uploadPercent(0, 100), 0);
    EXPECT_EQ(uploadPercent(33, 100), 33);
    EXPECT_EQ(uploadPercent(339, 1000), 33);
    EXPECT_EQ(uploadPercent(100, 100), 100);
    EXPECT_EQ(uploadPercent(1, 3), 33);
    EXPECT_EQ(uploadPercent(2, 3), 66);
    EXPECT_EQ(uploadPercent(5, 0), 0);
    // Beyond 4 GiB the counts stay exact enough.
    EXPECT_EQ(uploadPercent(qint64(5) << 30, qint64(10) << 30), 50);
}

TEST(UploadParts, DigestInChunks) {
    test_support::TempDir dir;
    QByteArray bytes;
    for (int i = 0; i < (3 << 20) + 17; ++i)
        bytes.append(char(i * 31));
    const QString path = QString::fromStdString(dir.file("a.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    std::vector<int> reports;
    const auto md5 = fileMd5(path, [&](int p) { reports.push_back(p); });
    ASSERT_TRUE(md5);
    EXPECT_EQ(*md5, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    const QString empty = QString::fromStdString(dir.file("empty.pdf"));
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(fileMd5(empty, nullptr), QString("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_FALSE(fileMd5(QString::fromStdString(dir.file("missing.pdf")), nullptr));
    EXPECT_FALSE(fileMd5(QString::fromStdString(dir.str()), nullptr));
}
