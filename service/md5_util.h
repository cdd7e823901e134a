#pragma once
// MD5 as 32 lower-case hexadecimal digits (the cloud disk's fast upload
// compares files by it).

#include <QByteArray>
#include <QString>

#include <optional>

namespace service {

class KLVMD5Util {
public:
    // The digest of the file's content, read in 8192-byte chunks; none for a
    // missing file, a folder or a read that fails part way.
    static std::optional<QString> getFileMD5WithPath(const QString& path);
    static QString getmd5WithString(const QString& text);
    static QString getMD5WithData(const QByteArray& bytes);
};

// The version checks of the web-view hosts. The Qt web view offers all that
// the newer web view did, so every check holds.
class DeviceInfoManager {
public:
    static bool isAvailableMacOS10_10() { return true; }
    static bool isAvailableMacOS10_11() { return true; }
    static bool isAvailableMacOS10_12() { return true; }
    static bool isAvailableMacOS10_13() { return true; }
    static bool isAvailableMacOS10_14() { return true; }
};

}  // namespace service
