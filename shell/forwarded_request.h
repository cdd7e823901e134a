#pragma once
// The message in which a later start hands its request to the running
// reader: a length, then a versioned list of texts, at most 64 KiB in all.
// Qt Core only, so any bytes can be tried on the reader.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

inline constexpr qsizetype kMaxForwardedRequest = 64 * 1024;

// The message of a forwarded request, and the request of a message (none
// when it is not one of ours, of another version, or too large).
QByteArray encodeForwardedRequest(const QStringList& arguments);
std::optional<QStringList> decodeForwardedRequest(const QByteArray& message);

// The command-line arguments as a request: links and URLs as they are,
// paths made absolute against `workingDirectory` and cleaned.
QStringList requestArguments(const QStringList& arguments, const QString& workingDirectory);

}  // namespace shell
