#pragma once
// The pieces of a multipart upload that need no controller: the file part's
// type and disposition, the "u.do" address, the progress percentage and the
// file's digest.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace clouddisk {

// The MIME type of the file part by the task's document type; types
// without a row of their own go as "application/octet-stream".
QByteArray uploadMimeType(const QString& docType);
// form-data; name="…"; filename="…" with '"', CR and LF as %22, %0D, %0A.
QByteArray contentDisposition(const QString& partName, const QString& fileName);
// "<host>/u.do?cc=…&v=1&token=…&uploadkey=…&ce=0&client=1", each value fully
// percent-encoded.
QUrl uploadAddress(const QString& host, const QString& cc, const QString& token, const QString& key);
// sent ÷ expected × 100 in single precision, cut to a whole number.
int uploadPercent(qint64 sent, qint64 expected);
// MD5 of the file as 32 lower-case hex digits, fed in chunks; `progress`
// (when set) gets the percentage read each time it grows. None when the
// file cannot be opened or a read fails.
std::optional<QString> fileMd5(const QString& path, const std::function<void(int percent)>& progress);

}  // namespace clouddisk
