#pragma once
// Operation queues of the main thread. An operation is started with a
// `done` callback and counts as running until it calls it; at most
// `maxConcurrentOperationCount` run at once, started in the order they were
// added. The page-file downloads of every open document share the one
// SingleOperationQueue, so one page-file request is in flight at a time.

#include <functional>
#include <memory>

namespace service {

class OperationQueue {
public:
    using Done = std::function<void()>;
    using Operation = std::function<void(Done done)>;

    static constexpr int kUnlimited = -1;

    // Made on the main thread; operations start and `done` is called there.
    explicit OperationQueue(int maxConcurrentOperationCount = kUnlimited);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Queues the operation; it starts on a later turn of the main loop, never
    // inside this call. Calling `done` more than once counts once.
    void addOperation(Operation operation);

    int maxConcurrentOperationCount() const;
    int runningCount() const;
    int waitingCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The process's one-at-a-time queue of page-file requests.
class SingleOperationQueue {
public:
    static std::shared_ptr<OperationQueue> sharedOperationQueue();
};

}  // namespace service
