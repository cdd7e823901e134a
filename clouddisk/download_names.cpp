/*
 * Turns a page's address and file name into what a download needs, without keeping state between
 * calls. A name passes through downloadNameOf first, which yields a DownloadName whose parts
 * already fit the byte limit. freeDownloadPath then tries that name with rising counters, and
 * numberedDownloadPath shortens it again for each counter. Lengths are counted in UTF-8 bytes, not
 * in QString units, and cuts fall between whole characters.
 */
#include "clouddisk/download_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace clouddisk {
namespace {

constexpr qsizetype kMaxNameBytes = 255;

// '%' is in the set, so an address must come in unescaped: "%20" would leave as "%2520".
bool escapedAsIs(char16_t c) {
    switch (c) {
    case u'`': case u'#': case u'%': case u'^': case u'{': case u'}': case u'"':
    case u'[': case u']': case u'|': case u'\\': case u'<': case u'>': case u' ':
        return true;
    default:
        return false;
    }
}

void appendEscapes(QString& out, const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    for (const char b : bytes) {
        // Where char is signed, a byte such as 0xE4 is negative and would index before the table;
        // as unsigned it gives "%E4".
        const auto u = static_cast<unsigned char>(b);
        out += QLatin1Char('%');
        out += QLatin1Char(hex[u >> 4]);
        out += QLatin1Char(hex[u & 15]);
    }
}

// Cuts the text to at most `bytes` UTF-8 bytes without splitting a
// character (surrogate pairs stay whole).
QString cutToBytes(const QString& text, qsizetype bytes) {
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            n = 2;
        // Each character is measured whole, and the first that does not fit ends the cut: "a文b" in
        // 3 bytes gives "a", since 1 + 3 is over. A negative budget gives an empty text.
        const QString piece = text.mid(i, n);
        const qsizetype size = piece.toUtf8().size();
        if (used + size > bytes)
            break;
        out += piece;
        used += size;
        i += n - 1;
    }
    return out;
}

QString joined(const QString& base, const QString& ext) {
    return ext.isEmpty() ? base : base + QLatin1Char('.') + ext;
}

// `base` shortened so that base + suffix + ".ext" fits the name limit.
QString fitted(const QString& base, const QString& suffix, const QString& ext) {
    // The suffix and the extension with its dot are reserved first, and only the base gives way.
    // For " (1)" and "pdf" that is 4 + 4 bytes, leaving 247 for the base.
    const qsizetype fixed = suffix.toUtf8().size() + (ext.isEmpty() ? 0 : ext.toUtf8().size() + 1);
    return cutToBytes(base, kMaxNameBytes - fixed) + suffix;
}

}  // namespace

QString escapedDownloadAddress(const QString& address) {
    QString out;
    out.reserve(address.size());
    for (qsizetype i = 0; i < address.size(); ++i) {
        const QChar c = address.at(i);
        if (c.unicode() < 0x80) {
            if (escapedAsIs(c.unicode()))
                appendEscapes(out, QByteArray(1, char(c.unicode())));
            else
                out += c;
            continue;
        }
        qsizetype n = (c.isHighSurrogate() && i + 1 < address.size()) ? 2 : 1;
        appendEscapes(out, address.mid(i, n).toUtf8());
        i += n - 1;
    }
    return out;
}

QString DownloadName::withExtension() const {
    return joined(fileName, docType);
}

std::optional<DownloadName> downloadNameOf(const QString& pageName) {
    QString name = pageName;
    // Replaced before the checks below, so "../x" becomes the single component ".._x".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(u'\0'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    DownloadName out;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" splits into "a.tar" and "gz"; ".profile" has its only dot at 0 and stays whole.
    if (dot > 0) {
        out.fileName = name.left(dot);
        out.docType = name.mid(dot + 1).toLower();
    } else {
        out.fileName = name;
    }
    // An extension that alone passes the limit is no extension worth keeping.
    if (out.docType.toUtf8().size() > 32) {
        // fileName was already cut at the dot, so the whole name is put back, in its own letter
        // case.
        out.fileName = name;
        out.docType.clear();
    }
    out.fileName = fitted(out.fileName, QString(), out.docType);
    // Splitting can bring back a name refused above: "..." gives ".." with an empty extension,
    // which joins to "..".
    if (out.fileName.isEmpty() || out.withExtension() == QLatin1String(".") ||
        out.withExtension() == QLatin1String(".."))
        return std::nullopt;
    return out;
}

QString numberedDownloadPath(const QString& folder, const DownloadName& name, int n) {
    const QString suffix = n == 0 ? QString() : QStringLiteral(" (%1)").arg(n);
    // The name must hold no "/", as downloadNameOf ensures, because filePath returns an absolute
    // name without the folder.
    return QDir(folder).filePath(joined(fitted(name.fileName, suffix, name.docType), name.docType));
}

QString freeDownloadPath(const QString& folder, const DownloadName& name,
                         const std::function<bool(const QString&)>& taken) {
    for (int n = 0;; ++n) {
        const QString path = numberedDownloadPath(folder, name, n);
        // exists() follows links and is false for one whose target is gone; isSymLink() still
        // counts that name as taken.
        const bool busy = QFileInfo::exists(path) || QFileInfo(path).isSymLink() ||
                          QFileInfo::exists(path + QStringLiteral(".part")) || (taken && taken(path));
        if (!busy)
            return path;
    }
}

bool isDirectlyInside(const QString& folder, const QString& path) {
    // Compared as text after cleaning, without resolving links. "/d/sub/a" has the parent "/d/sub"
    // and so is not directly inside "/d"; a trailing slash on the folder makes no difference.
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString downloadFolderProblem(const QString& folder) {
    const QFileInfo info(folder);
    bool usable = !folder.isEmpty() && info.exists() && info.isDir() && info.isWritable();
    if (usable) {
        // Permission bits do not tell everything (read-only mounts): try.
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".nuvex-XXXXXX")));
        usable = probe.open();
    }
    return usable ? QString() : QString::fromUtf8(kFolderUnusable).arg(folder);
}

}  // namespace clouddisk
