#pragma once
// What the service tests share: a private XDG home with the user defaults
// pointed into it, and waiting on the main thread for a block to run.

#include "platform/service_address.h"
#include "platform/user_defaults.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>
#include <string>

namespace service_test {

class IsolatedHome {
public:
    IsolatedHome() {
        platform::UserDefaults::standard().setPath(home_.dir().file("config") + "/defaults.plist");
        platform::clearServiceAddresses();
    }
    ~IsolatedHome() {
        platform::clearServiceAddresses();
        platform::UserDefaults::standard().reload();
    }
    const test_support::TempDir& dir() const { return home_.dir(); }

private:
    test_support::ScopedXdgHome home_;
};

// HOME (and so the documents folder the downloads default to) and the XDG
// folders in a temporary folder.
class ScopedHome {
public:
    ScopedHome() {
        if (const char* h = std::getenv("HOME"))
            old_ = h;
        ::setenv("HOME", home_.dir().str().c_str(), 1);
    }
    ~ScopedHome() { ::setenv("HOME", old_.c_str(), 1); }
    const test_support::TempDir& dir() const { return home_.dir(); }

private:
    IsolatedHome home_;
    std::string old_;
};

inline void pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop for a while: lets answers already on their way arrive
// before a test checks that something did not happen.
inline void pumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return test_support::waitUntil(done, pumpEvents, std::chrono::milliseconds(ms));
}

}  // namespace service_test
