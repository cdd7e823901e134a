#pragma once
// A serial task queue: one worker thread runs tasks one at a time in the
// order they were queued. `sync` waits until every earlier task and the given
// one have run. Used for all long MuPDF work, so that one thread at a time
// touches the shared document state.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();  // runs what is still queued, then joins the worker
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues the task and returns at once. An exception thrown by the task
    // is written to standard error and the queue goes on.
    void async(std::function<void()> task);
    // Runs the task after every earlier task and waits for it; its exception
    // is rethrown here. Called from the queue's own thread it would wait for
    // itself forever, so that aborts with a message instead.
    void sync(std::function<void()> task);
    // True on the queue's worker thread, while it runs a task.
    bool isCurrent() const;
    const std::string& label() const { return label_; }

private:
    void run();

    std::string label_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
