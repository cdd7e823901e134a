#pragma once
// The container as the document view and the shell use it: save a document
// folder as an ".xdf" file, and unpack one into the cache root.

#include <functional>
#include <string>

namespace xdf {

class XDFRef {
public:
    XDFRef() = delete;

    // Packs the folder `dir` (UTF-8 path) into the file `target`; true when
    // the archive was written. A failed pack leaves an old target untouched.
    static bool PackXdfArchiveWithDir(const std::string& dir, const std::string& target);

    // Unpacks the archive at `path` into a new folder inside `target`, then
    // calls `back` (when set) with that folder's name. The name is empty
    // unless the folder exists afterwards: it can be handed back together
    // with a false result when the folder was there already, and the caller
    // then opens the existing folder.
    static bool LoadXdfArchiveWithArchivePath(const std::string& path, const std::string& target,
                                              const std::function<void(const std::string& name)>& back);
};

}  // namespace xdf
