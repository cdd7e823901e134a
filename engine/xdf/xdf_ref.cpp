#include "engine/xdf/xdf_ref.h"

#include "engine/xdf/xdf_archive.h"

namespace xdf {

bool XDFRef::PackXdfArchiveWithDir(const std::string& dir, const std::string& target) {
    return xdf_pack(dir.c_str(), target.c_str()) == 1;
}

bool XDFRef::LoadXdfArchiveWithArchivePath(const std::string& path, const std::string& target,
                                           const std::function<void(const std::string& name)>& back) {
    char name[kMaxFolderName + 1] = {};
    const bool ok = xdf_unpack(path.c_str(), target.c_str(), name, sizeof name) == 1;
    if (back)
        back(std::string(name));
    return ok;
}

}  // namespace xdf
