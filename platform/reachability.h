#pragma once
// Network reachability for the whole process, over Qt's network
// information backends. Status 0 is "not reachable"; anything else counts as
// reachable, including "unknown" (no backend on this system, or no report
// yet): a request then simply runs and fails on its own if it must.
//
// Each watcher has a rule of its own, tied to a QObject of the main thread:
// the rule gets the current status soon after it is installed (never inside
// watch()) and again at every change, on the main thread, for as long as its
// object lives. Needs a QCoreApplication.

#include <QObject>

#include <functional>
#include <list>

namespace platform {

class Reachability {
public:
    enum Status : int {
        kUnknown = -1,
        kNotReachable = 0,
        kReachable = 2,
    };
    using Rule = std::function<void(int status)>;

    // Made on first use on the main thread; loads the system's backend.
    static Reachability& shared();

    int status() const { return status_; }
    bool isReachable() const { return status_ != kNotReachable; }

    // Installs `rule` for as long as `owner` lives.
    void watch(QObject* owner, Rule rule);

    // Tests: replaces what the backend says and reports the new status to
    // every watcher, as a change would.
    void setFakeStatus(int status);
    // Tests: back to the backend's own status.
    void clearFakeStatus();

private:
    Reachability();
    void backendChanged();
    void report(int status);

    struct Watcher {
        QObject* owner;
        QMetaObject::Connection guard;  // forgets the watcher when its owner goes
        Rule rule;
    };
    int status_ = kUnknown;
    int backendStatus_ = kUnknown;
    bool fake_ = false;
    std::list<Watcher> watchers_;
};

}  // namespace platform
