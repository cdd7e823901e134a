#include "platform/main_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace platform {

void mainAsync(std::function<void()> task) {
    if (!task)
        return;
    QObject* app = QCoreApplication::instance();
    if (!app)
        return;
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
