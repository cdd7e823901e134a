/*
 * Keeps a dictionary in memory over one property-list file. The first access loads the file,
 * getters copy values out under the mutex, and each change rewrites the whole file before the
 * mutex is released. The typed getters go through value() without holding the mutex themselves,
 * since it is not recursive.
 */
#include "platform/user_defaults.h"

#include "platform/paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(configDirectory() + "/defaults.plist");
    return defaults;
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

void UserDefaults::loadLocked() const {
    if (loaded_)
        return;
    // Set before reading, so a missing or unreadable file is tried once and not at each access.
    loaded_ = true;
    if (auto read = readPlistDictionary(path_)) {
        values_ = std::move(*read);
        return;
    }
    values_.clear();
    // A file that is there but cannot be read is kept aside for the user
    // rather than overwritten by the next change.
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) {
        std::filesystem::rename(path_, path_ + ".corrupt", ec);
        std::fprintf(stderr, "user defaults: unreadable %s moved aside to .corrupt\n", path_.c_str());
    }
}

void UserDefaults::saveLocked() const {
    // The defaults hold account values: only the user may read them.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path_).parent_path();
    std::error_code ec;
    // Only a folder created here gets owner-only permissions; an existing one keeps its own.
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    if (!writePlistDictionary(path_, values_, 0600))
        std::fprintf(stderr, "user defaults: cannot write %s\n", path_.c_str());
}

std::optional<PlistValue> UserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string UserDefaults::string(const std::string& key) const {
    auto v = value(key);
    if (v && v->asString())
        return *v->asString();
    return {};
}

std::int64_t UserDefaults::integer(const std::string& key) const {
    auto v = value(key);
    if (!v)
        return 0;
    if (auto i = v->asInteger())
        return *i;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (auto d = v->asReal())
        return static_cast<std::int64_t>(*d);
    if (auto b = v->asBool())
        return *b ? 1 : 0;
    // strtoll reads leading digits only: "12abc" gives 12, "abc" gives 0.
    if (auto s = v->asString())
        return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

bool UserDefaults::boolValue(const std::string& key) const {
    auto v = value(key);
    if (v) {
        if (auto s = v->asString()) {
            if (*s == "YES" || *s == "yes" || *s == "true" || *s == "TRUE")
                return true;
        }
    }
    // Other strings are judged as numbers, so "1" is true, while "True" parses as 0 and is false.
    return integer(key) != 0;
}

void UserDefaults::setValue(const std::string& key, PlistValue value) {
    std::lock_guard lock(mutex_);
    loadLocked();
    values_.insert_or_assign(key, std::move(value));
    saveLocked();
}

void UserDefaults::removeValue(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    // erase returns 0 for an absent key, and the file is then not rewritten.
    if (values_.erase(key))
        saveLocked();
}

void UserDefaults::reload() {
    std::lock_guard lock(mutex_);
    // Nothing is read here; the next access loads the file.
    loaded_ = false;
    values_.clear();
}

void UserDefaults::setPath(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    loaded_ = false;
    values_.clear();
}

}  // namespace platform
