#include "platform/main_queue.h"

#include "platform/app_lifetime.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <mutex>

namespace platform {
namespace {

// Posting and the application's end are serialised: a worker thread reads
// the application object and posts to it under this lock, and the end
// closes the queue under it, so no task is posted to an application that is
// being destroyed (the object would be gone under the poster's hands).
struct MainQueueState {
    std::mutex mutex;
    QCoreApplication* watched = nullptr;  // the application whose end is awaited
    QCoreApplication* ended = nullptr;    // the application that began to end
};

MainQueueState& state() {
    static MainQueueState s;
    return s;
}

// Called with the lock held.
void watchLocked(QCoreApplication* app) {
    MainQueueState& s = state();
    if (s.watched == app)
        return;
    s.watched = app;
    whenApplicationEnds([] {
        MainQueueState& st = state();
        std::lock_guard lock(st.mutex);
        st.ended = st.watched;
        st.watched = nullptr;
    });
    // The object's address may be reused by a later application.
    QObject::connect(app, &QObject::destroyed, [] {
        MainQueueState& st = state();
        std::lock_guard lock(st.mutex);
        st.ended = nullptr;
    });
}

}  // namespace

void mainAsync(std::function<void()> task) {
    if (!task)
        return;
    MainQueueState& s = state();
    std::lock_guard lock(s.mutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app == s.ended)
        return;
    watchLocked(app);
    // Queued invocation on the application object: the event loop of the GUI
    // thread runs it, and Qt keeps posted events of one thread in order.
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

void mainAsync(QObject* context, std::function<void()> task) {
    if (!task || !context)
        return;
    QPointer<QObject> guard(context);
    mainAsync([guard, task = std::move(task)] {
        if (guard)
            task();
    });
}

void drainMainQueue() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

}  // namespace platform
