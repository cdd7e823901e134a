#pragma once
// The rules a download goes by before a byte is fetched: the address as the
// service's file host expects it, a file name from the page or the service
// turned into one safe name inside the download folder, a free final path
// that no other file or transfer holds, and whether the folder can take a
// download at all. Qt Core only.

#include <QString>

#include <functional>
#include <optional>

namespace clouddisk {

// Alerts of the download road.
inline constexpr const char* kBadFileName = "文件名无效";
inline constexpr const char* kFolderUnusable = "下载文件夹不可用：%1";

// Exactly backtick, '#', '%', '^', '{', '}', '"', '[', ']', '|', backslash,
// '<', '>' and the space become percent escapes; non-ASCII characters become
// the percent escapes of their UTF-8 bytes; everything else stays.
QString escapedDownloadAddress(const QString& address);

// A page's file name as one plain path component: "/" and NUL become "_";
// the extension is what follows the last '.' (a leading dot alone is no
// extension). `fileName` holds the name without extension, `docType` the
// extension in lower case; `fileName` is shortened so that "name.ext" stays
// within 255 UTF-8 bytes. None for "", "." and "..".
struct DownloadName {
    QString fileName;
    QString docType;
    QString withExtension() const;  // "report.pdf", or "report" without extension
};
std::optional<DownloadName> downloadNameOf(const QString& pageName);

// "name.ext" in the folder for 0, else "name (n).ext", shortened where the
// counter would push it past 255 bytes.
QString numberedDownloadPath(const QString& folder, const DownloadName& name, int n);

// The first of "name.ext", "name (1).ext", "name (2).ext", … in the folder
// at which neither a file nor "<it>.part" exists and that `taken` (the
// paths of transfers still running) does not claim. The name is shortened
// where the counter would push it past 255 bytes.
QString freeDownloadPath(const QString& folder, const DownloadName& name,
                         const std::function<bool(const QString& path)>& taken);

// Whether the path's folder is the folder itself (no component left it).
bool isDirectlyInside(const QString& folder, const QString& path);

// "" when the folder exists, is a folder and can be written to; else the
// alert text.
QString downloadFolderProblem(const QString& folder);

}  // namespace clouddisk
