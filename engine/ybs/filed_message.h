#pragma once
// The cache-folder writer: turns the service's description of an online
// document into its cache folder "<cache root>/<p_code>": the page index
// "doc.ybs" the ybs handler reads, one folder per page group (page files are
// fetched into them later), and the bookkeeping lists of the opener, the
// page-file downloader and the document view.
//
// Every file is written only when missing and never rewritten; each write
// goes through a temporary file, so a file that exists is always whole.
// Callers run both operations on the MuPDF queue, so a folder is never
// written while a document of it is being read.

#include "platform/property_list.h"

#include <functional>
#include <string>

namespace ybs {

class FiledMessage {
public:
    // The service text codec's encoder, given by the opener: engine code
    // does not link the service client.
    using TextEncoder = std::function<std::string(const std::string& text)>;

    // `cacheRoot` holds the cache folders (the XDG cache folder in the app,
    // a temporary one in tests).
    FiledMessage(std::string cacheRoot, TextEncoder encoder);

    const std::string& cacheRoot() const { return cacheRoot_; }
    // "<cache root>/<code>".
    std::string cacheFolder(const std::string& code) const;

    // Writes the cache folder of the description's "p_code" with
    // "message.plist", "doc.ybs", the group folders and "length.plist";
    // does nothing more when those three files exist already.
    void downloadMessage(const platform::PlistDict& description);

    // Writes "httpSource.plist", "headStatus.plist", "pageStatus.plist" and
    // "pageSize.plist" into the cache folder `filePath`; does nothing when
    // all four exist.
    void httpHeaderArray(const platform::PlistDict& description, const std::string& filePath);

    // Writes a dictionary or array as a property list, a text as plain text,
    // only when nothing exists at `path`. True when this call wrote it.
    static bool AccontMessage(const platform::PlistValue& object, const std::string& path);

    // Makes the folder and its missing parents unless a folder is there.
    static bool creatFolder(const std::string& path);

private:
    std::string pageAddress(const std::string& host, const std::string& segment) const;

    std::string cacheRoot_;
    TextEncoder encoder_;
};

}  // namespace ybs
