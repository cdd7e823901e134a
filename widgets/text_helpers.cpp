/*
 * Stateless helpers that test and reduce text, measure disk usage and make identifiers. Character
 * tests compare code units against ASCII ranges, so locale and other scripts play no part. The
 * size walk uses POSIX calls directly to control link handling, and it skips entries it cannot
 * read instead of failing.
 */
#include "widgets/text_helpers.h"

#include <QFile>
#include <QJsonDocument>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace widgets {

bool klv_isNotAnEmptyString(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    // A variant holding a null QString need not be null itself, so text is judged by isEmpty(),
    // which covers both cases.
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    return true;
}

bool klv_containsString(const QString& text, const QString& needle) {
    // QString::contains("") is true; an empty needle means "nothing asked".
    return !needle.isEmpty() && text.contains(needle, Qt::CaseSensitive);
}

bool klv_isPureInt(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    // Rejects blank text and a lone sign. " -12\n" passes after trimming, while "1 2" fails in the
    // loop.
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < '0' || u > '9')
            return false;
    }
    return true;
}

QString klv_fileSizeWithPath(const QString& path) {
    const QByteArray root = QFile::encodeName(path);
    struct stat st;
    // lstat describes a link itself, so a path naming a link yields the link's own size, not its
    // target's.
    if (root.isEmpty() || ::lstat(root.constData(), &st) != 0)
        return QStringLiteral("0");
    if (!S_ISDIR(st.st_mode))
        return QString::number(static_cast<unsigned long long>(st.st_size));

    // An explicit stack instead of recursion: folder trees from outside can
    // be arbitrarily deep.
    unsigned long long total = 0;
    std::vector<std::string> folders{root.toStdString()};
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        // The entry may have changed since it was examined: O_DIRECTORY and O_NOFOLLOW make the
        // open fail if a file or link took its place, and O_NONBLOCK avoids waiting on a pipe.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // On success the stream owns fd and closedir() closes it; only the failure branch closes
        // it by hand.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat es;
            if (::fstatat(fd, entry->d_name, &es, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // A sub-folder's own size is added here, before its contents are walked. A 100-byte
            // file beside a 4096-byte folder holding a 50-byte file gives 4246.
            total += static_cast<unsigned long long>(es.st_size);
            if (S_ISDIR(es.st_mode))
                folders.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    return QString::number(total);
}

QString uuidString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString klv_convertToJsonData(const QVariant& value) {
    // Blanks inside keys and values go too: {"a": "b c"} ends up as "a":"bc". A variant that is
    // neither a map nor a list gives an empty document and so empty text.
    QString json = QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Indented));
    json.remove(QLatin1Char(' '));
    json.remove(QLatin1Char('\n'));
    json.remove(QLatin1Char('\r'));
    if (json.startsWith(QLatin1Char('{')))
        json.remove(0, 1);
    // Works only once the line breaks are gone, as the indented output ends with one. Arrays keep
    // their brackets.
    if (json.endsWith(QLatin1Char('}')))
        json.chop(1);
    return json;
}

QString TransferredMeaning::stingbyreplacestring(const QString& text) {
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Accented letters and both halves of a surrogate pair fall outside these ranges, so
        // "a-1é" becomes "a1".
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            out.append(c);
    }
    return out;
}

}  // namespace widgets
