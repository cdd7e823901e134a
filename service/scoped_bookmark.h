#pragma once
// Kept access to files and folders the user picked in an open or save panel.
// Linux programs keep access to a path for as long as its permissions allow,
// so a bookmark is the absolute path, stored in the user defaults under the
// path text exactly as the caller gave it (never normalised: "a/" and "a",
// "A" and "a" are different entries).

#include <QString>

namespace service {

class KLVScopedBookMark {
public:
    static KLVScopedBookMark& defaultShareBookmark();

    // False, storing nothing, when nothing exists at the path.
    bool saveOpenFileToBookmarkWithFilePath(const QString& path);
    // True only when a bookmark is stored for the path and what it points
    // at still exists.
    bool bookmarkStartAccessingSecurityScopedResourceWithFilePath(const QString& path);
    bool bookmarkStopAccessingSecurityScopedResourceWithFilePath(const QString& path);
    // True when there was an entry to remove.
    bool removeFileBookmarkInfoWithFilePath(const QString& path);

private:
    KLVScopedBookMark() = default;
    bool resolves(const QString& path) const;
};

}  // namespace service
