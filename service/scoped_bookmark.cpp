/*
 * Keeps a picked path as an entry in the standard user defaults, with the caller's text as key and
 * the absolute path as value. Starting and stopping access both just check that the entry still
 * leads to something that exists, so nothing is held or counted between them.
 */
#include "service/scoped_bookmark.h"

#include "platform/user_defaults.h"

#include <QFileInfo>

namespace service {

KLVScopedBookMark& KLVScopedBookMark::defaultShareBookmark() {
    static KLVScopedBookMark bookmark;
    return bookmark;
}

bool KLVScopedBookMark::saveOpenFileToBookmarkWithFilePath(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // The absolute form is taken now, so a relative path like "a.pdf" keeps its meaning if the
    // working directory changes later.
    platform::UserDefaults::standard().setValue(path.toStdString(), info.absoluteFilePath().toStdString());
    return true;
}

bool KLVScopedBookMark::resolves(const QString& path) const {
    if (path.isEmpty())
        return false;
    const auto stored = platform::UserDefaults::standard().value(path.toStdString());
    if (!stored || !stored->asString() || stored->asString()->empty())
        return false;
    return QFileInfo::exists(QString::fromStdString(*stored->asString()));
}

bool KLVScopedBookMark::bookmarkStartAccessingSecurityScopedResourceWithFilePath(const QString& path) {
    return resolves(path);
}

bool KLVScopedBookMark::bookmarkStopAccessingSecurityScopedResourceWithFilePath(const QString& path) {
    return resolves(path);
}

bool KLVScopedBookMark::removeFileBookmarkInfoWithFilePath(const QString& path) {
    auto& defaults = platform::UserDefaults::standard();
    if (path.isEmpty() || !defaults.value(path.toStdString()))
        return false;
    defaults.removeValue(path.toStdString());
    return true;
}

}  // namespace service
