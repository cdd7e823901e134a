#include "service/operation_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>

namespace service {

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    int limit = kUnlimited;
    int running = 0;
    bool scheduled = false;
    std::deque<Operation> waiting;

    // Starts what the limit allows on a later turn of the main loop, so an
    // operation that finishes inside its own start does not nest the next.
    void schedule() {
        if (scheduled)
            return;
        scheduled = true;
        std::weak_ptr<State> weak = shared_from_this();
        QObject* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [weak]() {
                if (auto self = weak.lock()) {
                    self->scheduled = false;
                    self->startWhatFits();
                }
            },
            Qt::QueuedConnection);
    }

    void startWhatFits() {
        while (!waiting.empty() && (limit == kUnlimited || running < limit)) {
            Operation operation = std::move(waiting.front());
            waiting.pop_front();
            ++running;
            auto finished = std::make_shared<bool>(false);
            std::weak_ptr<State> weak = shared_from_this();
            operation([weak, finished]() {
                if (*finished)
                    return;
                *finished = true;
                if (auto self = weak.lock()) {
                    --self->running;
                    self->schedule();
                }
            });
        }
    }
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount) : state_(std::make_shared<State>()) {
    state_->limit = maxConcurrentOperationCount;
}

OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(Operation operation) {
    state_->waiting.push_back(std::move(operation));
    state_->schedule();
}

int OperationQueue::maxConcurrentOperationCount() const {
    return state_->limit;
}

int OperationQueue::runningCount() const {
    return state_->running;
}

int OperationQueue::waitingCount() const {
    return int(state_->waiting.size());
}

std::shared_ptr<OperationQueue> SingleOperationQueue::sharedOperationQueue() {
    static const std::shared_ptr<OperationQueue> queue = std::make_shared<OperationQueue>(1);
    return queue;
}

}  // namespace service
