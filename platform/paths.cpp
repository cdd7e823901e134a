#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string home() {
    const char* h = std::getenv("HOME");
    return (h && *h) ? std::string(h) : std::string("/tmp");
}

// The base directory rules say a relative value is invalid and is ignored.
std::string xdgDirectory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    return home() + "/" + fallback;
}

}  // namespace

const std::string& bundleIdentifier() {
    static const std::string id = "com.nuvex.reader";
    return id;
}

std::string configDirectory() {
    return xdgDirectory("XDG_CONFIG_HOME", ".config") + "/" + bundleIdentifier();
}

std::string cacheRoot() {
    // Read each time: tests move the folder with the environment variable.
    const std::string root = xdgDirectory("XDG_CACHE_HOME", ".cache") + "/" + bundleIdentifier() + "/Caches";
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    return root;
}

std::string cachePath(const std::string& name) {
    return cacheRoot() + "/" + name;
}

}  // namespace platform
