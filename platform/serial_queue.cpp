/*
 * Runs closures one after another on a single worker thread. async and sync append to a deque
 * under the mutex and wake the worker; the loop in run takes the front entry and calls it with the
 * mutex released, so a running task can queue more. The loop ends only once the destructor has set
 * the stopping flag and the deque is empty.
 */
#include "platform/serial_queue.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>

namespace platform {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
    worker_ = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

void SerialQueue::async(std::function<void()> task) {
    if (!task)
        return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::sync(std::function<void()> task) {
    if (isCurrent()) {
        std::fprintf(stderr, "SerialQueue '%s': sync called from its own thread would deadlock\n",
                     label_.c_str());
        std::abort();
    }
    // The queue entry refers to job on this stack frame, because a packaged_task cannot be copied
    // into a std::function; done.get() must therefore stay before the return. A thrown exception
    // goes into the future, so the handlers in run do not see it.
    std::packaged_task<void()> job([&task] {
        if (task)
            task();
    });
    auto done = job.get_future();
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back([&job] { job(); });
    }
    wake_.notify_one();
    done.get();  // rethrows the task's exception
}

bool SerialQueue::isCurrent() const {
    return std::this_thread::get_id() == worker_.get_id();
}

void SerialQueue::run() {
    for (;;) {
        // Declared inside the loop so that the closure and its captures are destroyed after each
        // task, with the mutex released.
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;  // stopping, and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "SerialQueue '%s': task failed: %s\n", label_.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "SerialQueue '%s': task failed with an unknown exception\n",
                         label_.c_str());
        }
    }
}

}  // namespace platform
