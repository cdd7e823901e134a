#pragma once
// The user's defaults: one property-list dictionary in the configuration
// folder, any text as key, written through on every change. Main thread only
// by convention; the lock only keeps a stray caller from corrupting it.

#include "platform/property_list.h"

#include <mutex>
#include <optional>
#include <string>

namespace platform {

class UserDefaults {
public:
    // The process's defaults in "<config dir>/defaults.plist".
    static UserDefaults& standard();
    // Defaults kept in a file of the caller's choosing (tests).
    explicit UserDefaults(std::string path);

    std::optional<PlistValue> value(const std::string& key) const;
    // Text of a string value; "" when missing or of another type.
    std::string string(const std::string& key) const;
    // Integer of an integer, real, boolean or numeric string value; else 0.
    std::int64_t integer(const std::string& key) const;
    // Like integer() != 0, with "YES"/"true" strings true.
    bool boolValue(const std::string& key) const;

    void setValue(const std::string& key, PlistValue value);
    void removeValue(const std::string& key);

    const std::string& path() const { return path_; }
    // Forgets what is cached and reads the file again (after the path's
    // folder was changed under us, as tests do).
    void reload();
    // Points the standard defaults at another file (tests).
    void setPath(std::string path);

private:
    void loadLocked() const;
    void saveLocked() const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable PlistDict values_;
};

}  // namespace platform
