/*
 * Checks how the cache and configuration folders follow environment variables, and which source
 * wins for a service address. Environment changes are made through a scope object that puts the
 * previous value back, so tests in the same process do not affect one another. Address overrides
 * have no such scope and are cleared by an explicit call.
 */
#include "platform/paths.h"
#include "platform/service_address.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Kept apart from the text, so a variable that was set but empty is restored as empty
            // and not removed.
            had_ = true;
            // Copied because the pointer from getenv may stop being valid once the variable is
            // changed.
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(Paths, CacheRootFollowsXdgAndIsMade) {
    test_support::TempDir dir;
    ScopedEnv cache("XDG_CACHE_HOME", dir.str().c_str());
    const std::string root = cacheRoot();
    EXPECT_EQ(root, dir.str() + "/" + bundleIdentifier() + "/Caches");
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_EQ(cachePath("reader.sqlite"), root + "/reader.sqlite");
}

TEST(Paths, UnsetEmptyOrRelativeXdgFallsBackToHome) {
    test_support::TempDir home;
    ScopedEnv homeEnv("HOME", home.str().c_str());
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not compile.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/cache"}) {
        ScopedEnv cache("XDG_CACHE_HOME", value);
        ScopedEnv config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(cacheRoot(), home.str() + "/.cache/" + bundleIdentifier() + "/Caches") << (value ? value : "unset");
        EXPECT_EQ(configDirectory(), home.str() + "/.config/" + bundleIdentifier()) << (value ? value : "unset");
    }
}

TEST(ServiceAddress, TestOverrideBeatsEnvironmentBeatsDefault) {
    const ServiceAddress address{"client-api.v2", "https://example.invalid/api"};
    // The variable name is the service name in upper case with "-" and "." turned into "_", after
    // a fixed prefix.
    EXPECT_EQ(serviceAddressVariable("client-api.v2"), "READER_ADDRESS_CLIENT_API_V2");
    EXPECT_EQ(address.value(), "https://example.invalid/api");
    {
        ScopedEnv env("READER_ADDRESS_CLIENT_API_V2", "http://127.0.0.1:1/env");
        EXPECT_EQ(address.value(), "http://127.0.0.1:1/env");
        setServiceAddress("client-api.v2", "http://127.0.0.1:2/test");
        EXPECT_EQ(address.value(), "http://127.0.0.1:2/test");
        setServiceAddress("client-api.v2", "");
        EXPECT_EQ(address.value(), "http://127.0.0.1:1/env");
    }
    setServiceAddress("client-api.v2", "http://127.0.0.1:3/x");
    // Overrides outlast the test unless cleared. The environment scope has already ended, so the
    // built-in address is what remains.
    clearServiceAddresses();
    EXPECT_EQ(address.value(), "https://example.invalid/api");
}
