#pragma once
// Where the reader keeps its files: the XDG folders of the freedesktop base
// directory rules, each holding a folder named after the bundle identifier.

#include <string>

namespace platform {

// The application's identifier; names its configuration and cache folders.
const std::string& bundleIdentifier();

// $XDG_CONFIG_HOME/<bundle id>, with $HOME/.config when the variable is
// unset, empty or not absolute. Not created here.
std::string configDirectory();

// $XDG_CACHE_HOME/<bundle id>/Caches ($HOME/.cache when unset, empty or
// relative); created on first use. Holds the database, the property lists of
// the window and preferences, and the document cache folders.
std::string cacheRoot();

// "<cache root>/<name>", the form used for every file and folder in it.
std::string cachePath(const std::string& name);

}  // namespace platform
