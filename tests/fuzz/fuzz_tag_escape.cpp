// The tag search escaping: only printable ASCII outside the escaped set
// comes out, and for a text without "%" decoding gives the text back.
#include "shell/home_rules.h"

#include <QByteArray>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString escaped = shell::tagEscape(text);
    static const QString kEscaped = QStringLiteral(" \"<>\\^`{|}");
    for (const QChar c : escaped)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || kEscaped.contains(c))
            std::abort();
    if (!text.contains(QLatin1Char('%')) &&
        QString::fromUtf8(QByteArray::fromPercentEncoding(escaped.toLatin1())) != text)
        std::abort();
    return 0;
}
