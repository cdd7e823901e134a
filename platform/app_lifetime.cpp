#include "platform/app_lifetime.h"

#include <QCoreApplication>

#include <vector>

namespace platform {
namespace {

std::mutex& teardownMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& teardowns() {
    static std::vector<std::function<void()>> list;
    return list;
}

// Qt runs its post routines first thing in the application's destructor. A
// teardown that registers another (it made a shared object anew) adds to a
// new batch, run here as well.
void runTeardowns() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(teardownMutex());
            batch.swap(teardowns());
        }
        if (batch.empty())
            return;
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
            (*it)();
    }
}

}  // namespace

void whenApplicationEnds(std::function<void()> teardown) {
    if (!teardown)
        return;
    std::lock_guard lock(teardownMutex());
    if (teardowns().empty())
        qAddPostRoutine(runTeardowns);
    teardowns().push_back(std::move(teardown));
}

}  // namespace platform
