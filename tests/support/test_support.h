#pragma once
// Small helpers the test folders share.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace test_support {

// Path of a generated fixture document.
inline std::string fixture(const std::string& name) {
    return std::string(READER_FIXTURE_DIR) + "/" + name;
}

// A fresh folder under the system's temporary folder, removed when the
// object goes.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("reader-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Points XDG_CONFIG_HOME and XDG_CACHE_HOME into a temporary folder for the
// object's lifetime, so tests never touch the user's files.
class ScopedXdgHome {
public:
    ScopedXdgHome() {
        save("XDG_CONFIG_HOME", oldConfig_);
        save("XDG_CACHE_HOME", oldCache_);
        ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
    }
    ~ScopedXdgHome() {
        restore("XDG_CONFIG_HOME", oldConfig_);
        restore("XDG_CACHE_HOME", oldCache_);
    }
    const TempDir& dir() const { return dir_; }

private:
    struct Saved {
        bool had = false;
        std::string value;
    };
    static void save(const char* name, Saved& s) {
        if (const char* v = std::getenv(name)) {
            s.had = true;
            s.value = v;
        }
    }
    static void restore(const char* name, const Saved& s) {
        if (s.had)
            ::setenv(name, s.value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    TempDir dir_;
    Saved oldConfig_, oldCache_;
};

// Calls `step` (which should pump events) until `done` holds or the time
// runs out; gives whether `done` held.
inline bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
    }
    return true;
}

}  // namespace test_support
