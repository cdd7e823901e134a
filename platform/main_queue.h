#pragma once
// The main queue: tasks posted from any thread run later on the GUI thread,
// in the order each sender posted them. Needs a QCoreApplication; once it
// has begun to be destroyed, tasks are dropped unrun.

#include <QObject>
#include <functional>

namespace platform {

void mainAsync(std::function<void()> task);
// Runs the task only while `context` still exists when its turn comes; a task
// for a destroyed object is dropped unrun.
void mainAsync(QObject* context, std::function<void()> task);

// Runs every main-queue task posted so far (tests and modal waits).
void drainMainQueue();

}  // namespace platform
